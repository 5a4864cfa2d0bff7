#pragma once
// Puts a verified package in place of the executable: the bytes go to a file of our own in the
// executable's directory that has no name while it is written, are flushed to disk, and the file is
// named and renamed over the executable, so the file at that path is always either the old program
// or the whole new one. A kill between naming and renaming leaves the file behind under a name that
// shows it is ours (see remove_update_leftovers); the next install or start removes it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vm {

// The prefix of the temporary file's name, in the executable's directory.
inline constexpr std::string_view kUpdateTempPrefix = ".velmora-update-";

// Removes from `dir` the files that earlier installs left when they were killed, and nothing else:
// regular files of this user named the prefix and their own inode number (which no copy and no other
// file has), that no install is writing (a writer holds an advisory lock on its file from before it
// has a name until the rename). Answers how many were removed.
int remove_update_leftovers(const std::filesystem::path& dir);

// Nothing when `target`'s directory can take the new program; else the error text for the user (a
// directory we may not write means a system install, updated by the system's package manager).
[[nodiscard]] std::optional<std::string> check_replaceable(const std::filesystem::path& target);

// Replaces `target` with `bytes` (mode 0755). Nothing on success; on failure an error text, `target`
// untouched and no temporary file left behind.
[[nodiscard]] std::optional<std::string> replace_executable(const std::filesystem::path& target,
                                                            std::string_view bytes);

}  // namespace vm
