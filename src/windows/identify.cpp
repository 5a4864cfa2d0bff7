#include "windows/identify.h"

#include "core/app.h"
#include "platform/window_labels.h"

namespace vm {

std::string ident_url(std::size_t n, const std::string& monitor_name) {
  // Blanking these four keeps the name from ending the query value or adding keys of its own; the
  // page reads the rest as plain text.
  std::string name = monitor_name;
  for (char& c : name) {
    if (c == '&' || c == '?' || c == '#' || c == '%') c = ' ';
  }
  return "app/ident.html?n=" + std::to_string(n) + "&name=" + name;
}

WindowSpec ident_window_spec(std::size_t n, const MonitorInfo& m) {
  WindowSpec spec;
  spec.label = labels::on_monitor(labels::kIdent, m.label);
  spec.url = ident_url(n, m.name);
  spec.title = "Velmora";
  spec.role = labels::kIdent;
  spec.width = 360;
  spec.height = 220;
  const double s = m.scale;
  spec.x = m.x / s + (m.w / s - 360) / 2;
  spec.y = m.y / s + (m.h / s - 220) / 2;
  spec.decorated = false;
  spec.shadow = false;
  spec.resizable = false;
  spec.transparent = true;
  spec.always_on_top = true;
  spec.focused = false;
  spec.visible = true;
  spec.skip_taskbar = true;
  return spec;
}

void identify(App& app, Windows& windows, MonitorSource& monitor_source, std::chrono::milliseconds life) {
  const auto monitors = list_monitors(monitor_source);
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const WindowSpec spec = ident_window_spec(i + 1, monitors[i]);
    if (windows.window_exists(spec.label)) continue;  // still showing from an earlier press
    const auto id = windows.create_window(spec);
    if (!id) continue;
    // A stop ends the wait without closing: the windows go with the application.
    const bool closer = app.threads.spawn([&threads = app.threads, &windows, id = *id, life] {
      if (threads.sleep_for(life)) windows.close_window_instance(id);
    });
    // Without its closer the card would never go away: it is not shown at all.
    if (!closer) windows.close_window_instance(*id);
  }
}

}  // namespace vm
