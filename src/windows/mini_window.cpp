/*
 * Creates and places the single mini window, keeps it in line with the settings, and writes its
 * moves and resizes back to them. `sync_mini_window` closes the window when it is switched off,
 * refreshes address, click-through and visibility when it is open, and otherwise computes a size
 * and a place and creates it. Positions are physical pixels and sizes are logical, so the scale
 * factor comes in wherever the two meet. `on_mini_moved` and `on_mini_resized` store the values
 * that the next creation starts from; an open window is not moved or resized by a sync.
 */
#include "windows/mini_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app.h"
#include "core/face_url.h"
#include "core/texts.h"
#include "platform/window_labels.h"
#include "windows/desk_windows.h"
#include "windows/page_address.h"

namespace vm {

namespace {

const std::string kLabel{labels::kMini};

// Right and bottom edges are exclusive: a monitor at x 0 with width 1920 holds 1919 but not 1920,
// which belongs to a neighbour starting there. The sums are 64-bit so that x + w cannot overflow.
bool contains(const MonitorInfo& m, std::int64_t px, std::int64_t py) {
  return m.x <= px && px < std::int64_t{m.x} + m.w && m.y <= py && py < std::int64_t{m.y} + m.h;
}

}  // namespace

std::int32_t trunc_i32(double v) {
  // NaN fails every comparison below and would reach the cast, which is undefined for it. The
  // limits are tested before the cast for the same reason.
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

std::uint32_t trunc_u32(double v) {
  if (std::isnan(v) || v <= 0) return 0;
  if (v >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(v);
}

namespace {

// The monitor that holds the stored place, when both coordinates are stored and one does.
const MonitorInfo* monitor_at_stored_place(const Mini& mini, const std::vector<MonitorInfo>& monitors) {
  // One coordinate alone counts as no stored place.
  if (!mini.x || !mini.y) return nullptr;
  for (const auto& m : monitors) {
    if (contains(m, *mini.x, *mini.y)) return &m;
  }
  return nullptr;
}

const MonitorInfo* primary_or_first(const std::vector<MonitorInfo>& monitors) {
  for (const auto& m : monitors) {
    if (m.primary) return &m;
  }
  return monitors.empty() ? nullptr : &monitors.front();
}

}  // namespace

// The result points into `monitors`, so that vector must outlive it unchanged. Null comes back
// only when the list is empty.
const MonitorInfo* mini_monitor(const Mini& mini, const std::vector<MonitorInfo>& monitors) {
  if (const MonitorInfo* m = monitor_at_stored_place(mini, monitors)) return m;
  return primary_or_first(monitors);
}

std::pair<std::uint32_t, std::uint32_t> mini_size(const Mini& mini, const MonitorInfo* monitor) {
  std::uint32_t w = mini.w.value_or(340), h = mini.h.value_or(130);
  if (monitor) {
    // A zero, negative or non-finite scale is taken as 1, which keeps the divisions below finite.
    const double s = monitor->scale > 0 && std::isfinite(monitor->scale) ? monitor->scale : 1.0;
    // At least 1, so a tiny monitor never gives a width of 0. On one 800 wide at scale 3 the limit
    // is 266, and the default 340 is cut to that.
    w = std::min(w, std::max<std::uint32_t>(1, trunc_u32(monitor->w / s)));
    h = std::min(h, std::max<std::uint32_t>(1, trunc_u32(monitor->h / s)));
  }
  return {w, h};
}

std::pair<std::int32_t, std::int32_t> mini_position(const Mini& mini, double W, double H,
                                                    const std::vector<MonitorInfo>& monitors) {
  // Only the top-left corner was tested, so a window put back here may still reach past the
  // monitor's edge.
  if (monitor_at_stored_place(mini, monitors)) return {*mini.x, *mini.y};
  const MonitorInfo* pick = primary_or_first(monitors);
  if (!pick) return {100, 100};
  // Margins and size are logical and get scaled to pixels. On a 3840x2160 monitor at (0, 0) with
  // scale 2, a 340x130 window lands at x = 3840 - 64 - 680 = 3096 and y = 2160 - 260 - 160 = 1740.
  const double s = pick->scale;
  // Sums in 64 bits, then saturated: a monitor at the far edge of the coordinate space must not wrap.
  // A window as large as the monitor starts at its top-left corner rather than above or left of it.
  const std::int64_t x =
      std::max<std::int64_t>(pick->x, std::int64_t{pick->x} + pick->w - trunc_i32(32 * s) - trunc_i32(W * s));
  const std::int64_t y =
      std::max<std::int64_t>(pick->y, std::int64_t{pick->y} + pick->h - trunc_i32(H * s) - trunc_i32(80 * s));
  return {trunc_i32(static_cast<double>(x)), trunc_i32(static_cast<double>(y))};
}

WindowSpec mini_window_spec(const Mini& mini, const std::string& url,
                            std::pair<std::uint32_t, std::uint32_t> size) {
  const auto [w, h] = size;
  WindowSpec spec;
  spec.label = kLabel;
  spec.url = url;
  spec.title = "Velmora mini";
  spec.role = labels::kMini;
  spec.transparent = true;
  spec.decorated = false;
  spec.always_on_top = true;
  spec.shadow = false;
  spec.resizable = true;
  spec.focused = false;
  // Stays hidden until sync_mini_window has positioned it, so it does not appear elsewhere first.
  spec.visible = false;
  spec.min_width = 160;
  spec.min_height = 60;
  spec.width = w;
  spec.height = h;
  spec.ignore_mouse = mini.click_through;
  spec.skip_taskbar = true;
  return spec;
}

void sync_mini_window(App& app, EventLoop& loop, Windows& windows, MonitorSource& monitor_source,
                      Desktop& desktop) {
  const Settings s = app.settings_copy_but_monitors();
  const std::string lang = app_lang(app, desktop);
  if (!s.mini.on) {
    loop.run_on_main_sync([&] { close_window(app, windows, kLabel); });
    return;
  }
  const std::string url = face_url(s.mini.same ? s.look : s.mini.look, labels::kMini, lang);

  loop.run_on_main_sync([&] {
    if (windows.window_exists(kLabel)) {
      load_url_if_changed(app, windows, kLabel, url);
      windows.set_ignore_mouse(kLabel, s.mini.click_through);
      const auto fs = app.rt.with([](const RtState& rt) { return rt.fs; });
      if (const auto pos = windows.position(kLabel)) {
        for (const auto& m : list_monitors(monitor_source)) {
          // Probes a point 20 pixels inside the window, so one slightly over an edge still counts
          // for the monitor it mostly starts on: x = -5 gives 15, on a monitor that begins at 0.
          if (!contains(m, std::int64_t{pos->first} + 20, std::int64_t{pos->second} + 20)) continue;
          if (s.fullscreen.enabled && fs.count(m.key)) {
            windows.hide(kLabel);
            return;
          }
          // The first monitor holding the point decides; later ones are not asked.
          break;
        }
      }
      // Also reached when the position is unknown or on no monitor: in doubt the window is shown.
      if (windows.is_visible(kLabel) != true) windows.show(kLabel);
      return;
    }
    const auto monitors = list_monitors(monitor_source);
    // Size and position are worked out from the same monitor list, so both refer to the same
    // monitor.
    const WindowSpec spec = mini_window_spec(s.mini, url, mini_size(s.mini, mini_monitor(s.mini, monitors)));
    // Nothing has been recorded yet, so after a failure the next sync simply starts over.
    if (!windows.create_window(spec)) return;
    app.rt.with([&](RtState& rt) { rt.window_urls[kLabel] = url; });
    const auto [x, y] = mini_position(s.mini, spec.width, spec.height, monitors);
    windows.set_position(kLabel, x, y);
    windows.set_ignore_mouse(kLabel, s.mini.click_through);
    windows.show(kLabel);
  });
}

void on_mini_moved(App& app, std::int32_t x, std::int32_t y) {
  // Stored without a test against the monitors; a place that lies on none is passed over when the
  // next window is created.
  app.settings.with([&](Settings& s) {
    s.mini.x = x;
    s.mini.y = y;
  });
}

void on_mini_resized(App& app, Windows& windows, std::uint32_t width, std::uint32_t height) {
  // Without the window there is no scale to convert by, so the stored size is kept.
  if (!windows.window_exists(kLabel)) return;
  double scale = windows.scale_factor(kLabel).value_or(1.0);
  // Written as a negation so that NaN is caught along with zero and negative values.
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
  app.settings.with([&](Settings& s) {
    // Stored in logical units, as mini_size reads them: 680 pixels at scale 2 become 340. Storing
    // the pixels would make the window twice as wide when next created.
    s.mini.w = trunc_u32(width / scale);
    s.mini.h = trunc_u32(height / scale);
  });
}

}  // namespace vm
