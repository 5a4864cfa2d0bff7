#include "update/installer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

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

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A name mkostemp gives the temporary file: the prefix and six letters or digits.
bool is_update_temp_name(std::string_view name) {
  if (name.size() != kUpdateTempPrefix.size() + 6 || !name.starts_with(kUpdateTempPrefix)) return false;
  for (const char c : name.substr(kUpdateTempPrefix.size()))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// A fresh temporary file in `dir`, locked for as long as the descriptor is open, so that a clean-up
// running meanwhile (another start, another install) knows it is being written. -1 with errno set
// when none can be made.
int make_locked_temp(const std::filesystem::path& dir, std::string& path) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    path = (dir / kUpdateTempPrefix).string() + "XXXXXX";
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // Between mkostemp and the lock a clean-up may have taken the new, unlocked file for a leftover
    // and removed it; the lock is only worth something on the file that still has the name.
    struct stat held {
    }, named{};
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        same_file(held, named))
      return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

}  // namespace

int remove_update_leftovers(const std::filesystem::path& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (const dirent* e = ::readdir(d)) {
    if (!is_update_temp_name(e->d_name)) continue;
    const std::string path = (dir / e->d_name).string();
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid())
      continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // An install under way holds the lock until its rename; a killed one holds it no more.
    struct stat held {
    }, again{};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && same_file(held, named) &&
        ::lstat(path.c_str(), &again) == 0 && same_file(again, named) && ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  ::closedir(d);
  return removed;
}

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
  (void)remove_update_leftovers(dir);
  // A name of our own: made here, exclusively, already with the program's mode, so the shared
  // write-and-rename below neither meets another file nor has to change the mode afterwards. The
  // descriptor stays open, holding the lock, until the file is renamed or removed.
  std::string tmp;
  const int fd = make_locked_temp(dir, tmp);
  if (fd < 0) {
    const int e = errno;
    return e == EACCES || e == EPERM || e == EROFS ? system_install(dir) : failed("cannot create a file", e);
  }
  if (::fchmod(fd, 0755) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    ::close(fd);
    return failed("cannot make the new program executable", err);
  }
  std::string why;
  const bool replaced = replace_file(target, tmp, bytes, 0755, why);
  if (!replaced) ::unlink(tmp.c_str());  // when the shared step could not even open it
  ::close(fd);
  if (!replaced) return "Could not install the update: " + why;
  return std::nullopt;
}

}  // namespace vm
