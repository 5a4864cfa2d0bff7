#pragma once
// The mini clock: one small transparent always-on-top window that remembers its place and size.

#include <cstdint>
#include <utility>
#include <vector>

#include "core/monitors.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/windows.h"
#include "settings/settings.h"

namespace vm {

struct App;

// Float to signed 32-bit by truncation toward zero, saturating, NaN as 0.
[[nodiscard]] std::int32_t trunc_i32(double v);
// Float to unsigned 32-bit by truncation, clamped to 0..4294967295, NaN as 0.
[[nodiscard]] std::uint32_t trunc_u32(double v);

// The monitor a new mini window lands on: the one that holds its stored place, else the primary (or
// first) monitor; none without monitors.
[[nodiscard]] const MonitorInfo* mini_monitor(const Mini& mini, const std::vector<MonitorInfo>& monitors);
// Logical inner size of a new mini window: the stored w/h, each falling back on 340/130, and neither
// larger than the logical size of `monitor` (when there is one).
[[nodiscard]] std::pair<std::uint32_t, std::uint32_t> mini_size(const Mini& mini, const MonitorInfo* monitor);
// Physical top-left of a new mini window of logical size W x H: the stored place when it lies on a
// monitor, else 32 logical px from the right and 80 from the bottom of the primary (or first) monitor
// but not beyond its top-left corner, else (100, 100).
[[nodiscard]] std::pair<std::int32_t, std::int32_t> mini_position(const Mini& mini, double W, double H,
                                                                  const std::vector<MonitorInfo>& monitors);
[[nodiscard]] WindowSpec mini_window_spec(const Mini& mini, const std::string& url,
                                          std::pair<std::uint32_t, std::uint32_t> size);

// Makes the mini window match the settings (create, reload, click-through, hide under a full-screen app).
void sync_mini_window(App& app, EventLoop& loop, Windows& windows, MonitorSource& monitor_source,
                      Desktop& desktop);
// The mini window moved (physical top-left) or was resized (physical inner size): remembered in the
// settings without stamping them as changed.
void on_mini_moved(App& app, std::int32_t x, std::int32_t y);
void on_mini_resized(App& app, Windows& windows, std::uint32_t width, std::uint32_t height);

}  // namespace vm
