// The system sampler: every 2 s, while the system widgets are on and a desk window exists, the
// processor load, memory, network rates, temperature and battery go to every page as the "sys" desk
// event.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "sysinfo/sampler.h"
#include "sysinfo/sys_files.h"
#include "sysinfo/sys_meters.h"

namespace vm {

// Where the counters come from: the files under a root directory, or a test's own source.
class SysSource {
 public:
  virtual ~SysSource() = default;
  virtual std::optional<CpuTicks> cpu() = 0;
  virtual std::optional<MemFigures> memory() = 0;
  virtual std::optional<NetCounters> network() = 0;
  virtual std::optional<float> temperature() = 0;
  virtual PowerState power() = 0;
};

class FileSysSource : public SysSource {
 public:
  explicit FileSysSource(std::filesystem::path root) : root_(std::move(root)) {}
  std::optional<CpuTicks> cpu() override { return read_cpu_ticks(root_); }
  std::optional<MemFigures> memory() override { return read_memory(root_); }
  std::optional<NetCounters> network() override { return read_net_counters(root_); }
  std::optional<float> temperature() override { return read_hottest_sensor(root_); }
  PowerState power() override { return read_power(root_); }

 private:
  std::filesystem::path root_;
};

struct SysSample {
  std::optional<float> cpu;  // percent; NaN or none go out as null
  std::uint64_t mem = 0;
  std::uint64_t mem_total = 0;
  std::uint64_t rx = 0;  // bytes per second
  std::uint64_t tx = 0;
  std::optional<float> temp;  // degrees Celsius
  std::optional<float> bat;   // percent
  bool charging = false;
};

// The "sys" payload: keys bat, charging, cpu, mem, memTotal, rx, t, temp, tx; cpu, temp and bat
// rounded half away from zero and sent as floating-point numbers (12.0), null when not finite.
[[nodiscard]] nlohmann::json sys_sample_to_value(const SysSample& s);

class SysSampler {
 public:
  SysSampler(SysSource& source, SamplerLinks links) : source_(source), links_(std::move(links)) {}

  // At thread start: the first network reading, so the first sample has a baseline.
  void begin(std::int64_t mono_ms);
  // One sample at a monotonic time: nothing is read or sent unless the widget `sys` is on and a desk
  // window exists. Answers whether a sample was sent.
  bool pass(std::int64_t mono_ms);

 private:
  SysSource& source_;
  SamplerLinks links_;
  CpuMeter cpu_;
  NetMeter net_;
  MemFigures mem_;
};

// Starts the sampler thread reading the counters under `root`. False when no thread could start.
[[nodiscard]] bool start_sys_sampler(BackgroundThreads& owner, SamplerLinks links,
                                     std::filesystem::path root = "/");

}  // namespace vm
