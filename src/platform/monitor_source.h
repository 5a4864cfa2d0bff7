#pragma once
// The connected monitors as the windowing layer reports them. Geometry is in logical pixels with the
// monitor's scale factor (physical = logical x scale). Queried on the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm {

// One connected monitor.
struct ShellMonitor {
  std::optional<std::string> name;  // output name (e.g. "HDMI-1"); none when the desktop gives none
  std::int32_t x = 0;               // logical top-left in the desktop coordinate space
  std::int32_t y = 0;
  std::int32_t width = 0;  // logical size
  std::int32_t height = 0;
  double scale = 1.0;    // physical pixels per logical pixel
  bool primary = false;  // at most one monitor is primary; none when unknown
};

class MonitorSource {
 public:
  virtual ~MonitorSource() = default;

  // Connected monitors in the windowing layer's order; none when the query failed.
  virtual std::optional<std::vector<ShellMonitor>> monitors() = 0;
};

}  // namespace vm
