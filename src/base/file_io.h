// Whole-file reads and crash-safe whole-file replacement (by a rename, or in place behind a complete
// copy), for the files that Velmora keeps in its settings directory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vm {

// What reading a file whole found.
struct FileRead {
  enum class Status {
    ok,          // `bytes` holds the file
    missing,     // there is no file at the path
    unreadable,  // something is there but could not be read (permissions, not a file, an I/O error)
    too_large,   // a regular file longer than the limit; not read
  };
  Status status = Status::missing;
  std::string bytes;
  std::string reason;  // why it was not read, for a message
};

// The bytes of a regular file of at most `max_bytes` bytes. Never blocks on a FIFO.
[[nodiscard]] FileRead read_file(const std::filesystem::path& path, std::size_t max_bytes) noexcept;

// Writes `bytes` to `tmp` (created with `mode` or truncated; a symlink there is removed, never
// followed), fsyncs it, then renames it over `target`. On any failure `target` is untouched, a
// temporary file made here is removed again, `why` says what failed, and the result is false.
bool replace_file(const std::filesystem::path& target, const std::filesystem::path& tmp,
                  std::string_view bytes, mode_t mode, std::string& why) noexcept;

// The same with the contents of the regular file `source`, copied in pieces (it may be large).
bool copy_file_over(const std::filesystem::path& source, const std::filesystem::path& target,
                    const std::filesystem::path& tmp, mode_t mode, std::string& why) noexcept;

// Rewrites the existing regular file `target` in place, for a target whose folder takes no new file
// (so no temporary file can be renamed over it). A rewrite in place can be cut off half way, so the
// whole of `bytes` is first put in `copy` (through `copy_tmp`, as replace_file does); then `target`
// is truncated, written and fsynced; then `copy` is removed. Whenever the process is killed, either
// `target` is whole or `copy` is: a reader that takes `copy` while it exists never reads half a
// file. Nothing is written when `target` cannot be opened for writing. On any later failure `copy`
// stays (it holds `bytes` whole); `why` says what failed and the result is false.
bool rewrite_in_place(const std::filesystem::path& target, const std::filesystem::path& copy,
                      const std::filesystem::path& copy_tmp, std::string_view bytes,
                      std::string& why) noexcept;

// Makes `dir` a private directory of this user: created with mode 0700 when missing, and accepted
// only when it is a real directory (not a symlink) owned by this user and closed to everyone else.
[[nodiscard]] bool ensure_private_dir(const std::filesystem::path& dir) noexcept;

}  // namespace vm
