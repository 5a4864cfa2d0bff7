/*
 * Turns the mini settings into a window: sync_mini_window closes it when they are off, updates it
 * in place when it is open, and otherwise creates it, places it and then shows it. The address
 * recorded in window_urls decides whether an open window is loaded again. on_mini_moved and
 * on_mini_resized write the geometry back to the settings, where mini_position and mini_size read
 * it at the next creation; a sync does not move or resize an open window.
 */
#include "wins/mini_window.h"

#include <cmath>
#include <limits>

#include "core/app.h"
#include "core/face_url.h"
#include "core/texts.h"
#include "wins/desk_windows.h"

namespace vm {

namespace {

constexpr const char* kLabel = "mini";

// The right and bottom edges are outside, so a point on the border of two adjacent monitors
// belongs to one: with x 0 and w 1920, 1919 is inside and 1920 is not.
bool contains(const MonitorInfo& m, std::int64_t px, std::int64_t py) {
  return m.x <= px && px < std::int64_t{m.x} + m.w && m.y <= py && py < std::int64_t{m.y} + m.h;
}

}  // namespace

// Casting NaN or an out-of-range double to an integer is undefined, so both are handled first; the
// rest is cut toward zero, -1.9 to -1.
std::int32_t trunc_i32(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

std::uint32_t trunc_u32(double v) {
  if (std::isnan(v) || v <= 0) return 0;
  if (v >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(v);
}

std::pair<std::uint32_t, std::uint32_t> mini_size(const Mini& mini) {
  return {mini.w.value_or(340), mini.h.value_or(130)};
}

// A saved position counts only while its corner lies on a listed monitor. Otherwise the window
// goes to the lower right, with margins and size scaled: 340x130 at scale 2 on a 3840x2160 monitor
// at 0,0 gives 3840-64-680 = 3096 and 2160-260-160 = 1740.
std::pair<std::int32_t, std::int32_t> mini_position(const Mini& mini, double W, double H,
                                                    const std::vector<MonitorInfo>& monitors) {
  if (mini.x && mini.y) {
    for (const auto& m : monitors) {
      if (contains(m, *mini.x, *mini.y)) return {*mini.x, *mini.y};
    }
  }
  const MonitorInfo* pick = nullptr;
  for (const auto& m : monitors) {
    if (m.primary) {
      pick = &m;
      break;
    }
  }
  if (!pick && !monitors.empty()) pick = &monitors.front();
  if (!pick) return {100, 100};
  const double s = pick->scale;
  // Sums in 64 bits, then saturated: a monitor at the far edge of the coordinate space must not wrap.
  const std::int64_t x = std::int64_t{pick->x} + pick->w - trunc_i32(32 * s) - trunc_i32(W * s);
  const std::int64_t y = std::int64_t{pick->y} + pick->h - trunc_i32(H * s) - trunc_i32(80 * s);
  return {trunc_i32(static_cast<double>(x)), trunc_i32(static_cast<double>(y))};
}

WindowSpec mini_window_spec(const Mini& mini, const std::string& url) {
  const auto [w, h] = mini_size(mini);
  WindowSpec spec;
  spec.label = kLabel;
  spec.url = url;
  spec.title = "Velmora mini";
  spec.role = "mini";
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

void sync_mini_window(App& app) {
  const Settings s = app.settings_copy();
  const std::string lang = app_lang(app);
  Shell& sh = app.shell;
  if (!s.mini.on) {
    sh.run_on_main_sync([&] { close_window(app, kLabel); });
    return;
  }
  const std::string url = face_url(s.mini.same ? s.look : s.mini.look, "mini", lang);

  sh.run_on_main_sync([&] {
    if (sh.window_exists(kLabel)) {
      const bool same = app.rt.with([&](const RtState& rt) {
        auto it = rt.window_urls.find(kLabel);
        return it != rt.window_urls.end() && it->second == url;
      });
      if (!same) {
        sh.load_url(kLabel, url);
        app.rt.with([&](RtState& rt) { rt.window_urls[kLabel] = url; });
      }
      sh.set_ignore_mouse(kLabel, s.mini.click_through);
      const auto fs = app.rt.with([](const RtState& rt) { return rt.fs; });
      if (const auto pos = sh.position(kLabel)) {
        for (const auto& m : list_monitors(app)) {
          // A point 20 pixels inside the corner picks the monitor, so a window at x -5 still
          // counts as on the one starting at 0.
          if (!contains(m, std::int64_t{pos->first} + 20, std::int64_t{pos->second} + 20)) continue;
          if (s.fullscreen.enabled && fs.count(m.key)) {
            sh.hide(kLabel);
            return;
          }
          break;
        }
      }
      if (sh.is_visible(kLabel) != true) sh.show(kLabel);
      return;
    }
    const WindowSpec spec = mini_window_spec(s.mini, url);
    if (!sh.create_window(spec)) return;
    app.rt.with([&](RtState& rt) { rt.window_urls[kLabel] = url; });
    const auto [x, y] = mini_position(s.mini, spec.width, spec.height, list_monitors(app));
    sh.set_position(kLabel, x, y);
    sh.set_ignore_mouse(kLabel, s.mini.click_through);
    sh.show(kLabel);
  });
}

void on_mini_moved(App& app, std::int32_t x, std::int32_t y) {
  app.settings.with([&](Settings& s) {
    s.mini.x = x;
    s.mini.y = y;
  });
}

void on_mini_resized(App& app, std::uint32_t width, std::uint32_t height) {
  if (!app.shell.window_exists(kLabel)) return;
  double scale = app.shell.scale_factor(kLabel).value_or(1.0);
  // The negated comparison also catches NaN; a bad scale would spoil the saved size.
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
  app.settings.with([&](Settings& s) {
    s.mini.w = trunc_u32(width / scale);
    s.mini.h = trunc_u32(height / scale);
  });
}

}  // namespace vm
