/*
 * Runs the application's periodic work on one background thread, in passes about 250 ms apart. A
 * pass first ends a timer phase that is due, then runs the second and minute steps when the clock
 * has entered a new second or minute, and the other checks at fixed pass counts. TickState carries
 * what earlier passes saw, so that steps can act on changes only. Runtime state is read and
 * changed inside with() calls, and windows and pages are brought in line after those calls return.
 */
#include "app/tick.h"

#include <chrono>
#include <ctime>
#include <set>

#include "app/account_commands.h"
#include "app/alarm_run.h"
#include "app/page_targets.h"
#include "app/schedule_run.h"
#include "app/tick_steps.h"
#include "core/app.h"
#include "core/events.h"
#include "core/monitors.h"
#include "core/texts.h"
#include "platform/clock.h"
#include "platform/keep_awake.h"
#include "platform/window_labels.h"
#include "settings/settings_file.h"
#include "tray/tray_sync.h"
#include "windows/desk_windows.h"
#include "windows/main_window.h"
#include "windows/mini_window.h"

namespace vm {

namespace {

void end_timer_phase(App& app, const Contracts& desk, std::int64_t now) {
  const Timers timers = app.settings.with([](const Settings& s) { return s.timers; });
  const auto ended = app.rt.with([&](RtState& rt) { return end_phase_if_due(rt.timer, now, timers); });
  if (!ended) return;
  const std::string text = tr(app_lang(app, desk.desktop), ended->text_key);
  show_notification(app, desk.desktop, "Velmora", text);
  // A countdown becomes a stored ring that lasts until it is cleared. A phase that is no countdown
  // stores none, so its short ring message needs no expiry in second_step.
  if (ended->countdown) {
    start_ring(app, desk.loop, page_targets(desk), "timer", text, 0);
  } else {
    emit_state(app, page_targets(desk));
    emit_desk(desk.pages, {{"kind", "pomo"}, {"label", text}, {"short", true}, {"t", "ring"}});
  }
}

void second_step(App& app, const Contracts& desk, TickState& st, std::int64_t now) {
  const PageTargets to = page_targets(desk);
  update_tray_title(app, desk.tray);
  // Test and reset share one with() call, so a new ring started from elsewhere cannot slip in
  // between and be cleared in place of the expired one.
  const bool ring_ended = app.rt.with([&](RtState& rt) {
    if (!rt.ringing || !ring_expired(*rt.ringing, now)) return false;
    rt.ringing.reset();
    return true;
  });
  if (ring_ended) emit_state(app, to);

  SaverInputs in;
  in.idle_s = desk.desktop.idle_seconds();
  app.rt.with([&](const RtState& rt) {
    in.showing = rt.saver;
    in.off = rt.off;
    in.fs_empty = rt.fs.empty();
  });
  app.settings.with([&](const Settings& s) {
    in.enabled = s.saver.enabled;
    in.idle_min = s.saver.idle_min;
  });
  switch (saver_step(st.saver_armed, in)) {
    case SaverMove::Open:
      set_saver(app, desk.loop, desk.desktop, to, true);
      break;
    case SaverMove::Close:
      set_saver(app, desk.loop, desk.desktop, to, false);
      rebuild_tray_menu(app, desk.tray, desk.desktop);
      break;
    case SaverMove::None:
      break;
  }
}

// No monitor on Linux is reported as showing a full-screen application, so the set stays empty; the
// comparison still puts back an empty set should anything have filled it.
void full_screen_step(App& app, const Contracts& desk) {
  const std::set<std::string> now_fs;
  const bool changed = app.rt.with([&](RtState& rt) {
    if (rt.fs == now_fs) return false;
    rt.fs = now_fs;
    return true;
  });
  if (!changed) return;
  sync_clock_windows(app, desk.loop, desk.desktop, page_targets(desk));
  sync_mini_window(app, desk.loop, desk.windows, desk.monitors, desk.desktop);
}

void monitor_step(App& app, const Contracts& desk, TickState& st) {
  const std::string sig = monitor_signature(list_monitors(desk.monitors));
  const bool first = !st.monitors_checked;
  st.monitors_checked = true;
  const bool changed = app.rt.with([&](RtState& rt) {
    if (rt.monitor_sig == sig) return false;
    rt.monitor_sig = sig;
    return true;
  });
  // The first check only records the signature, because setup has already placed the windows;
  // later differences move them and tell the pages.
  if (!changed || first) return;
  sync_clock_windows(app, desk.loop, desk.desktop, page_targets(desk));
  sync_mini_window(app, desk.loop, desk.windows, desk.monitors, desk.desktop);
  emit_desk(desk.pages, {{"t", "monitors"}});
}

void keep_awake_step(App& app, Windows& windows, Desktop& desktop, TickState& st) {
  const bool setting = app.settings.with([](const Settings& s) { return s.general.keep_awake; });
  const bool off = app.rt.with([](const RtState& rt) { return rt.off; });
  // Keep-awake needs a desk window on show and ends while the schedule has the clocks off, even
  // with the setting on.
  const bool wanted = setting && !off && any_desk_window(windows);
  if (wanted == st.last_keep_awake) return;
  set_keep_awake(desktop, wanted);
  st.last_keep_awake = wanted;
}

void settings_step(App& app, PageEvents& pages, TickState& st, std::int64_t now) {
  save_settings_if_changed(app.data_dir, app.settings.mu, app.settings.value, st.last_written);
  // Both stamps are taken in one call, so they belong to the same state of the settings.
  const auto [synced, changed] = app.settings.with([](const Settings& s) {
    return std::pair{s.synced, s.changed};
  });
  const bool signed_in = app.account.with([](const Account& a) { return !a.token.empty(); });
  if (backup_due(signed_in, synced, changed, now) && st.account) start_backup_upload(app, pages, st.account);
}

}  // namespace

std::string monitor_signature(const std::vector<MonitorInfo>& monitors) {
  std::string sig;
  for (const auto& m : monitors) {
    if (!sig.empty()) sig += '|';
    // A monitor with key A at 0,0 and size 1920x1080 gives "A:0,0,1920x1080". The order counts
    // too: the same monitors listed differently read as a change.
    sig += m.key + ":" + std::to_string(m.x) + "," + std::to_string(m.y) + "," + std::to_string(m.w) + "x" +
           std::to_string(m.h);
  }
  return sig;
}

bool backup_due(bool signed_in, std::int64_t synced, std::int64_t changed, std::int64_t now) noexcept {
  // Waits until the settings have been unchanged for more than 10 seconds, so a run of edits gives
  // one upload. With changed = 50000 and synced = 40000, it is due from now = 60001.
  return signed_in && synced < changed && now - changed > 10000;
}

bool any_desk_window(Windows& windows) {
  for (const auto& label : windows.window_labels()) {
    const std::string_view role = labels::role_of(label);
    if (role == labels::kMini || role == labels::kClock || role == labels::kWall || role == labels::kSaver)
      return true;
  }
  return false;
}

void start_ring(App& app, EventLoop& loop, const PageTargets& to, const std::string& kind,
                const std::string& label, std::uint64_t id) {
  const std::int64_t since = app.clock.now_ms();
  // Overwrites a ring still under way, so there is one at a time, and does so before emit_state so
  // that the pages are sent the new state.
  app.rt.with([&](RtState& rt) { rt.ringing = Ring{kind, label, id, since}; });
  const bool show = app.settings.with([](const Settings& s) { return s.general.show_on_alarm; });
  emit_state(app, to);
  emit_desk(to.pages, {{"kind", kind}, {"label", label}, {"t", "ring"}});
  // Only alarms may bring up the main window; a finished countdown leaves it as it is.
  if (kind == "alarm" && show) show_main(loop, to.windows, true);
}

void tick_pass(App& app, const Contracts& desk, TickState& st) {
  const std::int64_t now = app.clock.now_ms();
  end_timer_phase(app, desk, now);

  // Testing for a different second, not a later one, keeps the step running after the clock is set
  // back. A late pass runs it once, not once for each second missed.
  if (now / 1000 != st.last_second) {
    second_step(app, desk, st, now);
    st.last_second = now / 1000;
  }

  if (now / 60000 != st.last_minute) {
    // The zone is looked up again each minute, so alarms and the schedule follow a change of the
    // system's time zone without a restart. The reading is of this pass's own instant: reading the
    // clock again could land in the next minute, whose own step would then see the same minute twice.
    ::tzset();
    const LocalTime t = Clock::local(now);
    // -1 means that no minute has been handled yet.
    const bool first = st.last_minute == -1;
    // Alarms skip the first pass; the schedule applies always on it.
    if (!first) run_alarm_check(app, desk, t);
    run_schedule(app, desk, st.last_schedule, t, first);
    st.last_minute = now / 60000;
  }

  // The count is raised before the tests, so none of these steps runs on the first pass. At 250 ms
  // a pass they come about every 2, 3, 1 and 60 seconds, plus the time the passes take.
  const std::uint64_t c = ++st.passes;
  if (c % 8 == 0) full_screen_step(app, desk);
  if (c % 12 == 0) monitor_step(app, desk, st);
  if (c % 4 == 0) keep_awake_step(app, desk.windows, desk.desktop, st);
  if (c % 240 == 0) settings_step(app, desk.pages, st, now);
}

bool start_tick_thread(App& app, const Contracts& desk, std::shared_ptr<AccountClient> account) {
  // The thread refers to app but holds its own copies of desk and account, so it must be stopped
  // before App is destroyed. TickState lives on this thread alone and needs no lock. The wait
  // comes before each pass, and a false answer from it ends the thread.
  return app.threads.spawn([&app, desk, account = std::move(account)] {
    TickState st;
    st.account = account;
    while (app.threads.sleep_for(std::chrono::milliseconds(250))) tick_pass(app, desk, st);
  });
}

}  // namespace vm
