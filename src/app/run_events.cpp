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

void on_exit(App& app) {
  app.save();
  // Keep-awake must not outlive us.
  set_keep_awake(app.desktop, false);
}

void on_reopen(App& app) {
  show_main(app.loop, app.windows, true);
}

void on_second_instance(App& app, const std::vector<std::string>& args) {
  if (std::find(args.begin(), args.end(), "--autostart") != args.end()) return;
  show_main(app.loop, app.windows, true);
}

}  // namespace vm
