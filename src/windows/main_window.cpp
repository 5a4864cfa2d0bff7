#include "windows/main_window.h"

#include "core/app.h"
#include "platform/window_labels.h"

namespace vm {

namespace {
const std::string kLabel{labels::kMain};
}

WindowSpec main_window_spec(bool visible) {
  WindowSpec spec;
  spec.label = kLabel;
  spec.url = "app/index.html";
  spec.title = "Velmora";
  spec.role = labels::kMain;
  spec.width = 1280;
  spec.height = 720;
  spec.min_width = 960;
  spec.min_height = 600;
  spec.overlay_titlebar = true;
  spec.centered = true;
  spec.visible = visible;
  return spec;
}

void show_main(EventLoop& loop, Windows& windows, bool show) {
  loop.run_on_main_sync([&] {
    if (windows.window_exists(kLabel)) {
      if (!show) return;
      // Each step is tried even when the one before failed.
      windows.unminimize(kLabel);
      windows.show(kLabel);
      windows.focus(kLabel);
      return;
    }
    // A failed creation is not reported; the next call tries again. The close handler is attached by
    // label: the shell routes close requests of "main" to on_main_window_event.
    windows.create_window(main_window_spec(show));
  });
}

bool on_main_window_event(App& app, EventLoop& loop, Windows& windows) {
  const bool to_tray = app.settings.with([](const Settings& s) { return s.general.close_to_tray; });
  if (to_tray) {
    const bool quitting = app.rt.with([](const RtState& rt) { return rt.quitting; });
    if (!quitting) {
      windows.hide(kLabel);
      return false;
    }
  }
  app.rt.with([](RtState& rt) { rt.quitting = true; });
  loop.request_exit(0);
  return true;
}

}  // namespace vm
