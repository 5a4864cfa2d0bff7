// How long the two answers that every page asks for take to build: get_all (main window) and
// face_hello (each clock page), over a desktop with three monitors and a full settings document.
#include <benchmark/benchmark.h>

#include "lib/app.h"
#include "lib/commands.h"
#include "settings/json_emit.h"

namespace {

using namespace vm;

// A desktop that answers at once and does nothing.
class StillShell final : public Shell {
 public:
  std::optional<int> run_loop(ShellHandler&) override { return 0; }
  void request_exit(std::optional<int>) override {}
  void run_on_main_sync(const std::function<void()>& fn) override { fn(); }
  void post_to_main(std::function<void()> fn) override { fn(); }
  bool is_main_thread() const override { return true; }
  std::optional<WindowId> create_window(const WindowSpec&) override { return std::nullopt; }
  bool window_exists(const std::string&) override { return false; }
  std::optional<bool> is_visible(const std::string&) override { return std::nullopt; }
  std::vector<std::string> window_labels() override { return {}; }
  bool show(const std::string&) override { return false; }
  bool hide(const std::string&) override { return false; }
  bool focus(const std::string&) override { return false; }
  bool unminimize(const std::string&) override { return false; }
  bool close_window(const std::string&) override { return false; }
  bool close_window_instance(WindowId) override { return false; }
  bool set_position(const std::string&, std::int32_t, std::int32_t) override { return false; }
  std::optional<std::pair<std::int32_t, std::int32_t>> position(const std::string&) override { return std::nullopt; }
  bool set_size(const std::string&, std::uint32_t, std::uint32_t) override { return false; }
  std::optional<double> scale_factor(const std::string&) override { return std::nullopt; }
  bool set_fullscreen(const std::string&, bool) override { return false; }
  bool pin_to_desktop(const std::string&) override { return false; }
  bool set_always_on_top(const std::string&, bool) override { return false; }
  bool set_ignore_mouse(const std::string&, bool) override { return false; }
  bool load_url(const std::string&, const std::string&) override { return false; }
  bool emit_all(const std::string&, const std::string&) override { return true; }
  bool emit_to(const std::string&, const std::string&, const std::string&) override { return true; }
  std::optional<std::vector<ShellMonitor>> monitors() override {
    auto m = [](const char* name, int x, double scale, bool primary) {
      ShellMonitor s;
      s.name = name;
      s.x = x;
      s.width = 1920;
      s.height = 1080;
      s.scale = scale;
      s.primary = primary;
      return s;
    };
    return std::vector<ShellMonitor>{m("DP-1", 1920, 1, true), m("HDMI-1", 0, 1, false), m("eDP-1", 3840, 2, false)};
  }
  std::optional<std::string> create_tray(const TrayMenu&, const std::string&) override { return std::nullopt; }
  bool tray_exists() override { return false; }
  bool set_tray_menu(const TrayMenu&) override { return false; }
  bool set_tray_title(const std::optional<std::string>&) override { return false; }
  bool set_tray_tooltip(const std::string&) override { return false; }
  std::vector<std::optional<std::uint32_t>> register_hotkeys(const std::vector<std::string>& a) override {
    return std::vector<std::optional<std::uint32_t>>(a.size());
  }
  void unregister_all_hotkeys() override {}
  bool autostart_enable(const std::vector<std::string>&) override { return false; }
  bool autostart_disable() override { return false; }
  std::optional<bool> autostart_enabled() override { return true; }
  void notify(const std::string&, const std::string&) override {}
  bool open_url(const std::string&) override { return false; }
  std::optional<std::string> preferred_language() override { return "en_US.UTF-8"; }
  std::optional<double> idle_seconds() override { return std::nullopt; }
  void set_keep_awake(bool) override {}
};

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
  StillShell shell;
  SystemClock clock;
  App app{shell, clock, "/nonexistent", busy_settings(), Account{"t", "me@example.com", "me"}};
  Fixture() {
    app.rt.with([](RtState& rt) { rt.timer = RunningTimer{"pomo", "work", 2, 1, 2, 3, false}; });
  }
};

void BM_GetAll(benchmark::State& state) {
  Fixture f;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = reply_ok(get_all_value(f.app));
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GetAll);

void BM_FaceHello(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    const std::string text = reply_ok(face_hello_value(f.app, "clock-m1"));
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_FaceHello);

}  // namespace
