#include "platform/gtk/hotkeys_x11.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <map>

#include "platform/gtk/main_thread.h"

namespace vm::gtk {

namespace {

struct Grab {
  KeyCode keycode = 0;
  unsigned int mods = 0;
  bool down = false;     // the combination is held now
  Time released_at = 0;  // server time of the last release (repeat pairs share it)
};

constexpr unsigned int kRelevantMods = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

}  // namespace

struct HotkeyGrabber::Native {
  OnKey on_key;
  Display* dpy = nullptr;
  Window root = 0;
  unsigned int numlock = 0;
  std::map<std::uint32_t, Grab> grabs;
  std::uint32_t next_id = 1;
  bool filter_added = false;

  // The lock modifiers that must not change what a shortcut means: Caps Lock and Num Lock.
  std::vector<unsigned int> lock_variants() const {
    std::vector<unsigned int> v{0, LockMask};
    if (numlock) {
      v.push_back(numlock);
      v.push_back(numlock | LockMask);
    }
    return v;
  }
};

namespace {

unsigned int numlock_mask(Display* dpy) {
  unsigned int mask = 0;
  XModifierKeymap* map = XGetModifierMapping(dpy);
  const KeyCode nl = XKeysymToKeycode(dpy, XK_Num_Lock);
  if (map && nl) {
    for (int m = 0; m < 8; ++m)
      for (int k = 0; k < map->max_keypermod; ++k)
        if (map->modifiermap[m * map->max_keypermod + k] == nl) mask = 1u << m;
  }
  if (map) XFreeModifiermap(map);
  return mask;
}

// Runs the handler after the X event has been dealt with, in the order the keys came.
void deliver(HotkeyGrabber::Native* n, std::uint32_t id, bool pressed) {
  auto cb = n->on_key;
  main_thread::post([cb, id, pressed] { cb(id, pressed); });
}

GdkFilterReturn key_filter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* n = static_cast<HotkeyGrabber::Native*>(data);
  auto* ev = static_cast<XEvent*>(xevent);
  if (ev->type != KeyPress && ev->type != KeyRelease) return GDK_FILTER_CONTINUE;
  const XKeyEvent& k = ev->xkey;
  if (k.window != n->root) return GDK_FILTER_CONTINUE;
  bool ours = false;
  for (auto& [id, g] : n->grabs) {
    if (g.keycode != k.keycode) continue;
    if (ev->type == KeyPress) {
      if ((k.state & kRelevantMods) != g.mods) continue;
      // A key held down repeats its press (detectable auto-repeat), or, where the server cannot do
      // that, sends a release and a press with one timestamp: neither is a new press.
      const bool repeat = g.down || (g.released_at != 0 && g.released_at == k.time);
      g.down = true;
      if (!repeat) deliver(n, id, true);
      ours = true;
    } else if (g.down) {
      // Matched by key alone: the modifiers may have been let go first.
      g.down = false;
      g.released_at = k.time;
      deliver(n, id, false);
      ours = true;
    }
  }
  return ours ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
}

}  // namespace

HotkeyGrabber::HotkeyGrabber(OnKey on_key) : n_(std::make_unique<Native>()) {
  n_->on_key = std::move(on_key);
  GdkDisplay* gd = gdk_display_get_default();
  if (!gd || !GDK_IS_X11_DISPLAY(gd)) return;  // no X11: every shortcut is refused
  n_->dpy = GDK_DISPLAY_XDISPLAY(gd);
  n_->root = DefaultRootWindow(n_->dpy);
  n_->numlock = numlock_mask(n_->dpy);
  Bool supported = False;
  XkbSetDetectableAutoRepeat(n_->dpy, True, &supported);
  gdk_window_add_filter(nullptr, key_filter, n_.get());
  n_->filter_added = true;
}

HotkeyGrabber::~HotkeyGrabber() {
  ungrab_all();
  if (n_->filter_added) gdk_window_remove_filter(nullptr, key_filter, n_.get());
}

std::vector<std::optional<std::uint32_t>> HotkeyGrabber::grab(const std::vector<Accelerator>& accels) {
  std::vector<std::optional<std::uint32_t>> out;
  GdkDisplay* gd = gdk_display_get_default();
  for (const auto& acc : accels) {
    out.emplace_back(std::nullopt);
    if (!n_->dpy) continue;
    const KeyCode code = XKeysymToKeycode(n_->dpy, acc.keysym);
    if (!code) continue;
    const unsigned int mods = acc.mods & kRelevantMods;
    bool taken_here = false;
    for (const auto& [id, g] : n_->grabs) taken_here = taken_here || (g.keycode == code && g.mods == mods);
    if (taken_here) continue;

    // Another client that holds any variant makes the server answer BadAccess; then none is kept.
    gdk_x11_display_error_trap_push(gd);
    for (unsigned int v : n_->lock_variants())
      XGrabKey(n_->dpy, code, mods | v, n_->root, False, GrabModeAsync, GrabModeAsync);
    XSync(n_->dpy, False);
    if (gdk_x11_display_error_trap_pop(gd) != 0) {
      gdk_x11_display_error_trap_push(gd);
      for (unsigned int v : n_->lock_variants()) XUngrabKey(n_->dpy, code, mods | v, n_->root);
      XSync(n_->dpy, False);
      gdk_x11_display_error_trap_pop_ignored(gd);
      continue;
    }
    const std::uint32_t id = n_->next_id++;
    n_->grabs[id] = Grab{code, mods, false, 0};
    out.back() = id;
  }
  return out;
}

void HotkeyGrabber::ungrab_all() {
  if (!n_->dpy || n_->grabs.empty()) return;
  GdkDisplay* gd = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gd);
  for (const auto& [id, g] : n_->grabs)
    for (unsigned int v : n_->lock_variants()) XUngrabKey(n_->dpy, g.keycode, g.mods | v, n_->root);
  XSync(n_->dpy, False);
  gdk_x11_display_error_trap_pop_ignored(gd);
  n_->grabs.clear();
}

}  // namespace vm::gtk
