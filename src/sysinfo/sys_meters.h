// The figures that come from two readings of a counter: processor usage and network rates. Each
// meter keeps the previous reading between samples.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sysinfo/sys_files.h"

namespace vm {

class CpuMeter {
 public:
  // The mean usage of the cores in percent: the first time over the ticks since boot, later over
  // the ticks since the previous reading. Within 200 ms of the last computation the previous figure
  // stays. NaN when the reading lists no core; none when the reading failed.
  std::optional<float> refresh(const std::optional<CpuTicks>& now, std::int64_t mono_ms);

 private:
  CpuTicks previous_;
  bool primed_ = false;
  std::int64_t last_ms_ = 0;
  std::optional<float> mean_;
};

class NetMeter {
 public:
  // The first reading, taken when the sampler starts; nothing is dropped.
  void prime(const std::optional<NetCounters>& now, std::int64_t mono_ms);
  // Bytes per second over all interfaces since the previous reading, by the real time elapsed. A new
  // interface contributes 0 on its first reading, a counter that went down 0, and interfaces missing
  // from the reading are dropped. A failed reading keeps the previous rates.
  NetBytes refresh(const std::optional<NetCounters>& now, std::int64_t mono_ms);

 private:
  struct Iface {
    NetBytes latest, previous;
  };
  void take(const NetCounters& now, bool remove);
  std::map<std::string, Iface> ifaces_;
  std::optional<std::int64_t> last_ms_;
  NetBytes rate_;
};

}  // namespace vm
