/*
 * Gathers one sample per pass and sends it as JSON. Counters come through the source, the two
 * meters turn them into rates, and the links decide whether to sample and where the result goes.
 * `begin` and `pass` run on the same thread, so the meters and the kept memory figure need no
 * lock.
 */
#include "sysinfo/sys_sampler.h"

#include <chrono>
#include <cmath>
#include <memory>

namespace vm {

using nlohmann::json;

namespace {

json rounded(std::optional<float> v) {
  if (!v || !std::isfinite(*v)) return nullptr;
  return static_cast<double>(std::round(*v));
}

std::int64_t mono_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

json sys_sample_to_value(const SysSample& s) {
  return json{{"t", "sys"},
              {"cpu", rounded(s.cpu)},
              {"mem", s.mem},
              {"memTotal", s.mem_total},
              {"rx", s.rx},
              {"tx", s.tx},
              {"temp", rounded(s.temp)},
              {"bat", rounded(s.bat)},
              {"charging", s.charging}};
}

void SysSampler::begin(std::int64_t mono_ms) {
  net_.prime(source_.network(), mono_ms);
}

bool SysSampler::pass(std::int64_t mono_ms) {
  const Widgets w = links_.widgets();
  // Returning before any read leaves the meters' baselines in place, so the first sample after a
  // pause averages over the whole pause.
  if (!w.sys || !links_.any_desk_window()) return false;
  SysSample s;
  s.cpu = cpu_.refresh(source_.cpu(), mono_ms);
  if (const auto m = source_.memory()) mem_ = *m;  // a failed reading keeps the previous figure
  s.mem = mem_.used;
  s.mem_total = mem_.total;
  const NetBytes rate = net_.refresh(source_.network(), mono_ms);
  s.rx = rate.rx;
  s.tx = rate.tx;
  // Sensors are read only when this widget is on; otherwise the temperature goes out as null.
  if (w.temp) s.temp = source_.temperature();
  const PowerState power = source_.power();
  s.bat = power.charge;
  s.charging = power.charging;
  links_.emit_desk(sys_sample_to_value(s));
  return true;
}

bool start_sys_sampler(BackgroundThreads& owner, SamplerLinks links, std::filesystem::path root) {
  auto source = std::make_shared<FileSysSource>(std::move(root));
  // Copied before `links` is moved into the sampler on the next line.
  const auto stopping = links.stopping;
  auto sampler = std::make_shared<SysSampler>(*source, std::move(links));
  // The sampler holds only a reference to the source, so the pass callback shares ownership of
  // both to keep the source alive.
  return start_sampler_thread(
      owner, std::chrono::seconds(2), stopping, [sampler] { sampler->begin(mono_ms()); },
      [sampler, source] { sampler->pass(mono_ms()); });
}

}  // namespace vm
