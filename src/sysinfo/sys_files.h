// Readers of the Linux system counters: /proc/stat, /proc/meminfo, /proc/net/dev, the power supplies,
// hwmon chips and thermal zones. Every reader takes the root directory it reads under ("/" on a real
// system, a fixture tree in tests). A missing, unreadable, oversized or garbled file gives no figure;
// nothing here throws or waits on anything but a regular file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vm {

// Busy and idle ticks of one core since boot.
struct CoreTicks {
  std::uint64_t busy = 0;
  std::uint64_t idle = 0;
};
// Keyed by the core number of its "cpuN" line, since cores can come and go.
using CpuTicks = std::map<unsigned, CoreTicks>;

struct MemFigures {
  std::uint64_t used = 0;   // bytes
  std::uint64_t total = 0;  // bytes
};

struct NetBytes {
  std::uint64_t rx = 0;
  std::uint64_t tx = 0;
};
using NetCounters = std::map<std::string, NetBytes>;

struct PowerState {
  std::optional<float> charge;  // percent of full, 0..100; none without a system battery
  bool charging = false;        // charging, or full, on external power
};

// The whole of a small regular file; none when it is missing, not a regular file or larger than
// `cap` bytes (proc files report size 0, so the cap is checked while reading).
[[nodiscard]] std::optional<std::string> read_small_file(const std::filesystem::path& path,
                                                         std::size_t cap = 1 << 20);

// Parsers of the file texts; none when the text is not in the expected form.
[[nodiscard]] std::optional<CpuTicks> parse_proc_stat(std::string_view text);
[[nodiscard]] std::optional<MemFigures> parse_meminfo(std::string_view text);
[[nodiscard]] std::optional<NetCounters> parse_net_dev(std::string_view text);

// Readers under a root directory.
[[nodiscard]] std::optional<CpuTicks> read_cpu_ticks(const std::filesystem::path& root);
[[nodiscard]] std::optional<MemFigures> read_memory(const std::filesystem::path& root);
[[nodiscard]] std::optional<NetCounters> read_net_counters(const std::filesystem::path& root);
// The first system battery in name order (device batteries such as a mouse's are skipped) and
// whether external power is connected.
[[nodiscard]] PowerState read_power(const std::filesystem::path& root);
// The hottest processor, graphics or battery sensor above 0 degrees Celsius; none without one.
[[nodiscard]] std::optional<float> read_hottest_sensor(const std::filesystem::path& root);

}  // namespace vm
