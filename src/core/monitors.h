#pragma once
// Naming the connected monitors: a key that survives rearrangement (used in the settings) and a label
// that follows the sorted position (used in window labels).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/monitor_source.h"

namespace vm {

struct MonitorInfo {
  std::string key;             // base name, or base name + "#n" for the n-th monitor of that name
  std::string label;           // "m" + position in the sorted list
  std::string name;            // trimmed display name, or "<w>x<h>" when it has none
  std::int32_t x = 0, y = 0;   // physical top-left
  std::uint32_t w = 0, h = 0;  // physical size
  double scale = 1.0;
  bool primary = false;
  bool operator==(const MonitorInfo&) const = default;
};

// Sorts by x then y (stable), converts to physical pixels and names each monitor.
[[nodiscard]] std::vector<MonitorInfo> make_monitor_list(const std::vector<ShellMonitor>& platform);
// The monitors as the shell reports them now; empty when the query fails. Never cached.
[[nodiscard]] std::vector<MonitorInfo> list_monitors(MonitorSource& source);

// The key of the monitor named by the part of `label` after its first "-", or none.
[[nodiscard]] std::optional<std::string> monitor_of_label(const std::vector<MonitorInfo>& monitors,
                                                          std::string_view label);
[[nodiscard]] std::optional<std::string> monitor_of_label(MonitorSource& source, std::string_view label);

// A window's role: its label up to the first "-", or the whole label.
[[nodiscard]] std::string role_of_label(std::string_view label);

// The JSON object sent to pages (keys in byte order).
[[nodiscard]] nlohmann::json monitor_to_value(const MonitorInfo& m);

}  // namespace vm
