// The alarm check against the live state: the half of the tick's minute step that rings alarms.
#pragma once

#include "platform/clock.h"
#include "platform/shell.h"

namespace vm {

struct App;

// Rings the alarm that the check finds for local time `t` (notification, ring, main window when asked
// for), saves the settings the check changed and tells the pages.
void run_alarm_check(App& app, const Contracts& desk, const LocalTime& t);

}  // namespace vm
