#include "settings/settings_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  static FileNotes notes;
  return notes;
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

constexpr std::string_view kFile = "settings.json";
constexpr std::string_view kTmp = "settings.json.tmp";
constexpr std::string_view kCopy = "settings.json.pending";

// Where a save of dir/settings.json goes, and how.
struct SaveTarget {
  fs::path file;
  fs::path tmp;               // renamed over `file`; unused when `in_place`
  mode_t mode = 0666;         // of a new file (less the umask)
  bool in_place = false;      // `file` is rewritten in place behind a complete copy in dir
  bool users_folder = false;  // `file` is in a folder of the user's, where no file of ours may stay
  std::string replaced;       // said once on standard error when the save has replaced a link
};

bool is_link(const fs::path& file) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(file, ec));
}

// The path at the end of the chain of links that starts at `p` (a relative link text counts from
// its link's own folder), which may name nothing. None after 40 links (a loop).
std::optional<fs::path> end_of_links(fs::path p) {
  std::error_code ec;
  for (int hops = 0; hops < 40; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) return std::nullopt;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return std::nullopt;
}

// The save to the user's `file` at the end of a link. Nothing of theirs is ever truncated by the
// write, and no file of ours stays in their folder (see replace_file_unnamed): the finished file is
// named settings.json.tmp in the settings directory on the way, or, when the user's file is on another
// file system, `tmp` beside it for the moment between naming it and the rename. Only where that file
// system has no unnamed files is the whole write made through `tmp`.
SaveTarget in_users_folder(const fs::path& file, mode_t mode, bool in_place) {
  SaveTarget t;
  t.file = file;
  t.tmp = file.parent_path() / ("." + file.filename().string() + ".velmora-tmp");
  t.mode = mode;
  t.in_place = in_place;
  t.users_folder = true;
  return t;
}

bool can_make_files_in(const fs::path& folder) {
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// A plain settings.json is replaced through dir/settings.json.tmp. A settings.json that is a symbolic
// link (a dotfiles set-up; a chain of links, relative or absolute) keeps its link, and the save goes
// to the file the link names:
// - into a folder that takes new files, by a file written unnamed in that folder, which becomes the
//   file in one step when it is not there yet and is renamed over it otherwise (see in_users_folder);
// - into a folder that does not, by rewriting the existing file in place behind a complete copy in
//   dir/settings.json.pending (see rewrite_in_place; load_settings prefers that copy while it exists,
//   so a kill leaves the old document or the new one, never half of one). No rename can reach the
//   target's folder, so a whole copy that the reader falls back to is what makes the switch safe.
//   The copy lives beside the link, where the next start looks, and not in the per-user temporary
//   fallback, which a reboot (one way a write is cut off) empties; when the settings directory takes
//   no file either, the save fails and says so;
// - a link to a file that is not there and cannot be made there (its folder is missing or takes no
//   files) is replaced by a plain settings.json, as a save replaces whatever else is at that name,
//   so that no change is lost.
std::optional<SaveTarget> save_target(const fs::path& dir, std::string& why) {
  const fs::path file = dir / kFile;
  SaveTarget plain;
  plain.file = file;
  plain.tmp = dir / kTmp;
  if (!is_link(file)) return plain;
  std::error_code ec;
  const std::optional<fs::path> last = end_of_links(file);
  if (!last) {
    why = "settings.json is a link that leads to no file: too many levels of links";
    return std::nullopt;
  }
  // With the links and dots of the part that exists resolved, as the file written and the name shown.
  fs::path end = fs::weakly_canonical(*last, ec);
  if (ec) end = *last;
  const fs::path folder = end.parent_path();
  const bool writable_folder = can_make_files_in(folder);
  struct stat st {};
  if (::stat(end.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      why = "settings.json is a link to " + end.string() +
            ", which cannot be reached: " + std::system_category().message(errno);
      return std::nullopt;
    }
    if (writable_folder) return in_users_folder(end, 0666, false);
    SaveTarget t = plain;
    t.replaced = "velmora: " + file.string() + " was a link to " + fs::read_symlink(file, ec).string() +
                 ", which does not exist and cannot be made because its folder " + folder.string() +
                 (fs::is_directory(folder, ec) ? " cannot be written" : " does not exist") +
                 "; the settings are saved in a plain file in place of the link\n";
    return t;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "settings.json is a link to " + end.string() + ", which is not a regular file";
    return std::nullopt;
  }
  return in_users_folder(end, static_cast<mode_t>(st.st_mode & 0777), !writable_folder);
}

// The copy of a save into a link's target that was cut short (see save_target): while it exists it
// is the newest whole document, whatever the target holds. It is made only beside a settings.json
// that is a link, and only ever appears by a rename once complete, so it is read only there, never
// through a link of its own, and one that does not read is not this program's and is passed over.
// One beside a plain settings.json is not ours either: it is passed over and left alone.
std::optional<Settings> interrupted_save(const fs::path& dir) {
  const fs::path copy = dir / kCopy;
  if (!is_link(dir / kFile)) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(copy, ec)))
      std::fprintf(stderr,
                   "velmora: %s is passed over and left as it is: Velmora keeps such a copy only beside a "
                   "settings.json that is a link\n",
                   copy.c_str());
    return std::nullopt;
  }
  const FileRead read = read_file(copy, kMaxSettingsFileBytes, AtPath::refuse_link);
  if (read.status == FileRead::Status::missing) return std::nullopt;
  auto parsed = read.status == FileRead::Status::ok ? settings_from_text(read.bytes) : ReadResult<Settings>{};
  if (!parsed.value) {
    std::fprintf(stderr, "velmora: %s is not a whole settings document; it is passed over\n", copy.c_str());
    return std::nullopt;
  }
  std::fprintf(stderr,
               "velmora: the last save of %s was cut short; its settings are read from %s, which the next "
               "save puts in place\n",
               (dir / kFile).c_str(), copy.c_str());
  return std::move(*parsed.value);
}

