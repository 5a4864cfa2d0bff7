#pragma once
// Puts a verified package in place of the executable: the bytes go to a unique temporary file in the
// executable's own directory, are flushed to disk and renamed over the executable in one step, so the
// file at that path is always either the old program or the whole new one. A kill during the install
// leaves the temporary file behind; the next install or start removes it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vm {

// The prefix of the temporary file's name, in the executable's directory.
inline constexpr std::string_view kUpdateTempPrefix = ".velmora-update-";

// Removes from `dir` the temporary files that earlier installs left when they were killed: files of
// that name, owned by this user, that no install is writing (a writer holds an advisory lock on its
// file until the rename). Anything else is left alone. Answers how many were removed.
int remove_update_leftovers(const std::filesystem::path& dir);

// Nothing when `target`'s directory can take the new program; else the error text for the user (a
// directory we may not write means a system install, updated by the system's package manager).
[[nodiscard]] std::optional<std::string> check_replaceable(const std::filesystem::path& target);

// Replaces `target` with `bytes` (mode 0755). Nothing on success; on failure an error text, `target`
// untouched and no temporary file left behind.
[[nodiscard]] std::optional<std::string> replace_executable(const std::filesystem::path& target,
                                                            std::string_view bytes);

}  // namespace vm
