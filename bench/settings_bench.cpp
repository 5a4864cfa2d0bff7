// Reading, writing and compacting the settings document: the defaults, a large one with 1,000
// alarms and 50 monitors, and a file just under the read bound with 540,000 monitor entries (its
// start-up in the real application, with peak memory, is bench/large_settings.sh). Bytes per second
// are reported so sizes can be compared.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/json_emit.h"
#include "settings/settings_file.h"
#include "settings/settings_read.h"
#include "settings/settings_write.h"

namespace {

vm::Settings large_document() {
  vm::Settings s;
  for (int i = 0; i < 1000; ++i) {
    vm::Alarm a;
    a.id = 1700000000000ull + static_cast<unsigned>(i);
    a.h = static_cast<unsigned>(i % 24);
    a.m = static_cast<unsigned>(i % 60);
    a.label = "Alarm " + std::to_string(i) + " \xed\x95\x9c\xea\xb8\x80 \"quoted\"";
    a.days = {i % 2 == 0, true, false, true, false, true, i % 3 == 0};
    s.alarms.push_back(a);
  }
  for (int i = 0; i < 50; ++i) {
    vm::MonitorCfg m;
    m.mode = i % 2 ? "clock" : "wallpaper";
    m.same = i % 3 == 0;
    m.look.face = "d:" + std::string(200, static_cast<char>('A' + i % 26));
    s.layout.monitors["HDMI-" + std::to_string(i)] = m;
  }
  s.mini.opacity = 0.35;
  return s;
}

const vm::Settings& doc(int which) {
  static const vm::Settings defaults = vm::default_settings();
  static const vm::Settings large = large_document();
  return which == 0 ? defaults : large;
}

void label(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "default" : "1000 alarms, 50 monitors");
}

void BM_ReadText(benchmark::State& state) {
  const std::string text = vm::settings_to_pretty_json(doc(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(vm::settings_from_text(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  label(state);
}

void BM_ReadValue(benchmark::State& state) {
  const nlohmann::json value = vm::settings_to_value(doc(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(vm::settings_from_value_ref(value));
  label(state);
}

void BM_WritePretty(benchmark::State& state) {
  const vm::Settings& d = doc(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto text = vm::settings_to_pretty_json(d);
    bytes += text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  label(state);
}

void BM_Compact(benchmark::State& state) {
  const vm::Settings& d = doc(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto text = vm::settings_to_compact_json(d);
    bytes += text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  label(state);
}

void BM_ValueToText(benchmark::State& state) {
  const vm::Settings& d = doc(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(vm::json_text(vm::settings_to_value(d)));
  label(state);
}

// The whole file write: serialise, write the temporary file, fsync, rename.
void BM_WriteFile(benchmark::State& state) {
  const vm::Settings& d = doc(static_cast<int>(state.range(0)));
  std::string pattern = (std::filesystem::temp_directory_path() / "vm-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(vm::write_settings_file(pattern, d));
  std::filesystem::remove_all(pattern);
  label(state);
}

// A settings.json just under the read bound: 540,000 monitor entries written the short way
// (`"monitor000000":{"mode":"off"}`), about 16.7 MB. Written out whole (every member, pretty) it
// would take far more than the bound, so its save is refused; what is measured is what that costs.
constexpr int kManyMonitors = 540000;

std::string many_monitors_text(int n) {
  std::string text = R"({"general":{"keep_awake":false},"layout":{"on_start":true,"monitors":{)";
  char entry[64];
  for (int i = 0; i < n; ++i)
    text.append(entry, static_cast<std::size_t>(std::snprintf(
                           entry, sizeof entry, R"(%s"monitor%06d":{"mode":"off"})", i ? "," : "", i)));
  return text + "}}}";
}

struct ManyMonitorsDir {
  std::string dir;
  std::size_t bytes = 0;
  explicit ManyMonitorsDir(int n) {
    dir = (std::filesystem::temp_directory_path() / "vm-bench-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
      dir.clear();
      return;
    }
    const std::string text = many_monitors_text(n);
    bytes = text.size();
    std::FILE* f = std::fopen((dir + "/settings.json").c_str(), "wb");
    if (f) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
  }
  ~ManyMonitorsDir() {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};

void many_label(benchmark::State& state, std::size_t bytes) {
  state.SetLabel(std::to_string(state.range(0)) + " monitors, " + std::to_string(bytes) + " bytes");
  state.counters["entries"] = static_cast<double>(state.range(0));
}

// Start-up's read: the file read whole and parsed into the records.
void BM_ManyMonitorsLoad(benchmark::State& state) {
  const ManyMonitorsDir d(static_cast<int>(state.range(0)));
  std::size_t entries = 0;
  for (auto _ : state) entries = vm::load_settings(d.dir).layout.monitors.size();
  if (entries != static_cast<std::size_t>(state.range(0))) state.SkipWithError("the file did not read");
  many_label(state, d.bytes);
}

// A save of that document (refused at the bound for the large one), and the change check and the
// pages' text that every tick and page load make of it.
void BM_ManyMonitorsSave(benchmark::State& state) {
  const ManyMonitorsDir d(static_cast<int>(state.range(0)));
  const vm::Settings doc = vm::load_settings(d.dir);
  for (auto _ : state) benchmark::DoNotOptimize(vm::write_settings_file(d.dir, doc));
  many_label(state, d.bytes);
}
void BM_ManyMonitorsCompact(benchmark::State& state) {
  const ManyMonitorsDir d(static_cast<int>(state.range(0)));
  const vm::Settings doc = vm::load_settings(d.dir);
  for (auto _ : state) benchmark::DoNotOptimize(vm::settings_to_compact_json(doc));
  many_label(state, d.bytes);
}
void BM_ManyMonitorsPageText(benchmark::State& state) {
  const ManyMonitorsDir d(static_cast<int>(state.range(0)));
  const vm::Settings doc = vm::load_settings(d.dir);
  for (auto _ : state) benchmark::DoNotOptimize(vm::settings_value_text(doc));
  many_label(state, d.bytes);
}

// Both sizes, so that growth faster than the number of entries shows as more than ten times the time.
BENCHMARK(BM_ManyMonitorsLoad)->Arg(kManyMonitors / 10)->Arg(kManyMonitors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyMonitorsSave)->Arg(kManyMonitors / 10)->Arg(kManyMonitors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyMonitorsCompact)->Arg(kManyMonitors / 10)->Arg(kManyMonitors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyMonitorsPageText)
    ->Arg(kManyMonitors / 10)
    ->Arg(kManyMonitors)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ReadText)->Arg(0)->Arg(1);
BENCHMARK(BM_ReadValue)->Arg(0)->Arg(1);
BENCHMARK(BM_WritePretty)->Arg(0)->Arg(1);
BENCHMARK(BM_Compact)->Arg(0)->Arg(1);
BENCHMARK(BM_ValueToText)->Arg(0)->Arg(1);
BENCHMARK(BM_WriteFile)->Arg(0)->Arg(1);

}  // namespace
