// The night schedule against the live state: the half of the tick's minute step that switches the clocks
// off and on again.
#pragma once

#include "platform/clock.h"
#include "platform/shell.h"

namespace vm {

struct App;

// Records whether the schedule has the clocks off at local time `t` and brings the windows and pages in
// line, on the first pass and whenever that changed from `last_off`, which it then updates.
void run_schedule(App& app, const Contracts& desk, bool& last_off, const LocalTime& t, bool first_pass);

}  // namespace vm
