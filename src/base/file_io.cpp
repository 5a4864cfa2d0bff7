#include "base/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>

namespace vm {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool ok() const { return fd_ >= 0; }
  // Closing can report a late write error; a file whose close failed is not trusted.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int open_for_replace(const std::filesystem::path& tmp, mode_t mode) {
  // O_NONBLOCK so that a FIFO planted at the name cannot hang the writer; O_NOFOLLOW so that a
  // symlink there cannot redirect the write.
  constexpr int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  int fd = ::open(tmp.c_str(), flags, mode);
  if (fd < 0 && errno == ELOOP) {
    // The temporary name is ours; a symlink there is removed rather than written through.
    ::unlink(tmp.c_str());
    fd = ::open(tmp.c_str(), flags, mode);
  }
  return fd;
}

std::string errno_text(int err) {
  return std::system_category().message(err);
}

std::string failed(std::string_view step, const std::filesystem::path& file, int err) {
  return std::string(step) + " " + file.filename().string() + ": " + errno_text(err);
}

// Whether `fd`, just opened from `file` for `step`, is an open regular file (a FIFO or a device put
// at the name is refused); `why` says what is wrong otherwise.
bool opened_regular(const Fd& fd, std::string_view step, const std::filesystem::path& file,
                    std::string_view otherwise, std::string& why) {
  if (!fd.ok()) {
    why = failed(step, file, errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) return true;
  why = std::string(step) + " " + file.filename().string() + ": " + std::string(otherwise);
  return false;
}

// Fills a fresh `tmp` through `fill(fd, why)`, makes it durable and renames it over `target`. A
// temporary file made here never outlives a failure; anything else found at `tmp` is left alone.
template <class Fill>
bool write_through_tmp(const std::filesystem::path& target, const std::filesystem::path& tmp, mode_t mode,
                       Fill&& fill, std::string& why) {
  Fd fd(open_for_replace(tmp, mode));
  if (!opened_regular(fd, "cannot create", tmp, "something else is in its place", why)) return false;
  const auto give_up = [&](std::string reason) {
    why = std::move(reason);
    ::unlink(tmp.c_str());
    return false;
  };
  if (!fill(fd.get(), why)) return give_up(why);
  if (::fsync(fd.get()) != 0 || !fd.close()) return give_up(failed("cannot write", tmp, errno));
  if (::rename(tmp.c_str(), target.c_str()) != 0) return give_up(failed("cannot replace", target, errno));
  // Make the rename itself durable; the new contents are already on disk, so a failure here loses
  // nothing that the old file held.
  sync_folder(target.parent_path());
  return true;
}

// Gives the unnamed file `fd` the name `tmp` when it is free or holds a file or link of an earlier
// save (the name is ours); anything else there stays.
bool link_at_our_name(int fd, const std::filesystem::path& tmp) {
  if (link_unnamed(fd, tmp)) return true;
  if (errno != EEXIST) return false;
  struct stat st {};
  return ::lstat(tmp.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
         ::unlink(tmp.c_str()) == 0 && link_unnamed(fd, tmp);
}

}  // namespace

int open_unnamed(const std::filesystem::path& folder, mode_t mode) noexcept {
  return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

bool no_unnamed_files(int err) noexcept {
  return err == EOPNOTSUPP || err == EISDIR || err == EINVAL;
}

bool link_unnamed(int fd, const std::filesystem::path& name) noexcept {
  char proc[40];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  if (::access("/proc/self/fd", X_OK) == 0)
    return ::linkat(AT_FDCWD, proc, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;  // without /proc
}

bool write_durably(int fd, std::string_view bytes) noexcept {
  return write_all(fd, bytes) && ::fsync(fd) == 0;
}

void sync_folder(const std::filesystem::path& folder) noexcept {
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.ok()) ::fsync(dir.get());
}

bool replace_file_unnamed(const std::filesystem::path& target, const std::vector<std::filesystem::path>& tmps,
                          std::string_view bytes, mode_t mode, std::string& why) noexcept {
  const std::filesystem::path folder = target.parent_path();
  Fd fd(open_unnamed(folder, mode));
  if (!fd.ok()) {
    if (no_unnamed_files(errno) && !tmps.empty()) return replace_file(target, tmps.back(), bytes, mode, why);
    why = failed("cannot create", target, errno);
    return false;
  }
  if (!write_durably(fd.get(), bytes)) {
    why = failed("cannot write", target, errno);
    return false;
  }
  if (link_unnamed(fd.get(), target)) {
    sync_folder(folder);
    return true;
  }
  if (errno != EEXIST) {
    why = failed("cannot create", target, errno);
    return false;
  }
  for (const auto& tmp : tmps) {
    if (!link_at_our_name(fd.get(), tmp)) continue;  // another file system, or something else there
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
      why = failed("cannot replace", target, errno);
      ::unlink(tmp.c_str());
      return false;
    }
    sync_folder(folder);
    return true;
  }
  why = "cannot replace " + target.filename().string() + ": no temporary name on its file system";
  return false;
}

FileRead read_file(const std::filesystem::path& path, std::size_t max_bytes, AtPath at) noexcept {
  FileRead r;
  Fd fd(
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (at == AtPath::refuse_link ? O_NOFOLLOW : 0)));
  if (!fd.ok()) {
    if (errno == ENOENT || errno == ENOTDIR) return r;  // nothing there
    r.status = FileRead::Status::unreadable;
    r.reason = errno == ELOOP && at == AtPath::refuse_link ? "it is a symbolic link" : errno_text(errno);
    return r;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    r.status = FileRead::Status::unreadable;
    r.reason = errno_text(errno);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.status = FileRead::Status::unreadable;
    r.reason = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
    return r;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
    r.status = FileRead::Status::too_large;
    return r;
  }
  r.bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.status = FileRead::Status::unreadable;
      r.reason = errno_text(errno);
      r.bytes.clear();
      return r;
    }
    if (n == 0) break;
    if (r.bytes.size() + static_cast<std::size_t>(n) > max_bytes) {  // it grew while we read
      r.status = FileRead::Status::too_large;
      r.bytes.clear();
      return r;
    }
    r.bytes.append(buf, static_cast<std::size_t>(n));
  }
  r.status = FileRead::Status::ok;
  return r;
}

