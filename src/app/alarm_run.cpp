// The alarm check and the night schedule as the tick's minute step runs them against the live state.
#include "app/alarms.h"
#include "app/schedule.h"
#include "app/tick.h"
#include "core/app.h"
#include "core/events.h"
#include "core/texts.h"
#include "windows/mini_window.h"

namespace vm {

void run_alarm_check(App& app, const LocalTime& t) {
  // One lock over the whole walk and the clean-up, so a settings change lands before or after it.
  const auto hit =
      app.settings.with([&](Settings& s) { return check_alarms(s.alarms, t.hour, t.minute, t.weekday); });
  if (!hit) return;
  const std::string lang = app_lang(app);
  show_notification(app, alarm_title(tr(lang, "alarm"), t.hour, t.minute),
                    hit->label.empty() ? "Velmora" : hit->label);
  start_ring(app, "alarm", hit->label, hit->id);
  app.save();
  emit_desk(app, {{"t", "settings"}});
}

void run_schedule(App& app, TickState& st, const LocalTime& t, bool first_pass) {
  const Schedule schedule = app.settings.with([](const Settings& s) { return s.schedule; });
  const bool off = schedule_off_at(schedule, t.hour * 60 + t.minute, t.weekday);
  if (!first_pass && off == st.last_schedule) return;
  app.rt.with([&](RtState& rt) { rt.off = off; });
  sync_mini_window(app);
  emit_state(app);
  st.last_schedule = off;
}

}  // namespace vm
