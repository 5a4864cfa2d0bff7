// Whole-file reads and crash-safe whole-file replacement (by a rename, or in place behind a complete
// copy), for the files that Velmora keeps in its settings directory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// Whether a read goes through a symbolic link at the path itself.
enum class AtPath { follow_link, refuse_link };

// The bytes of a regular file of at most `max_bytes` bytes. Never blocks on a FIFO. With
// `refuse_link`, a symbolic link at `path` is unreadable, whatever it leads to.
[[nodiscard]] FileRead read_file(const std::filesystem::path& path, std::size_t max_bytes,
                                 AtPath at = AtPath::follow_link) noexcept;

// Writes `bytes` to `tmp` (created with `mode` or truncated; a symlink there is removed, never
// followed), fsyncs it, then renames it over `target`. On any failure `target` is untouched, a
// temporary file made here is removed again, `why` says what failed, and the result is false.
bool replace_file(const std::filesystem::path& target, const std::filesystem::path& tmp,
                  std::string_view bytes, mode_t mode, std::string& why) noexcept;

// The same with the contents of the regular file `source`, copied in pieces (it may be large).
bool copy_file_over(const std::filesystem::path& source, const std::filesystem::path& target,
                    const std::filesystem::path& tmp, mode_t mode, std::string& why) noexcept;

// Puts `bytes` at `target` in a folder that is not ours (a user's own folder) without ever leaving a
// file of ours there when the process is killed: the bytes go to a file that has no name while it is
// written (see open_unnamed), which, fsynced, becomes `target` in one step when nothing is there yet,
// and otherwise is named by the first of `tmps` that takes it (a name on the same file system; put
// names in folders of our own first) and renamed over `target`. Only a kill between those last two
// steps leaves the finished file at that name, for the next save to replace. Where the file system
// has no unnamed files, the bytes go through the last of `tmps` as replace_file does. On failure
// `target` is untouched, `why` says what failed and the result is false.
bool replace_file_unnamed(const std::filesystem::path& target, const std::vector<std::filesystem::path>& tmps,
                          std::string_view bytes, mode_t mode, std::string& why) noexcept;

// A new regular file in `folder` that has no name (O_TMPFILE), open for writing: it is gone with the
// process unless link_unnamed names it. -1 with errno set when none can be made (EOPNOTSUPP, EISDIR or
// EINVAL where the file system has none).
[[nodiscard]] int open_unnamed(const std::filesystem::path& folder, mode_t mode) noexcept;
// Whether open_unnamed's errno means the file system has no unnamed files (rather than a failure).
[[nodiscard]] bool no_unnamed_files(int err) noexcept;

// Gives the file of open_unnamed the free name `name` (the folder's file system). False with errno set
// (EEXIST when the name is taken).
[[nodiscard]] bool link_unnamed(int fd, const std::filesystem::path& name) noexcept;

// Writes all of `bytes` to `fd` and fsyncs it. False with errno set.
[[nodiscard]] bool write_durably(int fd, std::string_view bytes) noexcept;

// Makes a rename or a new name in `folder` durable (fsync of the folder); best effort.
void sync_folder(const std::filesystem::path& folder) noexcept;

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
