#include "update/installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vm {

namespace {

std::string system_install(const std::filesystem::path& dir) {
  return "Velmora is installed in " + dir.string() +
         ", which this user cannot change. Updates for this copy come from the system's package manager";
}

std::string failed(const char* what, int err) {
  return std::string("Could not install the update: ") + what + " (" + std::strerror(err) + ")";
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> check_replaceable(const std::filesystem::path& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return "Could not install the update: the running program was not found at " + target.string();
  const auto dir = target.parent_path();
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return system_install(dir);
  return std::nullopt;
}

std::optional<std::string> replace_executable(const std::filesystem::path& target, std::string_view bytes) {
  if (auto err = check_replaceable(target)) return err;
  const auto dir = target.parent_path();
  std::string tmp = (dir / kUpdateTempPrefix).string() + "XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    return e == EACCES || e == EPERM || e == EROFS ? system_install(dir) : failed("cannot create a file", e);
  }
  const char* step = nullptr;
  if (!write_all(fd, bytes))
    step = "cannot write the new program";
  else if (::fchmod(fd, 0755) != 0)
    step = "cannot make the new program executable";
  else if (::fsync(fd) != 0)
    step = "cannot flush the new program to disk";
  int err = errno;
  if (::close(fd) != 0 && !step) {
    step = "cannot close the new program";
    err = errno;
  }
  if (!step && ::rename(tmp.c_str(), target.c_str()) != 0) {
    step = "cannot put the new program in place";
    err = errno;
  }
  if (step) {
    ::unlink(tmp.c_str());
    return failed(step, err);
  }
  // The rename itself reaches the disk with the directory.
  if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
  return std::nullopt;
}

}  // namespace vm