bool replace_file(const std::filesystem::path& target, const std::filesystem::path& tmp,
                  std::string_view bytes, mode_t mode, std::string& why) noexcept {
  return write_through_tmp(
      target, tmp, mode,
      [&](int fd, std::string& w) {
        if (write_all(fd, bytes)) return true;
        w = failed("cannot write", tmp, errno);
        return false;
      },
      why);
}

bool copy_file_over(const std::filesystem::path& source, const std::filesystem::path& target,
                    const std::filesystem::path& tmp, mode_t mode, std::string& why) noexcept {
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  if (!in.ok() || ::fstat(in.get(), &st) != 0) {
    why = failed("cannot read", source, errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "cannot copy " + source.filename().string() + ": it is not a regular file";
    return false;
  }
  return write_through_tmp(
      target, tmp, mode,
      [&](int fd, std::string& w) {
        char buf[65536];
        for (;;) {
          const ssize_t n = ::read(in.get(), buf, sizeof buf);
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) {
            w = failed("cannot read", source, errno);
            return false;
          }
          if (n == 0) return true;
          if (!write_all(fd, std::string_view(buf, static_cast<std::size_t>(n)))) {
            w = failed("cannot write", tmp, errno);
            return false;
          }
        }
      },
      why);
}

bool rewrite_in_place(const std::filesystem::path& target, const std::filesystem::path& copy,
                      const std::filesystem::path& copy_tmp, std::string_view bytes,
                      std::string& why) noexcept {
  // Opened before the copy is made, so a target that cannot be written leaves nothing behind.
  Fd fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!opened_regular(fd, "cannot write", target, "it is not a regular file", why)) return false;
  if (!replace_file(copy, copy_tmp, bytes, 0600, why)) return false;
  if (::ftruncate(fd.get(), 0) != 0 || !write_all(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close()) {
    why = failed("cannot write", target, errno);
    return false;
  }
  if (::unlink(copy.c_str()) != 0) {
    why = failed("cannot remove", copy, errno);
    return false;
  }
  return true;
}

bool ensure_private_dir(const std::filesystem::path& dir) noexcept {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace vm