// After a save through a link that went through another way, a copy left by an earlier cut-off save
// is older than the file and must go, or the next start would read it.
bool drop_stale_copy(const fs::path& dir, std::string& why) {
  std::error_code ec;
  fs::remove(dir / kCopy, ec);
  if (ec) why = "cannot remove " + std::string(kCopy) + ": " + ec.message();
  return !ec;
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
  const fs::path file = dir / kFile;
  const fs::path bad = dir / "settings.json.bad";
  FileRead read = read_file(file, kMaxSettingsFileBytes);
  std::string why;
  if (read.status == FileRead::Status::unreadable || read.status == FileRead::Status::too_large) {
    // It is there but cannot be read: nothing may replace it, whatever else fails.
    keep_in_place(dir);
    const std::string reason =
        read.status == FileRead::Status::too_large
            ? "it is larger than " + std::to_string(kMaxSettingsFileBytes >> 20) + " MiB"
            : read.reason;
    const bool copied = copy_file_over(file, bad, dir / "settings.json.bad.tmp", 0600, why);
    std::fprintf(stderr,
                 "velmora: cannot read %s (%s); it is kept as it is%s%s, and Velmora starts with the default "
                 "settings and will not write over it while it runs\n",
                 file.c_str(), reason.c_str(), copied ? ", with a copy in " : "", copied ? bad.c_str() : "");
    return default_settings();
  }
  if (auto newest = interrupted_save(dir)) return std::move(*newest);
  // Nothing there, or a link to a file not made yet: the first save makes it.
  if (read.status == FileRead::Status::missing) return default_settings();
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
    std::fprintf(stderr,
                 "velmora: %s does not hold valid settings (%s) and no copy of it can be made (%s); Velmora "
                 "starts with the default settings and will not write over it\n",
                 file.c_str(), parsed.error.c_str(), why.c_str());
  }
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
    const bool through_link = is_link(dir / kFile);
    if (to->in_place)
      ok = rewrite_in_place(to->file, dir / kCopy, dir / kTmp, *text, why);
    else if (to->users_folder)
      ok = replace_file_unnamed(to->file, {dir / kTmp, to->tmp}, *text, to->mode, why);
    else
      ok = replace_file(to->file, to->tmp, *text, to->mode, why);
    if (ok && !to->in_place && through_link) ok = drop_stale_copy(dir, why);
    if (ok && !to->replaced.empty()) std::fputs(to->replaced.c_str(), stderr);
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
