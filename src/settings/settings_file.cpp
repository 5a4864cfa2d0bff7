#include "settings/settings_file.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <string_view>
#include <system_error>
#include <vector>

#include "settings/file_io.h"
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

bool usable_root(const std::optional<std::string>& p) { return p && !p->empty() && fs::path(*p).is_absolute(); }

std::optional<std::string> home_from_passwd() {
  std::vector<char> buf(16384);
  struct passwd pw {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) != 0 || found == nullptr || !pw.pw_dir)
    return std::nullopt;
  return std::string(pw.pw_dir);
}

}  // namespace

fs::path resolve_settings_dir(const std::optional<std::string>& xdg_config_home, const std::optional<std::string>& home,
                              const fs::path& tmp_root) {
  if (usable_root(xdg_config_home)) return fs::path(*xdg_config_home) / kAppDir;
  if (usable_root(home)) return fs::path(*home) / ".config" / kAppDir;
  // The temporary directory is shared by every user: the fallback must be a directory of our own
  // that nobody else can have prepared for us.
  const std::string uid = std::to_string(::geteuid());
  fs::path dir = tmp_root / (std::string(kAppDir) + "-" + uid);
  if (ensure_private_dir(dir)) return dir;
  std::string pattern = (tmp_root / (std::string(kAppDir) + "-" + uid + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) != nullptr) return fs::path(pattern);
  return dir;
}

fs::path settings_dir() {
  auto home = env("HOME");
  if (!usable_root(home)) home = home_from_passwd();
  auto tmp = env("TMPDIR");
  const fs::path tmp_root = usable_root(tmp) ? fs::path(*tmp) : fs::path("/tmp");
  return resolve_settings_dir(env("XDG_CONFIG_HOME"), home, tmp_root);
}

Settings load_settings(const fs::path& dir) {
  const auto bytes = read_whole_file(dir / "settings.json");
  if (!bytes) return default_settings();
  auto read = settings_from_text(*bytes);
  if (read.value) return std::move(*read.value);
  // The defaults will be written over this file at the next save; keep the user's text beside it.
  replace_file(dir / "settings.json.bad", dir / "settings.json.bad.tmp", *bytes, 0600);
  return default_settings();
}

bool write_settings_file(const fs::path& dir, const Settings& s) noexcept {
  std::error_code ec;
  fs::create_directories(dir, ec);  // a failure shows up as a failed open below
  return replace_file(dir / "settings.json", dir / "settings.json.tmp", settings_to_pretty_json(s), 0666);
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
