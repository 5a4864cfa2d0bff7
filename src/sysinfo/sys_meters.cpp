/*
 * Turns growing counters into figures by subtracting the reading kept from last time. The caller
 * supplies the time: the processor meter uses it only to space its computations, the network meter
 * divides by it. A failed reading leaves the stored counters and their time alone, so the next
 * good one covers the whole gap.
 */
#include "sysinfo/sys_meters.h"

#include <cmath>
#include <limits>

namespace vm {

namespace {

// A counter that restarted gives 0 instead of wrapping to a huge difference.
std::uint64_t minus(std::uint64_t now, std::uint64_t before) {
  return now > before ? now - before : 0;
}

std::uint64_t per_second(unsigned __int128 bytes, std::int64_t elapsed_ms) {
  if (elapsed_ms <= 0) return 0;
  // 128 bits keep the multiplication from overflowing; 3000 bytes in 2000 ms give 1500.
  const unsigned __int128 rate = bytes * 1000 / static_cast<unsigned __int128>(elapsed_ms);
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  return rate > kMax ? kMax : static_cast<std::uint64_t>(rate);
}

}  // namespace

std::optional<float> CpuMeter::refresh(const std::optional<CpuTicks>& now, std::int64_t mono_ms) {
  if (primed_ && mono_ms - last_ms_ < 200) return mean_;
  if (!now) {
    mean_.reset();
    return mean_;
  }
  float sum = 0;
  for (const auto& [core, ticks] : *now) {
    CoreTicks base;
    // A core without an earlier reading keeps a zero base, so its usage covers all its ticks.
    if (const auto it = previous_.find(core); primed_ && it != previous_.end()) base = it->second;
    const auto busy = static_cast<float>(minus(ticks.busy, base.busy));
    const auto idle = static_cast<float>(minus(ticks.idle, base.idle));
    // No new ticks make this 0/0, a NaN, which adds 0 while the core still counts in the mean.
    // Busy 30 and idle 90 give 25.
    const float usage = busy / (busy + idle) * 100.0f;
    sum += std::isnan(usage) ? 0.0f : usage;
  }
  mean_ = now->empty() ? std::numeric_limits<float>::quiet_NaN() : sum / static_cast<float>(now->size());
  previous_ = *now;
  primed_ = true;
  last_ms_ = mono_ms;
  return mean_;
}

void NetMeter::take(const NetCounters& now, bool remove) {
  if (remove) std::erase_if(ifaces_, [&](const auto& kv) { return !now.contains(kv.first); });
  for (const auto& [name, bytes] : now) {
    // A new interface starts with equal readings, so its difference is 0.
    auto [it, added] = ifaces_.try_emplace(name, Iface{bytes, bytes});
    if (!added) it->second = Iface{bytes, it->second.latest};
  }
}

void NetMeter::prime(const std::optional<NetCounters>& now, std::int64_t mono_ms) {
  if (!now) return;
  take(*now, false);
  last_ms_ = mono_ms;
}

NetBytes NetMeter::refresh(const std::optional<NetCounters>& now, std::int64_t mono_ms) {
  if (!now) return rate_;
  take(*now, true);
  unsigned __int128 rx = 0, tx = 0;
  for (const auto& [name, i] : ifaces_) {
    rx += minus(i.latest.rx, i.previous.rx);
    tx += minus(i.latest.tx, i.previous.tx);
  }
  const std::int64_t elapsed = last_ms_ ? mono_ms - *last_ms_ : 0;
  rate_ = NetBytes{per_second(rx, elapsed), per_second(tx, elapsed)};
  last_ms_ = mono_ms;
  return rate_;
}

}  // namespace vm
