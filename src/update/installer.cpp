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

// The name an install gives its file: the prefix and the file's own inode number. A file at such a
// name that has that number is one an install made (a copy, or any other file, has another number).
std::string update_temp_name(ino_t ino) {
  return std::string(kUpdateTempPrefix) + std::to_string(ino);
}

// A named file for the program in `dir`, where the file system has no unnamed files: made under a
// name no clean-up takes, locked, then given its update_temp_name at once, before anything is
// written. -1 with errno set when none can be made.
int make_named_temp(const std::filesystem::path& dir, std::string& path) {
  std::string made = (dir / kUpdateTempPrefix).string() + "new-XXXXXX";
  const int fd = ::mkostemp(made.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0) {
    path = (dir / update_temp_name(st.st_ino)).string();
    if (::rename(made.c_str(), path.c_str()) == 0) return fd;
  }
  const int err = errno;
  ::unlink(made.c_str());
  ::close(fd);
  errno = err;
  return -1;
}

}  // namespace

int remove_update_leftovers(const std::filesystem::path& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (const dirent* e = ::readdir(d)) {
    if (!std::string_view(e->d_name).starts_with(kUpdateTempPrefix)) continue;
    const std::string path = (dir / e->d_name).string();
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid() ||
        e->d_name != update_temp_name(named.st_ino))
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
  // The program is written to a file of our own that has no name until it is whole, so a kill while
  // it is written leaves nothing. It is locked before it has a name, and the descriptor holds the
  // lock until the file is renamed or removed, so no clean-up takes it meanwhile.
  std::string tmp;
  int fd = open_unnamed(dir, 0755);
  if (fd < 0 && no_unnamed_files(errno)) fd = make_named_temp(dir, tmp);
  if (fd < 0 || (tmp.empty() && ::flock(fd, LOCK_EX) != 0)) {
    const int e = errno;
    if (fd >= 0) ::close(fd);
    return e == EACCES || e == EPERM || e == EROFS ? system_install(dir) : failed("cannot create a file", e);
  }
  const auto give_up = [&](const char* what) {
    const int err = errno;
    if (!tmp.empty()) ::unlink(tmp.c_str());
    ::close(fd);
    return failed(what, err);
  };
  if (::fchmod(fd, 0755) != 0) return give_up("cannot make the new program executable");
  if (!write_durably(fd, bytes)) return give_up("cannot write the new program");
  if (tmp.empty()) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return give_up("cannot write the new program");
    const std::string name = (dir / update_temp_name(st.st_ino)).string();
    if (!link_unnamed(fd, name)) return give_up("cannot name the new program");
    tmp = name;
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) return give_up("cannot put the new program in place");
  sync_folder(dir);
  ::close(fd);
  return std::nullopt;
}

}  // namespace vm
