#include "update/installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/file_io.h"

namespace vm {

namespace {

std::string system_install(const std::filesystem::path& dir) {
  return "Velmora is installed in " + dir.string() +
         ", which this user cannot change. Updates for this copy come from the system's package manager";
}

std::string failed(const char* what, int err) {
  return std::string("Could not install the update: ") + what + " (" + std::strerror(err) + ")";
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
  // A name of our own: made here, exclusively, already with the program's mode, so the shared
  // write-and-rename below neither meets another file nor has to change the mode afterwards.
  std::string tmp = (dir / kUpdateTempPrefix).string() + "XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    return e == EACCES || e == EPERM || e == EROFS ? system_install(dir) : failed("cannot create a file", e);
  }
  const bool executable = ::fchmod(fd, 0755) == 0;
  const int err = errno;
  ::close(fd);
  if (!executable) {
    ::unlink(tmp.c_str());
    return failed("cannot make the new program executable", err);
  }
  std::string why;
  if (!replace_file(target, tmp, bytes, 0755, why)) {
    ::unlink(tmp.c_str());  // when the shared step could not even open it
    return "Could not install the update: " + why;
  }
  return std::nullopt;
}

}  // namespace vm
