// One pass of the tick: the common pass (nothing counted is due) and the average over a full
// 240-pass cycle (full-screen check, monitor watch, keep-awake, settings write), against a shell that
// answers at once, so the figures are the core's own work.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/alarms.h"
#include "app/tick.h"
#include "core/app.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "quiet_shell.h"
#include "tray/tray_title.h"

namespace vm {
namespace {

class SteppingClock final : public Clock {
 public:
  std::int64_t now_ms() const override { return ms_ += 250; }

 private:
  mutable std::int64_t ms_ = 1'800'000'000'000;
};

Settings busy_settings() {
  Settings s;
  s.layout.monitors["DP-1"].mode = "clock";
  for (int i = 0; i < 20; ++i) {
    Alarm a;
    a.id = static_cast<std::uint64_t>(i);
    a.h = static_cast<std::uint32_t>(i % 24);
    a.label = "alarm " + std::to_string(i);
    s.alarms.push_back(a);
  }
  return s;
}

class FixedClock final : public Clock {
 public:
  std::int64_t now_ms() const override { return 1'800'000'000'000; }
};

// A pass in which nothing counted or timed is due: the phase check alone (3 of 4 passes look like this).
void BM_TickPassCommon(benchmark::State& state) {
  QuietShell shell{{QuietShell::monitor("DP-1", 0, 1, true)}, {"main", "clock-m0"}};
  FixedClock clock;
  App app(clock, "/nonexistent/velmora-bench", busy_settings(), Account{});
  const Contracts desk = shell.contracts();
  TickState st;
  st.last_second = clock.now_ms() / 1000;
  st.last_minute = clock.now_ms() / 60000;
  for (auto _ : state) {
    st.passes = 0;  // 1 after the pass: no counted step
    tick_pass(app, desk, st);
  }
}
BENCHMARK(BM_TickPassCommon);

// The once-a-second work: tray title, ring expiry, idle time and the saver decision.
void BM_TickPassNewSecond(benchmark::State& state) {
  QuietShell shell{{QuietShell::monitor("DP-1", 0, 1, true)}, {"main", "clock-m0"}};
  FixedClock clock;
  App app(clock, "/nonexistent/velmora-bench", busy_settings(), Account{});
  const Contracts desk = shell.contracts();
  TickState st;
  st.last_minute = clock.now_ms() / 60000;
  for (auto _ : state) {
    st.passes = 0;
    st.last_second = -1;
    tick_pass(app, desk, st);
  }
}
BENCHMARK(BM_TickPassNewSecond);

void BM_TickPassAveragedOverACycle(benchmark::State& state) {
  QuietShell shell{{QuietShell::monitor("DP-1", 0, 1, true)}, {"main", "clock-m0"}};
  SteppingClock clock;
  const auto dir = std::filesystem::temp_directory_path() / ("vm-tick-bench-" + std::to_string(::getpid()));
  App app(clock, dir, busy_settings(), Account{});
  const Contracts desk = shell.contracts();
  TickState st;
  for (auto _ : state) {
    for (int i = 0; i < 240; ++i) tick_pass(app, desk, st);
    st.last_written.clear();  // every cycle pays for its settings write
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 240);  // passes per second
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TickPassAveragedOverACycle)->Unit(benchmark::kMillisecond);

void BM_AlarmCheck20(benchmark::State& state) {
  const Settings s = busy_settings();
  for (auto _ : state) {
    auto alarms = s.alarms;
    benchmark::DoNotOptimize(check_alarms(alarms, 12, 30, 3));
  }
}
BENCHMARK(BM_AlarmCheck20);

void BM_TrayTitle(benchmark::State& state) {
  RunningTimer t{.kind = "pomo",
                 .phase = "work",
                 .round = 1,
                 .end = 1'800'000'900'000,
                 .left = 0,
                 .total = 0,
                 .paused = false};
  std::optional<RunningTimer> timer = t;
  std::int64_t now = 1'800'000'000'000;
  for (auto _ : state) benchmark::DoNotOptimize(tray_title_text(timer, now += 250, true));
}
BENCHMARK(BM_TrayTitle);

}  // namespace
}  // namespace vm
