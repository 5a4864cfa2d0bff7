/*
 * Builds the JSON for the running state and for each clock window's look, and sends it to the
 * pages. emit_state sends the state first and then calls emit_face, which gathers its inputs once
 * and turns them into a payload per window. Locks are held only while state is read, not while
 * events are sent.
 */
#include "core/events.h"

#include <cmath>

#include "base/json_emit.h"
#include "platform/window_labels.h"
#include "settings/settings_write.h"

namespace vm {

using nlohmann::json;

// Both end and left are sent whatever the timer is doing, so a reader must look at paused to know
// which one counts.
json timer_to_value(const RunningTimer& t) {
  return json{{"kind", t.kind}, {"phase", t.phase}, {"round", t.round},  {"end", t.end},
              {"left", t.left}, {"total", t.total}, {"paused", t.paused}};
}

json ring_to_value(const Ring& r) {
  return json{{"kind", r.kind}, {"label", r.label}, {"id", r.id}, {"since", r.since}};
}

json rt_to_value(const RtState& rt) {
  json v = json::object();
  v["clocks"] = rt.clocks;
  v["saver"] = rt.saver;
  v["off"] = rt.off;
  // Set before the loop so that an empty set is sent as [] and not as a missing member.
  v["fs"] = json::array();
  for (const auto& k : rt.fs) v["fs"].push_back(k);
  v["timer"] = rt.timer ? timer_to_value(*rt.timer) : json(nullptr);
  v["ringing"] = rt.ringing ? ring_to_value(*rt.ringing) : json(nullptr);
  v["update"] = rt.update ? json(*rt.update) : json(nullptr);
  return v;
}

FaceInputs face_inputs(const App& app) {
  FaceInputs in;
  // The rt lock is released before the settings lock is taken, so the two are never nested; the
  // halves may therefore come from slightly different moments.
  app.rt.with([&](const RtState& rt) {
    in.off = rt.off;
    in.fs = rt.fs;
  });
  app.settings.with([&](const Settings& s) {
    in.dim_on = s.fullscreen.enabled && s.fullscreen.action == "dim";
    in.widgets = s.widgets;
    in.opacity = s.mini.opacity;
  });
  return in;
}

FacePayload make_face_payload(std::string_view label, const FaceInputs& in,
                              const std::optional<std::string>& monitor_key) {
  FacePayload p;
  p.role = role_of_label(label);
  // The screen saver shows even while the schedule has the clocks off.
  p.off = in.off && p.role != labels::kSaver;
  p.dim = in.dim_on && monitor_key && in.fs.count(*monitor_key) > 0;
  p.widgets = widgets_to_value(in.widgets);
  p.show_widgets = in.widgets.scope == "all" || p.role != labels::kMini;
  if (std::isfinite(in.opacity)) p.opacity = in.opacity;
  return p;
}

json face_payload_to_value(const FacePayload& p) {
  return json{{"off", p.off},         {"dim", p.dim},
              {"widgets", p.widgets}, {"showWidgets", p.show_widgets},
              {"role", p.role},       {"opacity", p.opacity ? json(*p.opacity) : json(nullptr)}};
}

void emit_desk(PageEvents& pages, const json& payload) {
  pages.emit_all("desk", json_text(payload));
}

void emit_state(const App& app, const PageTargets& to) {
  // The lambda returns a value of its own, so the lock is already released when the payload is
  // extended and sent.
  json payload = app.rt.with([](const RtState& rt) { return rt_to_value(rt); });
  payload["t"] = "state";
  emit_desk(to.pages, payload);
  emit_face(app, to);
}

void emit_face(const App& app, const PageTargets& to) {
  const FaceInputs in = face_inputs(app);
  // The monitor list is only needed to tell whether a window's monitor shows a full-screen app.
  std::vector<MonitorInfo> monitors;
  if (in.dim_on && !in.fs.empty()) monitors = list_monitors(to.monitors);
  for (const auto& label : to.windows.window_labels()) {
    if (label == labels::kMain) continue;
    // An empty list, whether skipped above or really empty, gives no key, and make_face_payload
    // then leaves dim false.
    const auto key = monitors.empty() ? std::nullopt : monitor_of_label(monitors, label);
    to.pages.emit_to(label, "face", json_text(face_payload_to_value(make_face_payload(label, in, key))));
  }
}

}  // namespace vm
