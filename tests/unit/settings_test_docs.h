// Documents that the settings tests share: the defaults and ones that push every member to its
// limits (extreme numbers, texts that need escaping, odd list lengths).
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace vm::testdocs {

inline Settings extreme() {
  Settings s;
  // The 11 counts the literal's bytes: six printable ones and the five control bytes 01, 1f, 7f,
  // tab and newline, so it must change with the literal. The NUL is added as its own string
  // because a literal appended with + would end at it.
  const std::string hostile =
      std::string("q\"b\\s/\x01\x1f\x7f\t\n", 11) + std::string(1, '\0') + "</script> \xe2\x80\xa8 한글 😀";
  s.general.lang = hostile;
  s.general.theme = "";
  s.look.face = "d:" + std::string(3000, 'A');
  s.look.name = hostile;
  s.look.tz = "\\u0041";
  s.layout.on_start = false;
  s.layout.monitors[""] = MonitorCfg{};
  s.layout.monitors[hostile] = MonitorCfg{"wallpaper", false, Look{"x", "n", false, false, false, "UTC"}};
  s.layout.monitors["DP-1"].mode = "clock";
  s.mini.on = true;
  s.mini.opacity = 0.35;
  s.mini.x = std::numeric_limits<std::int32_t>::min();
  s.mini.y = std::numeric_limits<std::int32_t>::max();
  s.mini.w = std::numeric_limits<std::uint32_t>::max();
  s.mini.h = 0;
  s.schedule.days = {};
  s.saver.idle_min = std::numeric_limits<std::uint32_t>::max();
  s.widgets.corner = "\xc3\xa9";
  s.shortcuts.main = "";
  Alarm a;
  a.id = std::numeric_limits<std::uint64_t>::max();
  a.h = 99;
  a.label = hostile;
  a.days = {true, false};
  s.alarms.push_back(a);
  Alarm b;
  b.days = std::vector<bool>(9, false);
  s.alarms.push_back(b);
  s.timers.pomo_rounds = 0;
  s.synced = std::numeric_limits<std::int64_t>::min();
  s.changed = std::numeric_limits<std::int64_t>::max();
  return s;
}

// RoundTrips puts each value into its own document. -0.0 compares equal to 0.0, so only written
// text can show a lost sign; 0.1 + 0.2 is 0.30000000000000004 and needs all 17 digits to come back
// exact. NaN stays out because it is unequal to itself.
inline std::vector<double> extreme_opacities() {
  return {1.0,      0.0,      -0.0, 0.35,   1e-7,
          0.00001,  1.5e16,   1e15, 5e-324, std::numeric_limits<double>::max(),
          -123.456, 0.1 + 0.2};
}

}  // namespace vm::testdocs
