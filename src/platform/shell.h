#pragma once
// The one door between the application and the desktop. Everything above src/platform (core, the
// features, the conductor in src/app) talks only to these contracts; src/platform/gtk implements them on
// GTK/WebKit/X11/D-Bus, and the unit tests drive the core through tests/unit/fake_shell.h. No GTK type may
// appear here.
//
// The desktop is split by concern, one small contract per header: event_loop.h (leaving the loop,
// the main thread), windows.h, pages.h (events to pages, commands from them), monitor_source.h, tray.h,
// hotkeys.h, login_item.h, desktop.h (notify, open URL, language, idle time, keep-awake) and
// now_playing.h. Code takes the contracts it uses, so its signature shows what it touches of the
// desktop. `Contracts` is one reference to each, as the conductor holds them; `Shell` is the
// desktop as main.cpp sees it: it runs the event loop and hands out its contracts.
//
// Threads: every operation may be called from any thread unless its comment says otherwise. Window,
// tray, monitor and hot-key operations are carried out on the main thread; a caller on another thread
// waits for the answer. Once the event loop has ended they do nothing and report failure. So a caller
// must never hold a lock that a main-thread handler might wait for while it calls a contract from
// another thread.

#include <optional>

#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/hotkeys.h"
#include "platform/login_item.h"
#include "platform/monitor_source.h"
#include "platform/now_playing.h"
#include "platform/pages.h"
#include "platform/tray.h"
#include "platform/windows.h"

namespace vm {

// What the desktop tells the core: every event, each with a default. The shell calls every handler on
// the main thread.
class ShellHandler : public LoopEvents,
                     public CommandEvents,
                     public WindowEvents,
                     public TrayEvents,
                     public HotkeyEvents {};

// One reference per contract.
struct Contracts {
  EventLoop& loop;
  Windows& windows;
  PageEvents& pages;
  MonitorSource& monitors;
  Tray& tray;
  Hotkeys& hotkeys;
  LoginItem& login_item;
  Desktop& desktop;
  NowPlaying& now_playing;
};

// A shell that implements every contract itself hands out itself for each.
template <class S>
[[nodiscard]] Contracts contracts_of(S& shell) {
  return {shell, shell, shell, shell, shell, shell, shell, shell, shell};
}

class Shell {
 public:
  virtual ~Shell() = default;

  // The contracts this shell implements; each lives as long as the shell.
  [[nodiscard]] virtual Contracts contracts() = 0;
  // Runs the event loop until the application exits, calling handler.on_ready once first. Returns the
  // exit code, or none when the application could not be built or started (or on_ready failed). In a
  // second launch it hands the arguments to the first instance and returns 0 without on_ready.
  virtual std::optional<int> run_loop(ShellHandler& handler) = 0;
};

}  // namespace vm
