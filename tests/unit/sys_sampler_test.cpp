// The system sampler over fixture trees (tests/fixtures/sys/a and b: two snapshots of /proc and /sys)
// and over trees written by the test for bad files and the battery matrix.
#include "sysinfo/sys_sampler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <limits>

#include "base/json_emit.h"

namespace vm::test {
namespace {

namespace fs = std::filesystem;
const fs::path kA = fs::path(VM_FIXTURES) / "sys/a";
const fs::path kB = fs::path(VM_FIXTURES) / "sys/b";

fs::path temp_root() {
  char tmpl[] = "/tmp/vm-sys-XXXXXX";
  return mkdtemp(tmpl);
}

void put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

TEST(SysFiles, ReadTheFixtureSnapshots) {
  const auto cpu = read_cpu_ticks(kA);
  ASSERT_TRUE(cpu);
  ASSERT_EQ(cpu->size(), 2u) << "the cpu summary line is not a core";
  // busy = user + nice + system + irq + softirq + steal (guest is inside user); idle = idle + iowait.
  EXPECT_EQ(cpu->at(0).busy, 400u);
  EXPECT_EQ(cpu->at(0).idle, 1050u);

  const auto mem = read_memory(kA);
  ASSERT_TRUE(mem);
  EXPECT_EQ(mem->total, 8'192'000'000u);
  EXPECT_EQ(mem->used, 2'048'000'000u);

  const auto net = read_net_counters(kB);
  ASSERT_TRUE(net);
  EXPECT_EQ(net->size(), 4u);
  EXPECT_EQ(net->at("usb0").rx, 99'999'999u) << "no space between the colon and the first count";
  EXPECT_EQ(net->at("eth0").tx, 1'000'000u);

  // The mouse's battery sorts first but is a device battery; the nvme drive and the ACPI zone are
  // not processor, graphics or battery sensors.
  const PowerState a = read_power(kA), b = read_power(kB);
  EXPECT_EQ(a.charge, 55.0f);
  EXPECT_TRUE(a.charging);
  EXPECT_EQ(b.charge, 50.0f);
  EXPECT_FALSE(b.charging);
  EXPECT_EQ(read_hottest_sensor(kA), 52.5f);
  EXPECT_EQ(read_hottest_sensor(kB), 61.4f);
}

TEST(SysFiles, MemoryWithoutMemAvailable) {
  const auto m = parse_meminfo("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->used, 600u * 1024);
  EXPECT_FALSE(parse_meminfo("MemTotal: 1000 kB\nMemFree: 100 kB\n")) << "too little to tell";
  const auto huge = parse_meminfo("MemTotal: 99999999999999999999 kB\n");
  EXPECT_FALSE(huge) << "a count beyond 64 bits is garbage";
  const auto big = parse_meminfo("MemTotal: 18446744073709551 kB\nMemAvailable: 0 kB\n");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->total, std::numeric_limits<std::uint64_t>::max()) << "bytes saturate";
}

// Every reader over a tree whose files are missing, garbage, too large, a FIFO or a directory: no
// figure, no exception, and no wait on the FIFO.
TEST(SysFiles, BadFilesGiveNoFigure) {
  const std::string files[] = {"proc/stat",
                               "proc/meminfo",
                               "proc/net/dev",
                               "sys/class/power_supply/BAT0/capacity",
                               "sys/class/hwmon/hwmon0/temp1_input",
                               "sys/class/thermal/thermal_zone0/temp"};
  const std::string garbage(
      "\x7f"
      "ELF\0\x01\xff cpu0 x y z\n eth0: 1 2\nMemTotal: lots\n-5\n",
      45);
  for (const std::string kind : {"missing", "garbage", "huge", "fifo", "directory"}) {
    SCOPED_TRACE(kind);
    const fs::path root = temp_root();
    put(root / "sys/class/power_supply/BAT0/type", "Battery\n");
    put(root / "sys/class/power_supply/BAT0/status", "Full\n");
    put(root / "sys/class/hwmon/hwmon0/name", "coretemp\n");
    put(root / "sys/class/thermal/thermal_zone0/type", "x86_pkg_temp\n");
    for (const auto& f : files) {
      fs::create_directories((root / f).parent_path());
      if (kind == "garbage") put(root / f, garbage);
      if (kind == "huge") put(root / f, "cpu0 1 2 3 4\n" + std::string(3 << 20, '7'));
      if (kind == "fifo") {
        ASSERT_EQ(mkfifo((root / f).c_str(), 0600), 0);
      }
      if (kind == "directory") fs::create_directories(root / f);
    }
    auto all = std::async(std::launch::async, [&] {
      EXPECT_FALSE(read_cpu_ticks(root));
      EXPECT_FALSE(read_memory(root));
      EXPECT_FALSE(read_net_counters(root));
      EXPECT_FALSE(read_power(root).charge);
      EXPECT_FALSE(read_hottest_sensor(root));
    });
    ASSERT_EQ(all.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "a reader hangs";
    fs::remove_all(root);
  }
}

TEST(SysFiles, BatteryMatrix) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // under sys/class/power_supply
    std::optional<float> charge;
    bool charging;
  } cases[] = {
      {"no battery", {{"AC/type", "Mains"}, {"AC/online", "1"}}, std::nullopt, false},
      {"charging on mains",
       {{"AC/type", "Mains"},
        {"AC/online", "1"},
        {"BAT0/type", "Battery"},
        {"BAT0/capacity", "55"},
        {"BAT0/status", "Charging"}},
       55.0f,
       true},
      {"full on USB-C power",
       {{"ucsi/type", "USB_C"},
        {"ucsi/online", "1"},
        {"BAT0/type", "Battery"},
        {"BAT0/capacity", "100"},
        {"BAT0/status", "Full"}},
       100.0f,
       true},
      {"unknown state on mains counts as full",
       {{"AC/type", "Mains"},
        {"AC/online", "1"},
        {"BAT0/type", "Battery"},
        {"BAT0/capacity", "80"},
        {"BAT0/status", "Unknown"}},
       80.0f,
       true},
      {"not charging on mains",
       {{"AC/type", "Mains"},
        {"AC/online", "1"},
        {"BAT0/type", "Battery"},
        {"BAT0/capacity", "80"},
        {"BAT0/status", "Not charging"}},
       80.0f,
       false},
      {"charging but the adapter is offline",
       {{"AC/type", "Mains"},
        {"AC/online", "0"},
        {"BAT0/type", "Battery"},
        {"BAT0/capacity", "40"},
        {"BAT0/status", "Charging"}},
       40.0f,
       false},
      {"empty battery on mains, state unknown",
       {{"AC/type", "Mains"},
        {"AC/online", "1"},
        {"BAT0/type", "Battery"},
        {"BAT0/capacity", "0"},
        {"BAT0/status", "Unknown"}},
       0.0f,
       false},
      {"now above full is clamped",
       {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "51000000"}, {"BAT0/energy_full", "50000000"}},
       100.0f,
       false},
      {"charge counters",
       {{"BAT0/type", "Battery"}, {"BAT0/charge_now", "1000"}, {"BAT0/charge_full", "4000"}},
       25.0f,
       false},
      {"full of zero gives no figure",
       {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "5"}, {"BAT0/energy_full", "0"}},
       std::nullopt,
       false},
      {"only a mouse battery",
       {{"AC/type", "Mains"},
        {"AC/online", "1"},
        {"hidpp_battery_0/type", "Battery"},
        {"hidpp_battery_0/scope", "Device"},
        {"hidpp_battery_0/capacity", "70"},
        {"hidpp_battery_0/status", "Full"}},
       std::nullopt,
       false},
      {"first system battery by name",
       {{"BAT1/type", "Battery"},
        {"BAT1/capacity", "10"},
        {"BAT0/type", "Battery"},
        {"BAT0/scope", "System"},
        {"BAT0/capacity", "90"}},
       90.0f,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = temp_root();
    for (const auto& [f, text] : c.files) put(root / "sys/class/power_supply" / f, text + "\n");
    const PowerState p = read_power(root);
    EXPECT_EQ(p.charge, c.charge);
    EXPECT_EQ(p.charging, c.charging);
    fs::remove_all(root);
  }
}

TEST(SysMeters, CpuUsage) {
  const auto a = read_cpu_ticks(kA), b = read_cpu_ticks(kB);
  CpuMeter m;
  // Since boot: cpu0 400/1450, cpu1 500/1550.
  EXPECT_NEAR(*m.refresh(a, 0), (400.0 / 1450 + 500.0 / 1550) * 50, 1e-3);
  // cpu0 busy 135 of 200 ticks; cpu1 had no ticks at all and counts 0, not NaN.
  EXPECT_FLOAT_EQ(*m.refresh(b, 2000), 33.75f);
  // Within 200 ms of the last computation the figure stays, whatever the counters say.
  EXPECT_FLOAT_EQ(*m.refresh(a, 2150), 33.75f);
  EXPECT_FALSE(m.refresh(std::nullopt, 4000)) << "a failed reading is no figure";
  EXPECT_TRUE(std::isnan(*m.refresh(parse_proc_stat("cpu  1 2 3 4\nintr 5\n"), 6000))) << "no cores";
}

TEST(SysMeters, NetworkRates) {
  NetMeter m;
  m.prime(read_net_counters(kA), 0);
  // eth0 received 1,000,000 B and sent 100,000 B in 2 s; lo did nothing, wlan0 was reset and usb0 is new.
  NetBytes r = m.refresh(read_net_counters(kB), 2000);
  EXPECT_EQ(r.rx, 500'000u);
  EXPECT_EQ(r.tx, 50'000u);
  // The rate is over the real time elapsed: after a 10 s pause, the growth divided by 10.
  NetCounters later = *read_net_counters(kB);
  later["eth0"].rx += 10'000'000;
  later.erase("usb0");
  r = m.refresh(later, 12'000);
  EXPECT_EQ(r.rx, 1'000'000u);
  EXPECT_EQ(r.tx, 0u);
  // usb0 vanished and comes back with small counts: it starts again from 0, not from a huge difference.
  later["usb0"] = NetBytes{5, 5};
  r = m.refresh(later, 14'000);
  EXPECT_EQ(r.rx, 0u);
  EXPECT_EQ(m.refresh(std::nullopt, 16'000).rx, 0u);
}

TEST(SysSample, JsonText) {
  SysSample s;
  s.cpu = 12.0f;
  s.mem = 1;
  s.mem_total = std::numeric_limits<std::uint64_t>::max();
  s.rx = 500000;
  s.tx = 0;
  s.temp = 12.5f;
  s.bat = -0.5f;
  s.charging = true;
  EXPECT_EQ(json_text(sys_sample_to_value(s)),
            R"({"bat":-1.0,"charging":true,"cpu":12.0,"mem":1,"memTotal":18446744073709551615,"rx":500000,)"
            R"("t":"sys","temp":13.0,"tx":0})");
  s.cpu = std::numeric_limits<float>::quiet_NaN();
  s.temp = std::nullopt;
  s.bat = std::numeric_limits<float>::infinity();
  const auto v = sys_sample_to_value(s);
  EXPECT_TRUE(v["cpu"].is_null());
  EXPECT_TRUE(v["temp"].is_null());
  EXPECT_TRUE(v["bat"].is_null());
}

// A source over the fixture snapshots that counts what was read.
struct CountingSource : FileSysSource {
  explicit CountingSource(const fs::path& root) : FileSysSource(root), root_(root) {}
  std::optional<CpuTicks> cpu() override { return ++reads, read_cpu_ticks(root_); }
  std::optional<MemFigures> memory() override { return ++reads, read_memory(root_); }
  std::optional<NetCounters> network() override { return ++reads, read_net_counters(root_); }
  std::optional<float> temperature() override { return ++temps, read_hottest_sensor(root_); }
  PowerState power() override { return ++reads, read_power(root_); }
  fs::path root_;
  int reads = 0, temps = 0;
};

TEST(SysSampler, SamplesOnlyWhileSeen) {
  Widgets w;
  bool desk = true;
  std::vector<nlohmann::json> sent;
  SamplerLinks links{[&] { return w; }, [&] { return desk; },
                     [&](const nlohmann::json& p) { sent.push_back(p); }, nullptr};
  CountingSource src(kA);
  SysSampler sampler(src, links);
  sampler.begin(0);
  src.reads = 0;

  w.sys = false;
  w.temp = true;
  EXPECT_FALSE(sampler.pass(2000)) << "sys off";
  w.sys = true;
  desk = false;
  EXPECT_FALSE(sampler.pass(4000)) << "no desk window";
  EXPECT_EQ(src.reads + src.temps, 0) << "nothing is read while nobody can see it";
  EXPECT_TRUE(sent.empty());

  // The cpu, mem, net and battery switches do not limit the sample; temp off means no sensor read.
  desk = true;
  w.temp = false;
  w.cpu = w.mem = w.net = w.battery = false;
  src.root_ = kB;
  ASSERT_TRUE(sampler.pass(6000));
  EXPECT_EQ(src.temps, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(json_text(sent[0]),
            R"({"bat":50.0,"charging":false,"cpu":32.0,"mem":3072000000,"memTotal":8192000000,"rx":166666,)"
            R"("t":"sys","temp":null,"tx":16666})");

  w.temp = true;
  ASSERT_TRUE(sampler.pass(8000));
  EXPECT_EQ(sent[1]["temp"], 61.0);
  EXPECT_EQ(sent[1]["rx"], 0);
}

}  // namespace
}  // namespace vm::test
