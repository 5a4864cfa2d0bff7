// The shell's desktop services, each carried out by its own file: the tray (tray_indicator), global
// shortcuts (hotkeys_x11), idle time (idle_x11) and keep-awake (keep_awake_linux). The login item
// (platform/linux/autostart_login_item) and now playing (mpris) are pieces of the shell of their own.
#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/gtk_shell_impl.h"
#include "platform/gtk/idle_x11.h"
#include "platform/gtk/keep_awake_linux.h"
#include "platform/gtk/main_thread.h"

namespace vm::gtk {

namespace {

// Runs fn on the main thread while the caller waits, so fn may capture the caller's locals by
// reference. When the loop has ended fn is not run and the fallback comes back unchanged.
template <class R, class F>
R on_main(F&& fn, R fallback) {
  R result = fallback;
  main_thread::run_sync([&] { result = fn(); });
  return result;
}

}  // namespace

// None means success here, and a text is the reason for failure. An icon that already exists also
// counts as success and keeps its present menu and tooltip; the setters below change those.
std::optional<std::string> GtkShell::create_tray(const TrayMenu& menu, const std::string& tooltip) {
  Impl* d = d_.get();
  return on_main<std::optional<std::string>>(
      [&]() -> std::optional<std::string> {
        if (d->desktop.tray) return std::nullopt;
        std::string error;
        d->desktop.tray = TrayIndicator::create(
            menu, tooltip,
            [d](const std::string& id) {
              // Clicks arrive long after this call has returned, so the callback holds the Impl
              // pointer and looks up the handler each time. Once exit has begun, clicks are
              // dropped.
              if (d->handler && !d->exiting) d->handler->on_tray_item(id);
            },
            error);
        if (!d->desktop.tray) return error.empty() ? std::string("cannot create the tray icon") : error;
        return std::nullopt;
      },
      std::string("the event loop has ended"));
}

bool GtkShell::tray_exists() {
  Impl* d = d_.get();
  return on_main<bool>([&] { return d->desktop.tray != nullptr; }, false);
}

// False means there is no icon to change, or the loop has ended; the menu is not kept for an icon
// created later. The title and tooltip setters follow the same rule.
bool GtkShell::set_tray_menu(const TrayMenu& menu) {
  Impl* d = d_.get();
  return on_main<bool>(
      [&] {
        if (!d->desktop.tray) return false;
        d->desktop.tray->set_menu(menu);
        return true;
      },
      false);
}

bool GtkShell::set_tray_title(const std::optional<std::string>& title) {
  Impl* d = d_.get();
  return on_main<bool>(
      [&] {
        if (!d->desktop.tray) return false;
        d->desktop.tray->set_title(title);
        return true;
      },
      false);
}

bool GtkShell::set_tray_tooltip(const std::string& tooltip) {
  Impl* d = d_.get();
  return on_main<bool>(
      [&] {
        if (!d->desktop.tray) return false;
        d->desktop.tray->set_tooltip(tooltip);
        return true;
      },
      false);
}

std::vector<std::optional<std::uint32_t>> GtkShell::register_hotkeys(const std::vector<Accelerator>& accels) {
  Impl* d = d_.get();
  // Sized before the hop, so that after the loop has ended the caller still gets one empty slot
  // per accelerator.
  std::vector<std::optional<std::uint32_t>> out(accels.size());
  main_thread::run_sync([&] {
    if (!d->desktop.hotkeys) {
      // One grabber serves all later calls, and its callback is bound just once, at creation.
      d->desktop.hotkeys = std::make_unique<HotkeyGrabber>([d](std::uint32_t id, bool pressed) {
        if (d->handler && !d->exiting) d->handler->on_shortcut(id, pressed);
      });
    }
    out = d->desktop.hotkeys->grab(accels);
  });
  return out;
}

void GtkShell::unregister_all_hotkeys() {
  Impl* d = d_.get();
  main_thread::run_sync([&] {
    // The grabber itself stays, ready for the next registration.
    if (d->desktop.hotkeys) d->desktop.hotkeys->ungrab_all();
  });
}

// Unlike the tray and shortcut calls, this and set_keep_awake run on the calling thread, without a
// hop to the main one.
std::optional<double> GtkShell::idle_seconds() {
  return x11_idle_seconds();
}

void GtkShell::set_keep_awake(bool on) {
  linux_keep_awake(on);
}

}  // namespace vm::gtk
