#pragma once
// The one application state object: the settings, the running state, the account, the command table
// and the threads. Every handler, command and thread reaches that state through an App&: it is created
// once by setup and lives until the process ends. It holds no desktop contract: code that touches the
// desktop takes the contracts it uses as parameters (platform/shell.h).
//
// Locks: each guarded member has its own mutex. Take one at a time, copy what you need and release it
// before taking the next, calling the desktop from another thread, writing a file or waiting for the
// network. The only nesting is get_all (rt, then account inside).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "core/account.h"
#include "core/background.h"
#include "platform/clock.h"
#include "platform/pages.h"
#include "settings/settings.h"

namespace vm {

// A value behind its own mutex. `mu` and `value` stay public because the settings writer takes the
// mutex itself (save_settings copies under it).
template <class T>
struct Guarded {
  mutable std::mutex mu;
  T value;

  Guarded() = default;
  explicit Guarded(T v) : value(std::move(v)) {}

  // Runs f(value) under the lock and returns its result.
  template <class F>
  decltype(auto) with(F&& f) {
    std::lock_guard<std::mutex> l(mu);
    return std::forward<F>(f)(value);
  }
  template <class F>
  decltype(auto) with(F&& f) const {
    std::lock_guard<std::mutex> l(mu);
    return std::forward<F>(f)(value);
  }
  [[nodiscard]] T copy() const {
    std::lock_guard<std::mutex> l(mu);
    return value;
  }
};

// The countdown timer or pomodoro that runs now.
struct RunningTimer {
  std::string kind;            // "pomo" or "timer"
  std::string phase = "work";  // "work", "break" or "long"
  std::uint32_t round = 1;
  std::int64_t end = 0;    // ms since the epoch when the phase ends; meaningful while running
  std::int64_t left = 0;   // ms left when paused
  std::int64_t total = 0;  // length of the phase, ms
  bool paused = false;
  bool operator==(const RunningTimer&) const = default;
};

// The alarm or timer that is ringing now.
struct Ring {
  std::string kind;  // "alarm" or "timer"
  std::string label;
  std::uint64_t id = 0;    // the alarm's id; 0 for a timer
  std::int64_t since = 0;  // ms since the epoch
  bool operator==(const Ring&) const = default;
};

// A desk window's frame as last placed, physical pixels.
struct WindowFrame {
  std::int32_t x = 0, y = 0;
  std::uint32_t w = 0, h = 0;
  bool operator==(const WindowFrame&) const = default;
};

// What the application is doing now; never written to a file.
struct RtState {
  bool clocks = true;        // monitor clock windows switched on
  bool saver = false;        // screen-saver windows showing (written only by set_saver)
  bool off = false;          // the night schedule has the clocks off
  std::set<std::string> fs;  // monitor keys showing a full-screen application
  std::optional<RunningTimer> timer;
  std::optional<Ring> ringing;
  std::optional<std::string> update;                 // version of an available update
  std::map<std::string, std::string> window_urls;    // label -> clock page address last loaded
  std::map<std::string, WindowFrame> window_frames;  // label -> monitor frame a desk window was fitted to
  std::string monitor_sig;
  bool quitting = false;
};

struct App {
  App(const Clock& clk, std::filesystem::path dir, Settings s, Account acc)
      : clock(clk), data_dir(std::move(dir)), settings(std::move(s)), account(std::move(acc)) {
    rt.value.clocks = settings.value.layout.on_start;
  }
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const Clock& clock;
  const std::filesystem::path data_dir;
  Guarded<Settings> settings;
  Guarded<RtState> rt;
  Guarded<Account> account;
  Guarded<std::map<std::uint32_t, std::string>> shortcut_actions;  // registered hot-key id -> action name

  // The pages' commands by name, filled during setup (app/commands.h registers them): each handler
  // answers through call.respond, at once or later from a task.
  using CommandHandler = std::function<void(App&, CommandCall)>;
  std::map<std::string, CommandHandler, std::less<>> commands;

  BackgroundThreads threads;  // every thread that works on App; last, so it is stopped before the rest goes

  // A full copy of the live settings, taken under the settings lock.
  [[nodiscard]] Settings settings_copy() const {
    return settings.with([](const Settings& s) { return clone_settings(s); });
  }
  // The same without the monitor table, for readers that never look at it.
  [[nodiscard]] Settings settings_copy_but_monitors() const {
    return settings.with([](const Settings& s) { return clone_settings_but_monitors(s); });
  }
  // Writes the live settings to settings.json (copy under the lock, write outside it).
  void save() const;
};

}  // namespace vm
