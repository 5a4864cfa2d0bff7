// The alarm check as the tick's minute step runs it against the live state.
#include "app/alarm_run.h"

#include "app/alarms.h"
#include "app/page_targets.h"
#include "app/tick.h"
#include "core/app.h"
#include "core/events.h"
#include "core/texts.h"

namespace vm {

void run_alarm_check(App& app, const Contracts& desk, const LocalTime& t) {
  // One lock over the whole walk and the clean-up, so a settings change lands before or after it.
  const auto hit =
      app.settings.with([&](Settings& s) { return check_alarms(s.alarms, t.hour, t.minute, t.weekday); });
  if (!hit) return;
  const std::string lang = app_lang(app, desk.desktop);
  show_notification(app, desk.desktop, alarm_title(tr(lang, "alarm"), t.hour, t.minute),
                    hit->label.empty() ? "Velmora" : hit->label);
  start_ring(app, desk.loop, page_targets(desk), "alarm", hit->label, hit->id);
  app.save();
  emit_desk(desk.pages, {{"t", "settings"}});
}

}  // namespace vm
