#include "settings/settings_file.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/file_io.h"
#include "settings/settings_read.h"
#include "settings/settings_write.h"

namespace vm {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAppDir = "velmora";

std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

bool usable_root(const std::optional<std::string>& p) {
  return p && !p->empty() && fs::path(*p).is_absolute();
}

std::optional<std::string> home_from_passwd() {
  std::vector<char> buf(16384);
  struct passwd pw {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) != 0 || found == nullptr || !pw.pw_dir)
    return std::nullopt;
  return std::string(pw.pw_dir);
}

// What this process knows about its settings files, by directory.
struct FileNotes {
  std::mutex mu;
  std::set<fs::path> kept;                        // settings.json must not be written over
  std::map<fs::path, std::string> failure_shown;  // the write failure last logged
};

FileNotes& file_notes() {
  static FileNotes* notes = new FileNotes;  // used by detached threads until the process ends
  return *notes;
}

void keep_in_place(const fs::path& dir) {
  FileNotes& n = file_notes();
  std::lock_guard lock(n.mu);
  n.kept.insert(dir);
}

bool is_kept_in_place(const fs::path& dir) {
  FileNotes& n = file_notes();
  std::lock_guard lock(n.mu);
  return n.kept.count(dir) != 0;
}

// A save that keeps failing (every minute from the tick) is logged once, not every time.
void note_write_result(const fs::path& dir, bool ok, const std::string& why) {
  FileNotes& n = file_notes();
  std::lock_guard lock(n.mu);
  if (ok) {
    n.failure_shown.erase(dir);
    return;
  }
  auto [it, fresh] = n.failure_shown.try_emplace(dir, why);
  if (!fresh && it->second == why) return;
  it->second = why;
  std::fprintf(stderr, "velmora: cannot save the settings in %s (%s)\n", dir.c_str(), why.c_str());
}

}  // namespace

std::optional<fs::path> resolve_settings_dir(const std::optional<std::string>& xdg_config_home,
                                             const std::optional<std::string>& home,
                                             const fs::path& tmp_root) {
  if (usable_root(xdg_config_home)) return fs::path(*xdg_config_home) / kAppDir;
  if (usable_root(home)) return fs::path(*home) / ".config" / kAppDir;
  // The temporary directory is shared by every user: the fallback must be a directory of our own
  // that nobody else can have prepared for us.
  const std::string uid = std::to_string(::geteuid());
  fs::path dir = tmp_root / (std::string(kAppDir) + "-" + uid);
  if (ensure_private_dir(dir)) return dir;
  std::string pattern = (tmp_root / (std::string(kAppDir) + "-" + uid + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) != nullptr && ensure_private_dir(pattern)) return fs::path(pattern);
  return std::nullopt;
}

fs::path settings_dir() {
  auto home = env("HOME");
  if (!usable_root(home)) home = home_from_passwd();
  auto tmp = env("TMPDIR");
  const fs::path tmp_root = usable_root(tmp) ? fs::path(*tmp) : fs::path("/tmp");
  if (auto dir = resolve_settings_dir(env("XDG_CONFIG_HOME"), home, tmp_root)) return *dir;
  std::fprintf(stderr,
               "velmora: no configuration directory is set and no private directory could be made in %s; "
               "running with the default settings, which will not be saved\n",
               tmp_root.c_str());
  return {};
}

Settings load_settings(const fs::path& dir) {
  if (dir.empty()) return default_settings();
  const fs::path file = dir / "settings.json";
  const fs::path bad = dir / "settings.json.bad";
  FileRead read = read_file(file, kMaxSettingsFileBytes);
  if (read.status == FileRead::Status::missing) return default_settings();
  std::string why;
  if (read.status == FileRead::Status::ok) {
    auto parsed = settings_from_text(read.bytes);
    if (parsed.value) return std::move(*parsed.value);
    // The defaults will be written over this file at the next save; keep the user's text beside it.
    if (replace_file(bad, dir / "settings.json.bad.tmp", read.bytes, 0600, why)) {
      std::fprintf(stderr,
                   "velmora: %s does not hold valid settings (%s); it is kept as %s, and Velmora starts with "
                   "the default settings, which replace it at the next save\n",
                   file.c_str(), parsed.error.c_str(), bad.c_str());
    } else {
      keep_in_place(dir);
      std::fprintf(
          stderr,
          "velmora: %s does not hold valid settings (%s) and no copy of it can be made (%s); Velmora "
          "starts with the default settings and will not write over it\n",
          file.c_str(), parsed.error.c_str(), why.c_str());
    }
    return default_settings();
  }
  // It is there but cannot be read: nothing may replace it, whatever else fails.
  keep_in_place(dir);
  const std::string reason = read.status == FileRead::Status::too_large
                                 ? "it is larger than " + std::to_string(kMaxSettingsFileBytes >> 20) + " MiB"
                                 : read.reason;
  const bool copied = copy_file_over(file, bad, dir / "settings.json.bad.tmp", 0600, why);
  std::fprintf(stderr,
               "velmora: cannot read %s (%s); it is kept as it is%s%s, and Velmora starts with the default "
               "settings and will not write over it while it runs\n",
               file.c_str(), reason.c_str(), copied ? ", with a copy in " : "", copied ? bad.c_str() : "");
  return default_settings();
}

bool write_settings_file(const fs::path& dir, const Settings& s) noexcept {
  if (dir.empty() || is_kept_in_place(dir)) return false;
  std::error_code ec;
  fs::create_directories(dir, ec);  // a failure shows up as a failed open below
  std::string why;
  const bool ok =
      replace_file(dir / "settings.json", dir / "settings.json.tmp", settings_to_pretty_json(s), 0666, why);
  note_write_result(dir, ok, why);
  return ok;
}

std::mutex& settings_write_mutex() noexcept {
  static std::mutex m;
  return m;
}

void save_settings(const fs::path& dir, std::mutex& settings_mutex, const Settings& live) {
  std::lock_guard write_lock(settings_write_mutex());
  Settings copy;
  {
    std::lock_guard lock(settings_mutex);
    copy = clone_settings(live);
  }
  write_settings_file(dir, copy);
}

bool save_settings_if_changed(const fs::path& dir, std::mutex& settings_mutex, const Settings& live,
                              std::string& last_written) {
  std::lock_guard write_lock(settings_write_mutex());
  Settings copy;
  {
    std::lock_guard lock(settings_mutex);
    copy = clone_settings(live);
  }
  std::string compact = settings_to_compact_json(copy);
  if (compact == last_written) return false;
  if (!write_settings_file(dir, copy)) return false;
  last_written = std::move(compact);
  return true;
}

}  // namespace vm
