// The shell's desktop services on a virtual display: the tray builds without running actions, global
// shortcuts refuse duplicates, bad texts and keys held by other clients, and one key hold is one press.
#include <glib.h>
#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "core/accelerator.h"
#include "platform/gtk/gtk_shell.h"

namespace {

vm::TrayMenu sample_menu(bool checked) {
  vm::TrayMenu m;
  vm::TrayItem open;
  open.id = "open";
  open.text = "Open Velmora";
  m.push_back(open);
  m.push_back(vm::TrayItem{vm::TrayItem::Kind::Separator, "", "", false, true, {}});
  m.push_back(vm::TrayItem{vm::TrayItem::Kind::Check, "clocks", "Monitor clocks", checked, true, {}});
  m.push_back(vm::TrayItem{vm::TrayItem::Kind::Check, "through", "Click-through", !checked, false, {}});
  vm::TrayItem sub{vm::TrayItem::Kind::Submenu, "timers", "Timer", false, true, {}};
  sub.children.push_back(vm::TrayItem{vm::TrayItem::Kind::Item, "pomo", "Start Pomodoro", false, true, {}});
  m.push_back(sub);
  return m;
}

struct ServicesHandler : vm::ShellHandler {
  explicit ServicesHandler(vm::gtk::GtkShell& s) : shell(s) {}

  std::optional<std::string> on_ready() override {
    tray_error = shell.create_tray(sample_menu(true), "Velmora \u00B7 12:00");
    tray_ok = shell.tray_exists() && shell.set_tray_menu(sample_menu(false)) &&
              shell.set_tray_title(std::string("\u23F1 24:59")) && shell.set_tray_title(std::nullopt) &&
              shell.set_tray_tooltip("Velmora \u00B7 12:01");

    // Another client holds Control+Alt+J before we ask for it.
    other = XOpenDisplay(nullptr);
    if (other) {
      XGrabKey(other, XKeysymToKeycode(other, XStringToKeysym("j")), ControlMask | Mod1Mask,
               DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
      XSync(other, False);
    }
    ids = shell.register_hotkeys(
        {*vm::parse_accelerator("CommandOrControl+Alt+K"), *vm::parse_accelerator("Control+Alt+KeyK"),
         *vm::parse_accelerator("Ctrl+Alt+J"),
         vm::Accelerator{vm::kModAlt, 0x1008ff00},  // a key symbol no keyboard here has
         *vm::parse_accelerator("Shift+F9")});

    // One long hold (the server repeats after 660 ms), then one press with Caps Lock on, then
    // Shift+F9, whose release ends the run (on_shortcut).
    typist = std::jthread([] {
      std::system("xdotool keydown ctrl+alt+k; sleep 1.6; xdotool keyup k; xdotool keyup ctrl+alt");
      std::system("xdotool key Caps_Lock; xdotool key ctrl+alt+k; xdotool key Caps_Lock");
      std::system("xdotool key shift+F9");
    });
    // Keys that never arrive must fail the test, not hang it.
    g_timeout_add_seconds(
        120,
        [](gpointer self) {
          static_cast<ServicesHandler*>(self)->shell.request_exit(9);
          return G_SOURCE_REMOVE;
        },
        this);
    return std::nullopt;
  }

  void on_tray_item(const std::string& id) override {
    std::lock_guard l(mu);
    tray_items.push_back(id);
  }
  void on_shortcut(std::uint32_t id, bool pressed) override {
    std::lock_guard l(mu);
    keys.emplace_back(id, pressed);
    if (ids.size() == 5 && ids[4] && id == *ids[4] && !pressed) {
      idle = shell.idle_seconds();
      shell.request_exit(0);
    }
  }

  vm::gtk::GtkShell& shell;
  std::optional<std::string> tray_error;
  bool tray_ok = false;
  Display* other = nullptr;
  std::vector<std::optional<std::uint32_t>> ids;
  std::optional<double> idle;
  std::mutex mu;
  std::vector<std::string> tray_items;
  std::vector<std::pair<std::uint32_t, bool>> keys;
  std::jthread typist;
};

TEST(DesktopServices, TrayShortcutsAndIdleTime) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  vm::gtk::GtkShellOptions opts;
  opts.app_id = "app.velmora.DesktopServicesTest";
  opts.args = {"velmora-test"};
  vm::gtk::GtkShell shell(opts);
  ServicesHandler h(shell);
  EXPECT_EQ(shell.run_loop(h), std::optional<int>(0));
  if (h.typist.joinable()) h.typist.join();

  EXPECT_EQ(h.tray_error, std::nullopt);
  EXPECT_TRUE(h.tray_ok);
  EXPECT_TRUE(h.tray_items.empty()) << "building a menu with checked items must not run an action";

  ASSERT_EQ(h.ids.size(), 5u);
  EXPECT_TRUE(h.ids[0]);
  EXPECT_FALSE(h.ids[1]) << "the same keys spelt differently";
  EXPECT_FALSE(h.ids[2]) << "held by another client";
  EXPECT_FALSE(h.ids[3]) << "no key for that symbol";
  ASSERT_TRUE(h.ids[4]);

  const std::uint32_t k = h.ids[0].value_or(0), f9 = *h.ids[4];
  const std::vector<std::pair<std::uint32_t, bool>> want{{k, true},  {k, false}, {k, true},
                                                         {k, false}, {f9, true}, {f9, false}};
  EXPECT_EQ(h.keys, want) << "one press and one release per hold, with or without Caps Lock";

  ASSERT_TRUE(h.idle) << "Xvfb has the screen-saver extension";
  EXPECT_GE(*h.idle, 0.0);
  EXPECT_LT(*h.idle, 5.0) << "keys were just pressed";
  if (h.other) XCloseDisplay(h.other);
}

}  // namespace
