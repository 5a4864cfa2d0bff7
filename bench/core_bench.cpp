// How long the two answers that every page asks for take to build: get_all (main window) and
// face_hello (each clock page), over a desktop with three monitors and a full settings document.
#include <benchmark/benchmark.h>

#include "app/commands.h"
#include "base/json_emit.h"
#include "core/app.h"
#include "quiet_shell.h"

namespace {

using namespace vm;

Settings busy_settings() {
  Settings s = default_settings();
  for (const char* k : {"DP-1", "HDMI-1", "eDP-1"}) s.layout.monitors[k].mode = "clock";
  for (int i = 0; i < 20; ++i) {
    Alarm a;
    a.id = 1'700'000'000'000ull + i;
    a.label = "Alarm number " + std::to_string(i);
    s.alarms.push_back(a);
  }
  return s;
}

struct Fixture {
  QuietShell shell{{QuietShell::monitor("DP-1", 1920, 1, true), QuietShell::monitor("HDMI-1", 0, 1, false),
                    QuietShell::monitor("eDP-1", 3840, 2, false)}};
  SystemClock clock;
  App app{clock, "/nonexistent", busy_settings(), Account{"t", "me@example.com", "me"}};
  Fixture() {
    app.rt.with([](RtState& rt) { rt.timer = RunningTimer{"pomo", "work", 2, 1, 2, 3, false}; });
  }
};

void BM_GetAll(benchmark::State& state) {
  Fixture f;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = get_all_reply(f.app, f.shell, f.shell, f.shell);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GetAll);

void BM_FaceHello(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    const std::string text = reply_ok(face_hello_value(f.app, f.shell, f.shell, "clock-m1"));
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_FaceHello);

}  // namespace
