// The user's whole configuration: plain records with public members in declaration order. The
// declaration order is the order of the members in settings.json, in the compact text and in the
// array form that the reader accepts, so it must not change.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vm {

struct General {
  bool autostart = false;
  bool start_hidden = true;
  bool close_to_tray = true;
  bool keep_awake = true;
  std::string lang = "auto";
  bool tray_time = true;
  bool notify = true;
  bool show_on_alarm = true;
  bool auto_update = true;
  std::string theme = "system";
  bool operator==(const General&) const = default;
};

struct Look {
  std::string face = "flip";
  std::string name;
  bool h24 = true;
  bool sec = true;
  bool date = true;
  std::string tz;
  bool operator==(const Look&) const = default;
};

struct MonitorCfg {
  std::string mode = "off";
  bool same = true;
  Look look;
  bool operator==(const MonitorCfg&) const = default;
};

struct Layout {
  bool on_start = true;
  // Keyed by monitor key; std::map keeps the byte order of the keys that the file and the value use.
  std::map<std::string, MonitorCfg> monitors;
  bool operator==(const Layout&) const = default;
};

struct Mini {
  bool on = false;
  bool same = true;
  Look look;
  bool click_through = false;
  double opacity = 1.0;
  std::optional<std::int32_t> x;
  std::optional<std::int32_t> y;
  std::optional<std::uint32_t> w;
  std::optional<std::uint32_t> h;
  bool operator==(const Mini&) const = default;
};

struct Fullscreen {
  bool enabled = true;
  std::string action = "hide";
  bool operator==(const Fullscreen&) const = default;
};

struct Schedule {
  bool enabled = false;
  std::string off = "00:00";
  std::string on = "07:00";
  std::vector<bool> days = std::vector<bool>(7, true);  // index 0 = Sunday
  bool operator==(const Schedule&) const = default;
};

struct Saver {
  bool enabled = false;
  std::uint32_t idle_min = 10;
  bool same = true;
  Look look;
  bool operator==(const Saver&) const = default;
};

struct Widgets {
  bool sys = false;
  bool cpu = true;
  bool mem = true;
  bool battery = true;
  bool net = true;
  bool temp = false;
  bool media = false;
  std::string corner = "bl";
  std::string scope = "clock";
  bool operator==(const Widgets&) const = default;
};

struct Shortcuts {
  std::string main = "CommandOrControl+Alt+C";
  std::string clocks = "CommandOrControl+Alt+F";
  std::string mini = "CommandOrControl+Alt+M";
  std::string pomo = "CommandOrControl+Alt+P";
  std::string timer = "CommandOrControl+Alt+T";
  std::string stop = "CommandOrControl+Alt+X";
  std::string next = "CommandOrControl+Alt+N";
  std::string saver = "CommandOrControl+Alt+S";
  bool operator==(const Shortcuts&) const = default;
};

struct Alarm {
  std::uint64_t id = 0;  // creation time in ms since the Unix epoch
  std::uint32_t h = 7;
  std::uint32_t m = 0;
  std::string label;
  bool on = true;
  std::vector<bool> days = std::vector<bool>(7, true);  // index 0 = Sunday
  bool operator==(const Alarm&) const = default;
};

struct Timers {
  std::uint32_t pomo_work = 25;
  std::uint32_t pomo_break = 5;
  std::uint32_t pomo_long = 15;
  std::uint32_t pomo_rounds = 4;
  std::uint32_t timer_min = 10;
  bool sound = true;
  bool operator==(const Timers&) const = default;
};

struct Settings {
  General general;
  Look look;
  Layout layout;
  Mini mini;
  Fullscreen fullscreen;
  Schedule schedule;
  Saver saver;
  Widgets widgets;
  Shortcuts shortcuts;
  std::vector<Alarm> alarms;
  Timers timers;
  std::int64_t synced = 0;   // ms since the Unix epoch of the last backup upload; 0 = never
  std::int64_t changed = 0;  // ms since the Unix epoch of the last whole-document apply; 0 = never
  bool operator==(const Settings&) const = default;
};

// Defaults of each record; the member initialisers above are the single source of truth.
[[nodiscard]] General default_general();
[[nodiscard]] Look default_look();
[[nodiscard]] Layout default_layout();
[[nodiscard]] MonitorCfg default_monitor_cfg();
[[nodiscard]] Mini default_mini();
[[nodiscard]] Fullscreen default_fullscreen();
[[nodiscard]] Schedule default_schedule();
[[nodiscard]] Saver default_saver();
[[nodiscard]] Widgets default_widgets();
[[nodiscard]] Shortcuts default_shortcuts();
[[nodiscard]] Alarm default_alarm();
[[nodiscard]] Timers default_timers();
[[nodiscard]] Settings default_settings();

// Deep copy of the whole document (callers hold the settings lock while it runs).
[[nodiscard]] Settings clone_settings(const Settings& s);
// The same without the monitor table (layout.monitors empty), for readers that never look at it:
// the table can hold hundreds of thousands of entries, and copying it takes a tenth of a second.
[[nodiscard]] Settings clone_settings_but_monitors(const Settings& s);

// Wall-clock milliseconds since the Unix epoch; 0 when the clock is set before 1970.
[[nodiscard]] std::int64_t now_ms();
// The same rule for a given instant (whole milliseconds, rounded down; 0 before the epoch).
[[nodiscard]] std::int64_t now_ms_at(std::chrono::system_clock::time_point t);

}  // namespace vm
