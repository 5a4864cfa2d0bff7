// One pass of the system sampler over this machine's /proc and /sys, with every figure asked for.
#include <benchmark/benchmark.h>

#include "sysinfo/sys_sampler.h"

namespace {

void BM_SysSamplerPass(benchmark::State& state) {
  vm::Widgets w;
  w.sys = w.temp = true;
  std::size_t bytes = 0;
  vm::SamplerLinks links{[&] { return w; }, [] { return true; },
                         [&](const nlohmann::json& p) { bytes += p.size(); }, nullptr};
  vm::FileSysSource source("/");
  vm::SysSampler sampler(source, links);
  std::int64_t t = 0;
  sampler.begin(t);
  for (auto _ : state) {
    t += 2000;
    benchmark::DoNotOptimize(sampler.pass(t));
  }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_SysSamplerPass)->Unit(benchmark::kMicrosecond);

}  // namespace
