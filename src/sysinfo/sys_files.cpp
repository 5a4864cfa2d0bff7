/*
 * Turns kernel text files into figures in three layers: a bounded file read, parsers that work on
 * views into the text it returned, and readers that join paths under the root and combine the
 * results. Failure travels upward as an empty optional, so a caller can tell a missing figure from
 * a zero. The stat and network parsers reject the whole text on one malformed line, while the
 * memory parser skips lines it can't use. The power and sensor readers walk class directories in
 * name order and pass over entries that lack a usable file. No state is kept between calls.
 */
#include "sysinfo/sys_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

namespace vm {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
// Directories under /sys/class hold a few dozen entries, a hwmon chip a few hundred files; a tree with
// more is not read further.
constexpr std::size_t kMaxEntries = 256;
constexpr std::size_t kMaxChipFiles = 4096;

// Compares against the room left below the maximum, because a + b itself would already have
// wrapped.
std::uint64_t sat_add(std::uint64_t a, std::uint64_t b) {
  return a > kMax - b ? kMax : a + b;
}
// Dividing the maximum tests for overflow without multiplying; the check on b keeps a zero factor
// out of the division.
std::uint64_t sat_mul(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > kMax / b ? kMax : a * b;
}

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Accepts a text only when all of it is one number that fits T: " 42\n" gives 42, while "42 kB",
// "4.5", an empty text and an out-of-range value give none.
template <class T>
std::optional<T> parse_number(std::string_view s) {
  s = trim(s);
  T v{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end check rejects trailing characters, which from_chars would otherwise leave unread while
  // reporting success.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// Splits at runs of spaces and tabs.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of a line move i but leave start equal to it, so no empty field is added.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Calls f with each line, without its newline. A newline at the very end adds no extra empty line,
// but blank lines in between are passed on. A return inside f ends only that line, so callers note
// failures in a captured flag.
template <class F>
void for_each_line(std::string_view text, F&& f) {
  while (!text.empty()) {
    const auto nl = text.find('\n');
    f(text.substr(0, nl));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
}

std::optional<std::string> read_text(const fs::path& path) {
  auto text = read_small_file(path, 4096);
  // The trimmed view points into the string being replaced, so a separate string is built first. A
  // file of blanks becomes an empty string, not none.
  if (text) *text = std::string(trim(*text));
  return text;
}

// A whole number in a small text file.
bool read_integer(const fs::path& path, std::int64_t& out) {
  // On failure `out` keeps its old value, so the answer has to be checked before it is used.
  const auto text = read_text(path);
  const auto n = text ? parse_number<std::int64_t>(*text) : std::nullopt;
  if (n) out = *n;
  return n.has_value();
}

// The entries of a /sys/class directory in name order, at most `max` of them.
std::vector<fs::path> class_entries(const fs::path& dir, std::size_t max = kMaxEntries) {
  std::vector<fs::path> out;
  std::error_code ec;
  // A directory that can't be opened sets ec and gives an empty list; an error on the way ends the
  // walk with the entries found so far.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (out.size() == max) break;
    out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::optional<std::string> read_small_file(const fs::path& path, std::size_t cap) {
  // O_NONBLOCK: a FIFO planted where a counter file should be must not hold the sampler.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> out;
  struct stat st {};
  // The type is checked on the open descriptor, so it describes the very file that is read next.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::string text;
    char buf[8192];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      // A signal interrupted the read before any data arrived; trying again loses nothing.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      // Reaching the end of the file is the one way to fill `out`. A read error or too much data
      // leaves it empty, so a cut-off text never reaches a parser.
      if (n == 0) {
        out = std::move(text);
        break;
      }
      // Tested before appending: exactly `cap` bytes are accepted, one more gives none.
      if (text.size() + static_cast<std::size_t>(n) > cap) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return out;
}

// Builds the map line by line and discards it if one core line is malformed, so a reading is
// either whole or absent. A text without the summary line is refused too.
std::optional<CpuTicks> parse_proc_stat(std::string_view text) {
  CpuTicks out;
  bool bad = false;
  bool summary = false;  // every /proc/stat starts with the "cpu" line of all cores together
  for_each_line(text, [&](std::string_view line) {
    // "cpuN user nice system idle iowait irq softirq steal guest guest_nice"; the guest times are
    // already counted in user and nice.
    if (line.starts_with("cpu ")) summary = true;
    // The digit test passes "cpu0" but drops the summary line, whose fourth character is a space,
    // along with lines for other counters.
    if (!line.starts_with("cpu") || line.size() < 4 || line[3] < '0' || line[3] > '9') return;
    const auto f = fields(line);
    const auto core = parse_number<unsigned>(f[0].substr(3));
    // The label and the four columns up to idle are required.
    if (!core || f.size() < 5) {
      bad = true;
      return;
    }
    std::uint64_t v[8] = {};
    // Later columns may be absent and then stay 0; a column that is present must parse.
    for (std::size_t i = 0; i < 8 && i + 1 < f.size(); ++i) {
      const auto n = parse_number<std::uint64_t>(f[i + 1]);
      if (!n) {
        bad = true;
        return;
      }
      v[i] = *n;
    }
    CoreTicks t;
    // Busy is user, nice, system, irq, softirq and steal; idle is idle plus iowait. "cpu0 10 0 5
    // 80 5 0 0 0" gives busy 15 and idle 85.
    for (const std::size_t i : {0, 1, 2, 5, 6, 7}) t.busy = sat_add(t.busy, v[i]);
    t.idle = sat_add(v[3], v[4]);
    out[*core] = t;
  });
  if (bad || !summary) return std::nullopt;
  return out;
}

std::optional<MemFigures> parse_meminfo(std::string_view text) {
  // The keys are views into `text`, which outlives this local map.
  std::map<std::string_view, std::uint64_t> kb;
  for_each_line(text, [&](std::string_view line) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const auto f = fields(line.substr(colon + 1));
    // A value may stand alone or be followed by kB. Other lines are skipped, so they matter only
    // when a figure needed below is among them.
    if (f.empty() || f.size() > 2 || (f.size() == 2 && f[1] != "kB")) return;
    if (const auto n = parse_number<std::uint64_t>(f[0])) kb[line.substr(0, colon)] = *n;
  });
  const auto total = kb.find("MemTotal");
  if (total == kb.end()) return std::nullopt;
  std::uint64_t available = 0;
  if (const auto a = kb.find("MemAvailable"); a != kb.end()) {
    available = a->second;
  } else {
    // Without MemAvailable the sum of these three stands in for it, and all of them must be there.
    for (const char* k : {"MemFree", "Buffers", "Cached"}) {
      const auto it = kb.find(k);
      if (it == kb.end()) return std::nullopt;
      available = sat_add(available, it->second);
    }
  }
  MemFigures m;
  m.total = sat_mul(total->second, 1024);
  // Guards the unsigned subtraction: available above total gives 0. With 1000 kB total and 400 kB
  // available, used is 600 * 1024 = 614400 bytes.
  m.used = sat_mul(total->second > available ? total->second - available : 0, 1024);
  return m;
}

std::optional<NetCounters> parse_net_dev(std::string_view text) {
  NetCounters out;
  bool bad = false;
  for_each_line(text, [&](std::string_view line) {
    if (line.find('|') != std::string_view::npos || trim(line).empty()) return;  // the two header lines
    const auto colon = line.find(':');
    // Without a colon this takes the whole line, which the next test then rejects. Trimming
    // removes the padding before interface names.
    const auto name = trim(line.substr(0, colon));
    if (colon == std::string_view::npos || name.empty()) {
      bad = true;
      return;
    }
    const auto f = fields(line.substr(colon + 1));
    // Received bytes are the first column and sent bytes the ninth, after eight receive columns;
    // the size test must come before either is indexed.
    const auto rx = f.size() >= 9 ? parse_number<std::uint64_t>(f[0]) : std::nullopt;
    const auto tx = f.size() >= 9 ? parse_number<std::uint64_t>(f[8]) : std::nullopt;
    if (!rx || !tx) {
      bad = true;
      return;
    }
    out[std::string(name)] = NetBytes{*rx, *tx};
  });
  if (bad) return std::nullopt;
  return out;
}

std::optional<CpuTicks> read_cpu_ticks(const fs::path& root) {
  const auto text = read_small_file(root / "proc/stat");
  return text ? parse_proc_stat(*text) : std::nullopt;
}

std::optional<MemFigures> read_memory(const fs::path& root) {
  const auto text = read_small_file(root / "proc/meminfo");
  return text ? parse_meminfo(*text) : std::nullopt;
}

std::optional<NetCounters> read_net_counters(const fs::path& root) {
  const auto text = read_small_file(root / "proc/net/dev");
  return text ? parse_net_dev(*text) : std::nullopt;
}

namespace {

struct BatteryFigures {
  std::optional<float> fraction;  // charge / full
  bool nonzero = false;           // the charge is not 0
};

// capacity (percent), else energy_now / energy_full, else charge_now / charge_full.
BatteryFigures battery_figures(const fs::path& dir) {
  BatteryFigures b;
  std::int64_t now = 0, full = 0;
  // Each fallback needs both of its files, so an energy reading is never divided by a charge
  // capacity. If energy_now reads but energy_full doesn't, charge_now overwrites `now`.
  if (read_integer(dir / "capacity", now)) {
    full = 100;
  } else if (!(read_integer(dir / "energy_now", now) && read_integer(dir / "energy_full", full)) &&
             !(read_integer(dir / "charge_now", now) && read_integer(dir / "charge_full", full))) {
    return b;
  }
  // Keeps zero and negative capacities out of the division; the result then has no fraction and
  // `nonzero` stays false.
  if (full <= 0) return b;
  b.fraction = static_cast<float>(now) / static_cast<float>(full);
  b.nonzero = now != 0;
  return b;
}

}  // namespace

// Goes through all supplies once, collecting external power from the chargers and keeping the
// first suitable battery, then reads that battery's figures. The loop can't stop at the battery,
// since a charger may sort after it.
PowerState read_power(const fs::path& root) {
  bool external = false;
  std::optional<fs::path> battery;
  for (const auto& dir : class_entries(root / "sys/class/power_supply")) {
    const auto type = read_text(dir / "type");
    if (!type) continue;
    if (*type == "Mains" || type->starts_with("USB")) {
      // A missing file compares unequal to "1", so it doesn't count as connected.
      if (read_text(dir / "online") == "1") external = true;
    } else if (*type == "Battery" && !battery) {
      const auto scope = read_text(dir / "scope");
      if (scope && *scope != "System") continue;  // a mouse's or a headset's battery
      // A missing `present` file doesn't rule the battery out; an explicit 0 does.
      if (read_text(dir / "present") == "0") continue;
      battery = dir;
    }
  }
  PowerState out;
  // Without a battery `charging` stays false, even on external power.
  if (!battery) return out;
  const BatteryFigures b = battery_figures(*battery);
  // A capacity of 105 is reported as 100, and 30 of 40 as 75.
  if (b.fraction && std::isfinite(*b.fraction)) out.charge = std::clamp(*b.fraction, 0.0f, 1.0f) * 100.0f;
  const auto status = read_text(*battery / "status");
  const bool is_charging = status == "Charging";
  // Fully charged is true for "Full", unknown for "Unknown" or no status, false for anything else;
  // only a battery known not to be full is left out here.
  const bool maybe_full = !status || *status == "Unknown" || *status == "Full";
  // External power is required in both cases. "Full" with a nonzero charge counts as charging;
  // "Discharging" doesn't, nor does "Unknown" at charge 0.
  out.charging = external && (is_charging || (b.nonzero && maybe_full));
  return out;
}

namespace {

bool hot_chip(std::string_view name) {
  for (const std::string_view n :
       {"coretemp", "k10temp", "zenpower", "cpu_thermal", "amdgpu", "nouveau", "radeon"})
    if (name == n) return true;
  return name.starts_with("BAT");
}

bool hot_zone(std::string_view type) {
  for (const std::string_view t :
       {"x86_pkg_temp", "cpu_thermal", "cpu-thermal", "soc_thermal", "gpu_thermal"})
    if (type == t) return true;
  return type.starts_with("BAT");
}

// Millidegrees Celsius in a file; a value only when it is finite and above 0.
std::optional<float> read_millidegrees(const fs::path& path) {
  std::int64_t milli = 0;
  // Zero and below count as no reading; 45500 becomes 45.5.
  if (!read_integer(path, milli) || milli <= 0) return std::nullopt;
  const float c = static_cast<float>(milli) / 1000.0f;
  return std::isfinite(c) ? std::optional<float>(c) : std::nullopt;
}

// An empty v leaves the best value alone, so failed sensors need no check at the call.
void take_max(std::optional<float>& best, std::optional<float> v) {
  if (v && (!best || *v > *best)) best = v;
}

}  // namespace

std::optional<float> read_hottest_sensor(const fs::path& root) {
  std::optional<float> best;
  std::optional<float> acpi;  // the ACPI zone is often a board sensor; only used when nothing else reads
  for (const auto& dir : class_entries(root / "sys/class/hwmon")) {
    const auto name = read_text(dir / "name");
    if (!name || !hot_chip(*name)) continue;
    for (const auto& file : class_entries(dir, kMaxChipFiles)) {
      const std::string f = file.filename().string();
      // Matches temp1_input but not temp1_max, which keeps limit values out of the maximum.
      if (f.starts_with("temp") && f.ends_with("_input")) take_max(best, read_millidegrees(file));
    }
  }
  for (const auto& dir : class_entries(root / "sys/class/thermal")) {
    if (!dir.filename().string().starts_with("thermal_zone")) continue;
    const auto type = read_text(dir / "type");
    if (!type) continue;
    if (hot_zone(*type)) take_max(best, read_millidegrees(dir / "temp"));
    if (*type == "acpitz") take_max(acpi, read_millidegrees(dir / "temp"));
  }
  // The fallback isn't compared with the others: with 40 from a chip and 60 from the ACPI zone the
  // answer is 40.
  return best ? best : acpi;
}

}  // namespace vm
