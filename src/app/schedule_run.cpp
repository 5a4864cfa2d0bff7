// The night schedule as the tick's minute step runs it against the live state.
#include "app/schedule_run.h"

#include "app/page_targets.h"
#include "app/schedule.h"
#include "core/app.h"
#include "core/events.h"
#include "windows/mini_window.h"

namespace vm {

void run_schedule(App& app, const Contracts& desk, bool& last_off, const LocalTime& t, bool first_pass) {
  const Schedule schedule = app.settings.with([](const Settings& s) { return s.schedule; });
  const bool off = schedule_off_at(schedule, t.hour * 60 + t.minute, t.weekday);
  if (!first_pass && off == last_off) return;
  app.rt.with([&](RtState& rt) { rt.off = off; });
  sync_mini_window(app, desk.loop, desk.windows, desk.monitors, desk.desktop);
  emit_state(app, page_targets(desk));
  last_off = off;
}

}  // namespace vm
