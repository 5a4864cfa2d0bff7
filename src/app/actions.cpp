/*
 * Turns an action name into a change of the shared state and then into the updates that make it
 * visible. The helpers change the settings or the running state inside with(), let that lock go,
 * and only then save, sync windows and send events, so the receivers see the finished change.
 * Timers, rings and the clocks switch live in the running state; the mini window, the face and the
 * alarms live in the settings and are saved. act() picks one helper and rebuilds the tray menu
 * last, from the state the helper left.
 */
#include "app/actions.h"

#include <array>

#include "app/page_targets.h"
#include "core/app.h"
#include "core/events.h"
#include "core/face_url.h"
#include "core/texts.h"
#include "platform/window_labels.h"
#include "tray/tray_sync.h"
#include "windows/desk_windows.h"
#include "windows/main_window.h"
#include "windows/mini_window.h"

namespace vm {

namespace {

// Built on the first call and shared afterwards. It carries only the event type, not the settings
// themselves.
const nlohmann::json& settings_event() {
  static const nlohmann::json kEvent{{"t", "settings"}};
  return kEvent;
}

void toggle_main(EventLoop& loop, Windows& windows) {
  // Only a definite true hides the window; any other answer leads to show_main.
  if (windows.is_visible(std::string(labels::kMain)) == true) {
    windows.hide(std::string(labels::kMain));
  } else {
    show_main(loop, windows, true);
  }
}

// Mini on/off and click-through are changed in place: written at once, and the main window is told so
// its copy of the settings does not overwrite the change with its next save.
template <class F>
void flip_mini(App& app, const Contracts& desk, F flip) {
  // Reading the old value and writing its opposite happen under one lock, so no other change can
  // fall between them.
  app.settings.with([&](Settings& s) { flip(s.mini); });
  app.save();
  sync_mini_window(app, desk.loop, desk.windows, desk.monitors, desk.desktop);
  emit_desk(desk.pages, settings_event());
}

void pause_resume(App& app, const PageTargets& to) {
  const std::int64_t now = app.clock.now_ms();
  app.rt.with([&](RtState& rt) {
    if (!rt.timer) return;
    RunningTimer& t = *rt.timer;
    if (t.paused) {
      // Resuming counts from now: with 90'000 ms left at time 1'000'000 the new end is 1'090'000,
      // so the pause costs no running time.
      t.end = now + t.left;
      t.paused = false;
    } else {
      // An end of 1'090'000 paused at 1'030'000 leaves 60'000 ms. A timer already past its end
      // gets 0, not a negative rest.
      const std::int64_t left = t.end - now;
      t.left = left < 1 ? 0 : left;
      t.paused = true;
    }
  });
  emit_state(app, to);
}

void next_face(App& app, const Contracts& desk) {
  app.settings.with([](Settings& s) {
    const auto i = face_index(s.look.face);
    // The remainder wraps the last built-in face round to the first; a face that is not in the
    // list also goes to the first.
    const std::size_t next = i ? (*i + 1) % kBuiltinFaces.size() : 0;
    s.look.face = std::string(kBuiltinFaces[next]);
    s.look.name.clear();
  });
  app.save();
  sync_clock_windows(app, desk.loop, desk.desktop, page_targets(desk));
  sync_mini_window(app, desk.loop, desk.windows, desk.monitors, desk.desktop);
  emit_desk(desk.pages, settings_event());
}

void quit(App& app, EventLoop& loop) {
  // The flag is set and the settings are saved before the exit is requested, so code that runs
  // during the exit can already see quitting.
  app.rt.with([](RtState& rt) { rt.quitting = true; });
  app.save();
  loop.request_exit(0);
}

void set_clocks(App& app, const Contracts& desk, std::optional<bool> on) {
  // Without a value the switch is toggled, with one it is set. It is running state, so nothing is
  // saved here.
  app.rt.with([&](RtState& rt) { rt.clocks = on.value_or(!rt.clocks); });
  sync_clock_windows(app, desk.loop, desk.desktop, page_targets(desk));
}

void snooze(App& app, const PageTargets& to) {
  const auto ring = app.rt.with([](RtState& rt) {
    auto r = std::move(rt.ringing);
    // Moving out of an optional leaves it engaged, so the reset is what ends the ring. Both steps
    // share one lock, so two snoozes cannot take the same ring.
    rt.ringing.reset();
    return r;
  });
  if (ring) {
    const std::int64_t now = app.clock.now_ms();
    // 300'000 ms are five minutes. Taking the local time after the addition handles midnight:
    // 23:58 gives hour 0, minute 3.
    const LocalTime t = Clock::local(now + 300'000);
    Alarm a;
    // The id is unsigned, so a clock before the epoch gives 0 instead of a huge number.
    a.id = static_cast<std::uint64_t>(now < 0 ? 0 : now);
    a.h = static_cast<std::uint32_t>(t.hour);
    a.m = static_cast<std::uint32_t>(t.minute);
    // The fallback equals kSnoozeLabel, by which check_alarms recognises a used snooze and removes
    // it. A ring with its own label passes that on, and its alarm stays in the list, switched off.
    a.label = ring->label.empty() ? "\u23F0" : ring->label;
    a.on = true;
    a.days = std::vector<bool>(7, false);  // no day: rings once, then turns itself off
    app.settings.with([&](Settings& s) { s.alarms.push_back(std::move(a)); });
  }
  app.save();
  emit_state(app, to);
  if (ring) emit_desk(to.pages, settings_event());
}

}  // namespace

void start_timer(App& app, const PageTargets& to, Tray& tray, const std::string& kind,
                 std::optional<std::uint32_t> minutes) {
  const Timers timers = app.settings.with([](const Settings& s) { return s.timers; });
  const std::uint32_t fallback = kind == "pomo" ? timers.pomo_work : timers.timer_min;
  std::uint32_t mins = minutes.value_or(fallback);
  if (mins == 0) mins = 1;
  const std::int64_t now = app.clock.now_ms();
  // Widened before multiplying, because 32 bits would overflow above 71'582 minutes. 25 minutes
  // give 1'500'000 ms.
  const std::int64_t total = std::int64_t{mins} * 60'000;
  app.rt.with(
      [&](RtState& rt) { rt.timer = RunningTimer{kind, "work", 1, now + total, total, total, false}; });
  emit_state(app, to);
  update_tray_title(app, tray);
}

void stop_timer(App& app, const PageTargets& to, Tray& tray) {
  app.rt.with([](RtState& rt) {
    // A ring takes precedence: the first stop ends it and leaves the timer alone, a second one
    // clears the timer.
    if (rt.ringing) {
      rt.ringing.reset();
    } else {
      rt.timer.reset();
    }
  });
  emit_state(app, to);
  update_tray_title(app, tray);
}

void act(App& app, const Contracts& desk, std::string_view name) {
  const PageTargets to = page_targets(desk);
  if (name == "open") {
    show_main(desk.loop, desk.windows, true);
  } else if (name == "main") {
    toggle_main(desk.loop, desk.windows);
  } else if (name == "mini") {
    flip_mini(app, desk, [](Mini& m) { m.on = !m.on; });
  } else if (name == "through") {
    flip_mini(app, desk, [](Mini& m) { m.click_through = !m.click_through; });
  } else if (name == "pomo" || name == "timer") {
    start_timer(app, to, desk.tray, std::string(name), std::nullopt);
  } else if (name == "pause") {
    pause_resume(app, to);
  } else if (name == "stop") {
    stop_timer(app, to, desk.tray);
  } else if (name == "next") {
    next_face(app, desk);
  } else if (name == "quit") {
    quit(app, desk.loop);
  } else if (name == "saver") {
    set_saver(app, desk.loop, desk.desktop, to, true);
  } else if (name == "saver_off") {
    set_saver(app, desk.loop, desk.desktop, to, false);
  } else if (name == "clocks") {
    set_clocks(app, desk, std::nullopt);
  } else if (name == "clocks_on") {
    set_clocks(app, desk, true);
  } else if (name == "clocks_off") {
    set_clocks(app, desk, false);
  } else if (name == "snooze") {
    snooze(app, to);
  } else if (name == "update") {
    // The install runs as a task of its own, like the command. Nobody waits for its answer, so a
    // failure is told in a notification (even with notifications off: the user just asked for it);
    // success restarts the program.
    if (auto it = app.commands.find("update_install"); it != app.commands.end())
      it->second(app, CommandCall{"", "update_install", nlohmann::json::object(),
                                  [&app, &desktop = desk.desktop](const std::string& reply) {
                                    // Parsing without exceptions turns bad text into a discarded
                                    // value, which is not an object and so ends here, as does a
                                    // reply without an err text.
                                    const auto r = nlohmann::json::parse(reply, nullptr, false);
                                    if (!r.is_object() || !r.contains("err") || !r["err"].is_string()) return;
                                    desktop.notify(tr(app_lang(app, desktop), "update_failed"),
                                                   r["err"].get<std::string>());
                                  }});
  }
  rebuild_tray_menu(app, desk.tray, desk.desktop);
}

}  // namespace vm
