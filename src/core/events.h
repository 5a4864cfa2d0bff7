#pragma once
// The two events to the pages: "desk" to every window and "face" to each clock window.

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/app.h"
#include "core/monitors.h"
#include "platform/pages.h"
#include "platform/windows.h"

namespace vm {

[[nodiscard]] nlohmann::json timer_to_value(const RunningTimer& t);
[[nodiscard]] nlohmann::json ring_to_value(const Ring& r);
// The members of the running state that pages see (without `t`): clocks, fs, off, ringing, saver,
// timer, update.
[[nodiscard]] nlohmann::json rt_to_value(const RtState& rt);

// How one clock page should show itself.
struct FacePayload {
  bool off = false;
  bool dim = false;
  nlohmann::json widgets;
  bool show_widgets = true;
  std::string role;
  std::optional<double> opacity;  // none when not finite
};

// What every window's payload is computed from, copied one lock at a time.
struct FaceInputs {
  bool off = false;
  std::set<std::string> fs;
  bool dim_on = false;  // Fullscreen enabled with action "dim"
  Widgets widgets;
  double opacity = 1.0;
};

[[nodiscard]] FaceInputs face_inputs(const App& app);
// `monitor_key` is the key of the window's monitor, when known.
[[nodiscard]] FacePayload make_face_payload(std::string_view label, const FaceInputs& in,
                                            const std::optional<std::string>& monitor_key);
[[nodiscard]] nlohmann::json face_payload_to_value(const FacePayload& p);

// Where the events to the pages go: the pages themselves, the open windows (each clock window has a
// "face" of its own) and the monitors (whether a window's monitor shows a full-screen application).
struct PageTargets {
  PageEvents& pages;
  Windows& windows;
  MonitorSource& monitors;
};

// Sends "desk" with `payload` to every window; a failure is ignored.
void emit_desk(PageEvents& pages, const nlohmann::json& payload);
// Sends the "state" desk event, then each window's "face".
void emit_state(const App& app, const PageTargets& to);
// Sends one "face" event to every window but "main".
void emit_face(const App& app, const PageTargets& to);

}  // namespace vm
