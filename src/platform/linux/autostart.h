// Launch at login: the XDG autostart entry (autostart/velmora.desktop in the user's configuration
// directory), written, removed and read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// One argument of an Exec= line, quoted by the desktop-entry rules: arguments with reserved characters
// are put in double quotes with ", `, $ and \ escaped, "%" is doubled, and the string-value escapes
// (\\, \n, \t, \r) are applied on top. Nothing for text that is not valid UTF-8 or holds a NUL.
[[nodiscard]] std::optional<std::string> desktop_exec_arg(std::string_view arg);

// The whole desktop entry that starts `exe` with `args`; nothing when an argument cannot be written.
[[nodiscard]] std::optional<std::string> autostart_entry_text(const std::string& exe,
                                                              const std::vector<std::string>& args);

// $XDG_CONFIG_HOME/autostart/velmora.desktop (only an absolute XDG_CONFIG_HOME counts), else
// $HOME/.config/autostart/velmora.desktop; empty when neither is usable.
[[nodiscard]] std::filesystem::path autostart_path(const std::optional<std::string>& xdg_config_home,
                                                   const std::optional<std::string>& home);
[[nodiscard]] std::filesystem::path autostart_path_from_env();

// Writes `text` to `file` through a new temporary file in the same directory (no symlink followed,
// fsynced, renamed into place); creates the directory. False on any failure.
bool write_autostart_file(const std::filesystem::path& file, const std::string& text) noexcept;
// Removes the entry; a missing file counts as removed.
bool remove_autostart_file(const std::filesystem::path& file) noexcept;
// Whether the entry exists, is not switched off (Hidden=true or X-GNOME-Autostart-enabled=false) and,
// when `exe` is given, starts that executable: an entry left by a copy of the program elsewhere (the
// build tree, an older install) is not this copy's login item. Nothing when it cannot be read.
[[nodiscard]] std::optional<bool> autostart_file_enabled(const std::filesystem::path& file,
                                                         const std::string& exe = {}) noexcept;

// The path of the running executable (/proc/self/exe); empty when it cannot be read.
[[nodiscard]] std::string current_executable();

}  // namespace vm
