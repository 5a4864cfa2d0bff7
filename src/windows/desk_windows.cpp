/*
 * Keeps the per-monitor windows in step with the settings and the running state.
 * `sync_clock_windows` works out which clock and wallpaper windows should exist, has
 * `open_desk_window` create or adjust each one, and closes the rest by label prefix; `set_saver`
 * opens or closes the saver windows in the same way. The window steps run in main-thread jobs,
 * while each window's address and frame are recorded in `app.rt` under its label. The recorded
 * frame decides whether an existing window is moved, so opening writes it and `close_window` drops
 * it.
 */
#include "windows/desk_windows.h"

#include <algorithm>

#include "core/app.h"
#include "core/events.h"
#include "core/face_url.h"
#include "core/texts.h"
#include "platform/window_labels.h"
#include "windows/page_address.h"

namespace vm {

namespace {

WindowFrame frame_of(const MonitorInfo& m) {
  return WindowFrame{m.x, m.y, m.w, m.h};
}

// Takes the monitor's own pixels, unlike desk_window_spec, which divides them by the scale.
void fit_to_monitor(Windows& windows, const std::string& label, const MonitorInfo& m) {
  windows.set_position(label, m.x, m.y);
  windows.set_size(label, m.w, m.h);
}

}  // namespace

// The result is a list of its own, so a caller can close windows while walking through it.
std::vector<std::string> labels_with_prefix(Windows& windows, std::string_view prefix) {
  std::vector<std::string> out;
  for (auto& label : windows.window_labels()) {
    if (label.compare(0, prefix.size(), prefix) == 0) out.push_back(std::move(label));
  }
  return out;
}

void close_window(App& app, Windows& windows, const std::string& label) {
  if (windows.window_exists(label)) windows.close_window(label);
  // The mini window is closed through here too; it records no frame, and erasing an absent key
  // does nothing.
  app.rt.with([&](RtState& rt) {
    rt.window_urls.erase(label);
    rt.window_frames.erase(label);
  });
}

WindowSpec desk_window_spec(const std::string& label, const MonitorInfo& m, const std::string& url,
                            const std::string& role) {
  WindowSpec spec;
  spec.label = label;
  spec.url = url;
  spec.title = "Velmora";
  spec.role = role;
  // The spec is in logical units: a monitor 3840 wide at scale 2 gives 1920.
  spec.width = m.w / m.scale;
  spec.height = m.h / m.scale;
  spec.x = m.x / m.scale;
  spec.y = m.y / m.scale;
  spec.decorated = false;
  spec.resizable = false;
  spec.shadow = false;
  spec.transparent = false;
  // Created hidden; open_desk_window shows it once it has its final frame.
  spec.visible = false;
  spec.focused = role == labels::kSaver;
  spec.always_on_top = role == labels::kSaver;
  // The desktop type hint only takes effect before the window is realised, so it is part of creation.
  spec.desktop_level = role == labels::kWall;
  spec.ignore_mouse = role == labels::kWall;
  spec.skip_taskbar = true;
  return spec;
}

void open_desk_window(App& app, Windows& windows, const std::string& label, const MonitorInfo& m,
                      const std::string& url, const std::string& role) {
  if (windows.window_exists(label)) {
    load_url_if_changed(app, windows, label, url);
    const bool same_frame = app.rt.with([&](const RtState& rt) {
      const auto f = rt.window_frames.find(label);
      // A window without a recorded frame counts as moved and is fitted again.
      return f != rt.window_frames.end() && f->second == frame_of(m);
    });
    // A monitor that moved or changed size takes its window along, so no clock is left half off screen.
    if (!same_frame) {
      fit_to_monitor(windows, label, m);
      // Wallpaper windows are left out here as on creation, where they are pinned to the desktop
      // instead.
      if (role != labels::kWall) windows.set_fullscreen(label, true);
      app.rt.with([&](RtState& rt) { rt.window_frames[label] = frame_of(m); });
    }
    return;
  }
  if (!windows.create_window(desk_window_spec(label, m, url, role))) return;  // the next pass tries again
  app.rt.with([&](RtState& rt) {
    rt.window_urls[label] = url;
    rt.window_frames[label] = frame_of(m);
  });
  // The logical size may be a fraction, such as 2560 / 1.5 = 1706.67, so the exact pixel frame is
  // set before the window is shown.
  fit_to_monitor(windows, label, m);
  windows.show(label);
  if (role == labels::kWall) {
    windows.pin_to_desktop(label);
  } else {
    windows.set_fullscreen(label, true);
    if (role == labels::kSaver) windows.focus(label);
  }
}

void sync_clock_windows(App& app, EventLoop& loop, Desktop& desktop, const PageTargets& to) {
  Windows& windows = to.windows;
  const Settings s = app.settings_copy();
  // The job below works on copies taken here, so one pass sees one consistent choice of `clocks`
  // and `fs`; a later change waits for the next pass.
  const auto [clocks, fs] = app.rt.with([](const RtState& rt) { return std::make_pair(rt.clocks, rt.fs); });
  const std::string lang = app_lang(app, desktop);

  // One main-thread job, so two passes (tick and a command) never interleave their window steps.
  loop.run_on_main_sync([&, clocks = clocks, fs = fs] {
    const auto monitors = list_monitors(to.monitors);
    // Labels that may stay open. With `clocks` off it stays empty, and the loop at the end closes
    // every clock and wallpaper window.
    std::vector<std::string> wanted;
    if (clocks) {
      for (const auto& m : monitors) {
        auto it = s.layout.monitors.find(m.key);
        // A monitor without an entry is treated like one that is "off": its label is not wanted,
        // so a window left there is closed below.
        if (it == s.layout.monitors.end() || it->second.mode == "off") continue;
        const std::string role{it->second.mode == "wallpaper" ? labels::kWall : labels::kClock};
        // The role is part of the label. When a monitor changes from clock to wallpaper, a second
        // window opens under the new label and the old clock falls out of `wanted`.
        const std::string label = labels::on_monitor(role, m.label);
        const Look& look = it->second.same ? s.look : it->second.look;
        open_desk_window(app, windows, label, m, face_url(look, role, lang), role);
        wanted.push_back(label);
        // Creation may have failed, and then there is nothing to hide or show.
        if (!windows.window_exists(label)) continue;
        // Only clocks give way to a full-screen program; a wallpaper window on the same monitor
        // stays.
        if (s.fullscreen.enabled && s.fullscreen.action == "hide" && fs.count(m.key) &&
            role == labels::kClock) {
          windows.hide(label);
        } else if (windows.is_visible(label) != true) {
          // Brings back a clock hidden by an earlier pass once its monitor has left `fs`.
          windows.show(label);
        }
      }
    }
    // Just these two prefixes are collected, so saver windows are not closed by this pass.
    auto open = labels_with_prefix(windows, labels::prefix(labels::kClock));
    auto walls = labels_with_prefix(windows, labels::prefix(labels::kWall));
    open.insert(open.end(), walls.begin(), walls.end());
    for (const auto& label : open) {
      if (std::find(wanted.begin(), wanted.end(), label) == wanted.end()) close_window(app, windows, label);
    }
  });
  emit_state(app, to);
}

void set_saver(App& app, EventLoop& loop, Desktop& desktop, const PageTargets& to, bool on) {
  Windows& windows = to.windows;
  if (on) {
    const Settings s = app.settings_copy_but_monitors();
    const std::string lang = app_lang(app, desktop);
    // One look serves all monitors, so the address is built once, outside the loop.
    const Look& look = s.saver.same ? s.look : s.saver.look;
    const std::string url = face_url(look, labels::kSaver, lang);
    loop.run_on_main_sync([&] {
      for (const auto& m : list_monitors(to.monitors))
        open_desk_window(app, windows, labels::on_monitor(labels::kSaver, m.label), m, url,
                         std::string(labels::kSaver));
    });
  } else {
    loop.run_on_main_sync([&] {
      for (const auto& label : labels_with_prefix(windows, labels::prefix(labels::kSaver)))
        close_window(app, windows, label);
    });
  }
  // Set after the window job and before emit_state, so the state sent already carries the new
  // value.
  app.rt.with([&](RtState& rt) { rt.saver = on; });
  emit_state(app, to);
}

}  // namespace vm
