// Storing the settings: settings.json in the settings directory, always written whole, one writer at a
// time, so that a kill at any moment leaves a document the next start reads whole (the old or the new).
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "settings/settings.h"

namespace vm {

// The largest settings.json that is read; a larger file counts as unreadable.
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{16} << 20;

// The settings directory: $XDG_CONFIG_HOME/velmora, else $HOME/.config/velmora, else a private
// per-user directory under the temporary directory (mode 0700, owner checked). Empty, after a
// message on standard error, when no private directory can be had: nothing is then read or written.
[[nodiscard]] std::filesystem::path settings_dir();
// The same rule over given inputs (empty optional = variable not set), for tests and callers that
// already hold the environment; none when the temporary-directory fallback finds no private directory.
[[nodiscard]] std::optional<std::filesystem::path> resolve_settings_dir(
    const std::optional<std::string>& xdg_config_home, const std::optional<std::string>& home,
    const std::filesystem::path& tmp_root);

// Reads dir/settings.json; the defaults when it is missing (also a link to a file not made yet) or
// does not read, with a message on standard error that says which file was kept and why:
// - a file that is not valid settings is first copied to settings.json.bad, and the next write
//   replaces it with the running document;
// - a file that exists but cannot be opened or read (permissions, a directory, an I/O error, more
//   than kMaxSettingsFileBytes), or whose copy could not be made, is kept where it is: every later
//   write into `dir` is refused for the life of the process, so that nothing overwrites it.
// A whole copy left by a save in place that was cut short (dir/settings.json.pending, see
// write_settings_file) is the newest document: while it is there it is read instead of the file.
[[nodiscard]] Settings load_settings(const std::filesystem::path& dir);

// Writes the file form to dir/settings.json.tmp (no symlink followed, fsynced) and renames it over
// dir/settings.json; creates missing directories. A settings.json that is a symbolic link keeps its
// link and is saved to the file at the end of the link: through a temporary file beside that file
// and a rename (which makes the file when it is not there yet), or, when that file's folder takes
// no new files, by rewriting the file in place after a whole copy is in dir/settings.json.pending,
// removed once the file is whole. A link to a file that is not there and cannot be made (its folder
// is missing or takes no files) is replaced by a plain file, which standard error reports. A
// document whose file form would be larger than kMaxSettingsFileBytes is not written at all, so the
// file on disk is always one that reads back. True when the document is in place. Never throws. A
// failure leaves no temporary file (a whole copy made for a rewrite in place stays, being the newest
// document) and is logged on standard error once, until a write succeeds again or fails for another
// reason.
bool write_settings_file(const std::filesystem::path& dir, const Settings& s) noexcept;

// The process-wide write lock: held by every writer from taking its copy until its write is done.
[[nodiscard]] std::mutex& settings_write_mutex() noexcept;

// Copies `live` under `settings_mutex` (and only for the copy), then writes the copy, all under the
// write lock, so a later write never carries an older copy than an earlier one.
void save_settings(const std::filesystem::path& dir, std::mutex& settings_mutex, const Settings& live);

// The tick's periodic write: writes only when the compact form differs from `last_written`, and
// records the new compact form there only when the write succeeded. True when it wrote.
bool save_settings_if_changed(const std::filesystem::path& dir, std::mutex& settings_mutex,
                              const Settings& live, std::string& last_written);

}  // namespace vm
