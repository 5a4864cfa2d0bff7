// One pass of the tick: the common pass (nothing counted is due) and the average over a full
// 240-pass cycle (full-screen check, monitor watch, keep-awake, settings write), against a shell that
// answers at once, so the figures are the core's own work.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "lib/alarms.h"
#include "lib/app.h"
#include "lib/tick.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "tray/tray_title.h"

namespace vm {
namespace {

class QuietShell final : public Shell {
 public:
  std::optional<int> run_loop(ShellHandler&) override { return 0; }
  void request_exit(std::optional<int>) override {}
  void run_on_main_sync(const std::function<void()>& fn) override { fn(); }
  void post_to_main(std::function<void()> fn) override { fn(); }
  bool is_main_thread() const override { return true; }
  std::optional<WindowId> create_window(const WindowSpec& spec) override {
    labels_.push_back(spec.label);
    return labels_.size();
  }
  bool window_exists(const std::string& l) override { return std::find(labels_.begin(), labels_.end(), l) != labels_.end(); }
  std::optional<bool> is_visible(const std::string&) override { return true; }
  std::vector<std::string> window_labels() override { return labels_; }
  bool show(const std::string&) override { return true; }
  bool hide(const std::string&) override { return true; }
  bool focus(const std::string&) override { return true; }
  bool unminimize(const std::string&) override { return true; }
  bool close_window(const std::string&) override { return true; }
  bool close_window_instance(WindowId) override { return true; }
  bool set_position(const std::string&, std::int32_t, std::int32_t) override { return true; }
  std::optional<std::pair<std::int32_t, std::int32_t>> position(const std::string&) override { return std::pair{0, 0}; }
  bool set_size(const std::string&, std::uint32_t, std::uint32_t) override { return true; }
  std::optional<double> scale_factor(const std::string&) override { return 1.0; }
  bool set_fullscreen(const std::string&, bool) override { return true; }
  bool pin_to_desktop(const std::string&) override { return true; }
  bool set_always_on_top(const std::string&, bool) override { return true; }
  bool set_ignore_mouse(const std::string&, bool) override { return true; }
  bool load_url(const std::string&, const std::string&) override { return true; }
  bool emit_all(const std::string&, const std::string&) override { return true; }
  bool emit_to(const std::string&, const std::string&, const std::string&) override { return true; }
  std::optional<std::vector<ShellMonitor>> monitors() override {
    ShellMonitor m;
    m.name = "DP-1";
    m.width = 2560;
    m.height = 1440;
    m.primary = true;
    return std::vector<ShellMonitor>{m};
  }
  std::optional<std::string> create_tray(const TrayMenu&, const std::string&) override { return std::nullopt; }
  bool tray_exists() override { return true; }
  bool set_tray_menu(const TrayMenu&) override { return true; }
  bool set_tray_title(const std::optional<std::string>&) override { return true; }
  bool set_tray_tooltip(const std::string&) override { return true; }
  std::vector<std::optional<std::uint32_t>> register_hotkeys(const std::vector<std::string>& a) override {
    return std::vector<std::optional<std::uint32_t>>(a.size());
  }
  void unregister_all_hotkeys() override {}
  bool autostart_enable(const std::vector<std::string>&) override { return true; }
  bool autostart_disable() override { return true; }
  std::optional<bool> autostart_enabled() override { return false; }
  void notify(const std::string&, const std::string&) override {}
  bool open_url(const std::string&) override { return false; }
  std::optional<std::string> preferred_language() override { return "en-US"; }
  std::optional<double> idle_seconds() override { return 3.0; }
  void set_keep_awake(bool) override {}

 private:
  std::vector<std::string> labels_{"main", "clock-m0"};
};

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
  QuietShell shell;
  FixedClock clock;
  App app(shell, clock, "/nonexistent/velmora-bench", busy_settings(), Account{});
  TickState st;
  st.last_second = clock.now_ms() / 1000;
  st.last_minute = clock.now_ms() / 60000;
  for (auto _ : state) {
    st.passes = 0;  // 1 after the pass: no counted step
    tick_pass(app, st);
  }
}
BENCHMARK(BM_TickPassCommon);

// The once-a-second work: tray title, ring expiry, idle time and the saver decision.
void BM_TickPassNewSecond(benchmark::State& state) {
  QuietShell shell;
  FixedClock clock;
  App app(shell, clock, "/nonexistent/velmora-bench", busy_settings(), Account{});
  TickState st;
  st.last_minute = clock.now_ms() / 60000;
  for (auto _ : state) {
    st.passes = 0;
    st.last_second = -1;
    tick_pass(app, st);
  }
}
BENCHMARK(BM_TickPassNewSecond);

void BM_TickPassAveragedOverACycle(benchmark::State& state) {
  QuietShell shell;
  SteppingClock clock;
  const auto dir = std::filesystem::temp_directory_path() / ("vm-tick-bench-" + std::to_string(::getpid()));
  App app(shell, clock, dir, busy_settings(), Account{});
  TickState st;
  for (auto _ : state) {
    for (int i = 0; i < 240; ++i) tick_pass(app, st);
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
  RunningTimer t{.kind = "pomo", .phase = "work", .round = 1, .end = 1'800'000'900'000, .left = 0, .total = 0,
                 .paused = false};
  std::optional<RunningTimer> timer = t;
  std::int64_t now = 1'800'000'000'000;
  for (auto _ : state) benchmark::DoNotOptimize(tray_title_text(timer, now += 250, true));
}
BENCHMARK(BM_TrayTitle);

}  // namespace
}  // namespace vm
