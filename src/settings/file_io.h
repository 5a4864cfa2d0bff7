// Whole-file reads and crash-safe whole-file replacement, for the files that Velmora keeps in its
// settings directory.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vm {

// The bytes of a regular file; nothing when it is missing, not a regular file, or cannot be read.
[[nodiscard]] std::optional<std::string> read_whole_file(const std::filesystem::path& path) noexcept;

// Writes `bytes` to `tmp` (created with `mode` or truncated; a symlink there is removed, never
// followed), fsyncs it, then renames it over `target`. False, with `target` untouched, on any failure.
bool replace_file(const std::filesystem::path& target, const std::filesystem::path& tmp, std::string_view bytes,
                  mode_t mode) noexcept;

// Makes `dir` a private directory of this user: created with mode 0700 when missing, and accepted
// only when it is a real directory (not a symlink) owned by this user and closed to everyone else.
[[nodiscard]] bool ensure_private_dir(const std::filesystem::path& dir) noexcept;

}  // namespace vm
