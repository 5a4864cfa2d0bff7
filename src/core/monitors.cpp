/*
 * Turns the shell's monitor reports into a sorted, named list and finds a monitor again from a
 * window label. make_monitor_list converts to physical pixels, then sorts, then names, because
 * labels and "#n" suffixes depend on the sorted order. list_monitors feeds it a new query, and
 * monitor_of_label searches the result. Nothing is kept between calls, so a label fits only the
 * arrangement it was made from.
 */
#include "core/monitors.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/unicode_space.h"
#include "platform/window_labels.h"

namespace vm {

namespace {

// Rounds half away from zero and clamps to the range of T: 1707 at scale 1.5 is 2560.5 and gives
// 2561. The bounds are tested before the cast because casting an out-of-range double is undefined;
// NaN and infinity give 0.
template <class T>
T to_physical(double logical, double scale) {
  const double v = std::round(logical * scale);
  if (!std::isfinite(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

}  // namespace

std::vector<MonitorInfo> make_monitor_list(const std::vector<ShellMonitor>& platform) {
  struct Raw {
    std::optional<std::string> name;
    MonitorInfo m;
  };
  std::vector<Raw> raw;
  std::optional<std::pair<std::int32_t, std::int32_t>> primary_at;
  for (const auto& p : platform) {
    // A zero, negative or non-finite scale counts as 1.0, and that value is also the one reported
    // in the result.
    const double s = (std::isfinite(p.scale) && p.scale > 0) ? p.scale : 1.0;
    Raw r{p.name, {}};
    r.m.x = to_physical<std::int32_t>(p.x, s);
    r.m.y = to_physical<std::int32_t>(p.y, s);
    r.m.w = to_physical<std::uint32_t>(std::max(p.width, 0), s);
    r.m.h = to_physical<std::uint32_t>(std::max(p.height, 0), s);
    r.m.scale = s;
    // The first primary in the shell's order wins. Its position is kept instead of its index,
    // since the sort below moves entries.
    if (p.primary && !primary_at) primary_at = std::make_pair(r.m.x, r.m.y);
    raw.push_back(std::move(r));
  }
  // Stability keeps the shell's order for monitors at the same position, so their labels and "#n"
  // suffixes do not swap between calls with the same input.
  std::stable_sort(raw.begin(), raw.end(),
                   [](const Raw& a, const Raw& b) { return a.m.x != b.m.x ? a.m.x < b.m.x : a.m.y < b.m.y; });

  std::vector<MonitorInfo> out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    MonitorInfo m = raw[i].m;
    std::string base(trim_unicode_space(raw[i].name.value_or("")));
    if (base.empty()) {
      base = std::to_string(m.w) + "x" + std::to_string(m.h);
    } else {
      static constexpr std::string_view kPrefix = "\\\\.\\";
      while (base.compare(0, kPrefix.size(), kPrefix) == 0) base.erase(0, kPrefix.size());
    }
    // Counts earlier entries by name, not by key, so three monitors named "A" get the keys "A",
    // "A#2" and "A#3".
    const auto same =
        std::count_if(out.begin(), out.end(), [&](const MonitorInfo& o) { return o.name == base; });
    m.name = base;
    m.key = base;
    if (same > 0) m.key.append("#").append(std::to_string(same + 1));
    m.label = std::string("m").append(std::to_string(i));
    // Mirrored outputs share the primary's position and are all marked primary.
    m.primary = primary_at && m.x == primary_at->first && m.y == primary_at->second;
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<MonitorInfo> list_monitors(MonitorSource& source) {
  auto ms = source.monitors();
  if (!ms) return {};
  return make_monitor_list(*ms);
}

std::optional<std::string> monitor_of_label(const std::vector<MonitorInfo>& monitors,
                                            std::string_view label) {
  // Only the first dash splits: "clocks-m1" looks for "m1", and the rest must equal a label in
  // full.
  const auto dash = label.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view rest = label.substr(dash + 1);
  for (const auto& m : monitors) {
    if (m.label == rest) return m.key;
  }
  return std::nullopt;
}

std::optional<std::string> monitor_of_label(MonitorSource& source, std::string_view label) {
  // Checked before the query, so a label that cannot name a monitor costs no call to the shell.
  if (label.find('-') == std::string_view::npos) return std::nullopt;
  return monitor_of_label(list_monitors(source), label);
}

std::string role_of_label(std::string_view label) {
  return std::string(labels::role_of(label));
}

nlohmann::json monitor_to_value(const MonitorInfo& m) {
  return nlohmann::json{{"key", m.key}, {"label", m.label}, {"name", m.name},
                        {"x", m.x},     {"y", m.y},         {"w", m.w},
                        {"h", m.h},     {"scale", m.scale}, {"primary", m.primary}};
}

}  // namespace vm
