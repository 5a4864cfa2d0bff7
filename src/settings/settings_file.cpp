#include "settings/settings_file.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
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

// Where a save of dir/settings.json goes. A settings.json that is a symbolic link (or a chain of
// them, relative or absolute) is saved to the regular file at its end, through a temporary file
// beside that file, so the link stays and its target gets the change.
struct SaveTarget {
  fs::path file;
  fs::path tmp;
  mode_t mode = 0666;
};

std::optional<SaveTarget> save_target(const fs::path& dir, std::string& why) {
  const fs::path file = dir / "settings.json";
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(file, ec))) return SaveTarget{file, dir / "settings.json.tmp"};
  const fs::path target = fs::canonical(file, ec);
  if (ec) {
    why = "settings.json is a link that leads to no file: " + ec.message();
    return std::nullopt;
  }
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "settings.json is a link to " + target.string() + ", which is not a regular file";
    return std::nullopt;
  }
  // A name of our own beside the user's file: nothing of theirs is ever truncated by the write.
  return SaveTarget{target, target.parent_path() / ("." + target.filename().string() + ".velmora-tmp"),
                    static_cast<mode_t>(st.st_mode & 0777)};
}

bool is_dangling_link(const fs::path& file) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(file, ec)) && !fs::exists(file, ec);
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
  if (read.status == FileRead::Status::missing) {
    if (!is_dangling_link(file)) return default_settings();
    // The link may name a file on a disk that is not mounted yet, or one the user means to restore:
    // it is theirs to mend, so it is left exactly as it is.
    keep_in_place(dir);
    std::error_code ec;
    const fs::path to = fs::read_symlink(file, ec);
    std::fprintf(stderr,
                 "velmora: %s is a link to %s, which does not exist; it is left as it is, and Velmora starts "
                 "with the default settings and will not save them while it runs\n",
                 file.c_str(), to.c_str());
    return default_settings();
  }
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
  bool ok = false;
  const auto text = settings_to_pretty_json(s, kMaxSettingsFileBytes);
  if (!text) {
    // Written out it would be larger than the reader takes: the next start would refuse the whole
    // file. The file on disk keeps the last document that fits.
    why = "written out they would take more than " + std::to_string(kMaxSettingsFileBytes >> 20) +
          " MiB, which is more than is read back; the file is left as it is";
  } else if (const auto to = save_target(dir, why)) {
    ok = replace_file(to->file, to->tmp, *text, to->mode, why);
  }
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
