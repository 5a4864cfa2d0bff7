/*
 * Answers exit requests from the quitting flag in the runtime state, saves and releases keep-awake
 * when the loop ends, and brings the main window forward when the application is activated or
 * launched again.
 */
#include "app/run_events.h"

#include <algorithm>

#include "core/app.h"
#include "platform/keep_awake.h"
#include "windows/main_window.h"

namespace vm {

bool on_exit_requested(App& app, std::optional<int> code) {
  const bool quitting = app.rt.with([](const RtState& rt) { return rt.quitting; });
  return code.has_value() || quitting;
}

void on_exit(App& app, Desktop& desktop) {
  app.save();
  // Keep-awake must not outlive us.
  set_keep_awake(desktop, false);
}

void on_reopen(EventLoop& loop, Windows& windows) {
  show_main(loop, windows, true);
}

void on_second_instance(EventLoop& loop, Windows& windows, const std::vector<std::string>& args) {
  if (std::find(args.begin(), args.end(), "--autostart") != args.end()) return;
  show_main(loop, windows, true);
}

}  // namespace vm
