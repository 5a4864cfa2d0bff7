/*
 * Supplies default records, copies of the settings document and clock readings in milliseconds.
 * Each default is an empty-brace record, so the member initialisers decide its values. The partial
 * copy walks the member table instead of copying whole.
 */
#include "settings/settings.h"

#include <chrono>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "settings/fields.h"

namespace vm {

General default_general() {
  return {};
}
Look default_look() {
  return {};
}
Layout default_layout() {
  return {};
}
MonitorCfg default_monitor_cfg() {
  return {};
}
Mini default_mini() {
  return {};
}
Fullscreen default_fullscreen() {
  return {};
}
Schedule default_schedule() {
  return {};
}
Saver default_saver() {
  return {};
}
Widgets default_widgets() {
  return {};
}
Shortcuts default_shortcuts() {
  return {};
}
Alarm default_alarm() {
  return {};
}
Timers default_timers() {
  return {};
}
Settings default_settings() {
  return {};
}

Settings clone_settings(const Settings& s) {
  return s;
}

Settings clone_settings_but_monitors(const Settings& s) {
  // Member by member from the member table, so a member added to the document is copied too.
  Settings c;
  std::size_t i = 0;
  fields::each_member(s, [&](std::string_view, const auto& from) {
    using M = std::decay_t<decltype(from)>;
    // The index pairs source and destination by position, so it must advance once per visited
    // member.
    fields::with_member(c, i++, [&](auto& to) {
      // The lambda is compiled for differing member types; this test discards assignments that
      // would not compile.
      if constexpr (std::is_same_v<std::decay_t<decltype(to)>, M>) {
        // The monitor map stays empty; a field added to Layout needs its own line here.
        if constexpr (std::is_same_v<M, Layout>)
          to.on_start = from.on_start;
        else
          to = from;
      }
      return true;
    });
  });
  return c;
}

std::int64_t now_ms_at(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto since = t.time_since_epoch();
  if (since.count() < 0) return 0;
  // The cast truncates towards zero, so 1999 µs gives 1.
  return duration_cast<milliseconds>(since).count();
}

std::int64_t now_ms() {
  return now_ms_at(std::chrono::system_clock::now());
}

}  // namespace vm
