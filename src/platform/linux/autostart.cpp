/*
 * Builds, stores and reads back the desktop entry that starts the program at login. The text is
 * made first, each argument escaped in two layers, and then written through a temporary file. The
 * reading side quotes the executable's path again and compares it with the Exec line, so both
 * directions must keep using desktop_exec_arg. The functions that write, remove and check the
 * entry are noexcept and report failure through their return value.
 */
#include "platform/linux/autostart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/file_io.h"
#include "base/utf8.h"

namespace vm {

namespace {

// Characters that make the desktop-entry Exec syntax require quotes around an argument.
bool needs_quotes(std::string_view arg) {
  // Without quotes an empty argument would vanish between two spaces.
  if (arg.empty()) return true;
  static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  for (char c : arg)
    if (kReserved.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20) return true;
  return false;
}

// The escapes of a desktop-entry string value, which a reader undoes before it splits the Exec line.
std::string string_value_escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> desktop_exec_arg(std::string_view arg) {
  if (arg.find('\0') != std::string_view::npos || !utf8::valid(arg)) return std::nullopt;
  std::string quoted;
  const bool quote = needs_quotes(arg);
  if (quote) quoted += '"';
  for (char c : arg) {
    // Doubled because a single percent sign introduces a field code such as %f in an Exec line.
    if (c == '%') {
      quoted += "%%";
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    quoted += c;
  }
  if (quote) quoted += '"';
  // This layer goes on last because a reader undoes it first. The argument a$b is quoted to "a\$b"
  // and stands in the file as "a\\$b".
  return string_value_escape(quoted);
}

std::optional<std::string> autostart_entry_text(const std::string& exe,
                                                const std::vector<std::string>& args) {
  if (exe.empty()) return std::nullopt;
  auto line = desktop_exec_arg(exe);
  if (!line) return std::nullopt;
  for (const auto& a : args) {
    auto q = desktop_exec_arg(a);
    if (!q) return std::nullopt;
    *line += ' ';
    *line += *q;
  }
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Velmora\n"
         "Comment=Desktop clock\n"
         "Exec=" +
         *line +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

std::filesystem::path autostart_path(const std::optional<std::string>& xdg_config_home,
                                     const std::optional<std::string>& home) {
  std::filesystem::path base;
  if (xdg_config_home && !xdg_config_home->empty() && xdg_config_home->front() == '/') {
    base = *xdg_config_home;
  } else if (home && !home->empty() && home->front() == '/') {
    base = std::filesystem::path(*home) / ".config";
  } else {
    // The empty path means no usable location; the file functions below test for it before they
    // touch the disk.
    return {};
  }
  return base / "autostart" / "velmora.desktop";
}

std::filesystem::path autostart_path_from_env() {
  auto env = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  return autostart_path(env("XDG_CONFIG_HOME"), env("HOME"));
}

bool write_autostart_file(const std::filesystem::path& file, const std::string& text) noexcept {
  try {
    if (file.empty()) return false;
    const auto dir = file.parent_path();
    std::error_code ec;
    // The error code is not read: if the directory is still missing, the write below fails in
    // turn.
    std::filesystem::create_directories(dir, ec);
    // The temporary file sits beside the target because a rename cannot cross file systems.
    const auto tmp = dir / ".velmora.desktop.tmp";
    std::string why;  // replace_file leaves no temporary file behind on failure
    return replace_file(file, tmp, text, 0644, why);
  } catch (...) {
    return false;
  }
}

bool remove_autostart_file(const std::filesystem::path& file) noexcept {
  if (file.empty()) return false;
  return ::unlink(file.c_str()) == 0 || errno == ENOENT;
}

std::optional<bool> autostart_file_enabled(const std::filesystem::path& file,
                                           const std::string& exe) noexcept {
  try {
    if (file.empty()) return std::nullopt;
    struct stat st {};
    // lstat looks at the entry itself, so a dangling symlink does not count as missing: it fails
    // to open below and gives nothing instead of false.
    if (::lstat(file.c_str(), &st) != 0) {
      if (errno == ENOENT) return false;
      return std::nullopt;
    }
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::string line;
    bool in_main = false;
    // An Exec line written for `exe` begins with its quoted path, then a space or the end.
    std::optional<std::string> own_exec;
    // If the path cannot be quoted, own_exec stays empty, no line matches and a readable entry
    // counts as not enabled.
    if (!exe.empty())
      if (auto arg = desktop_exec_arg(exe)) own_exec = "Exec=" + *arg;
    bool starts_exe = exe.empty();
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line.front() == '[') {
        // Keys in other groups, such as desktop actions, are skipped, so a Hidden=true there has
        // no effect.
        in_main = line == "[Desktop Entry]";
        continue;
      }
      if (!in_main) continue;
      // Either switch decides at once, whether the Exec line comes before or after it.
      if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") return false;
      // Checking the next character keeps /opt/clock from matching a line that starts /opt/clock2.
      if (own_exec && line.starts_with(*own_exec) &&
          (line.size() == own_exec->size() || line[own_exec->size()] == ' '))
        starts_exe = true;
    }
    // getline stops at a read error as well as at the end, and a half-read file must not give an
    // answer.
    if (in.bad()) return std::nullopt;
    return starts_exe;
  } catch (...) {
    return std::nullopt;
  }
}

std::string current_executable() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return p.string();
}

}  // namespace vm
