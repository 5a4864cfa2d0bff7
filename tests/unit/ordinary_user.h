#pragma once
// Checks about file permissions, run as an ordinary user: root may write anywhere, so as root such a
// check runs in a child process that has become the unprivileged user (any other user runs it as
// itself, in a child all the same).

#include <grp.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace vm::test {

inline constexpr uid_t kOrdinaryUser = 65534;

// Gives `path` (and everything under it) to the user the checks run as; nothing to do unless root.
inline void give_to_ordinary_user(const std::filesystem::path& path) {
  if (::geteuid() != 0) return;
  (void)!::lchown(path.c_str(), kOrdinaryUser, kOrdinaryUser);
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(path))) return;
  for (const auto& e : std::filesystem::recursive_directory_iterator(path))
    (void)!::lchown(e.path().c_str(), kOrdinaryUser, kOrdinaryUser);
}

// Starts `body` in a child process that runs as an ordinary user and exits with what `body`
// returns (3: the switch of user failed; 4: `body` threw).
inline pid_t start_as_ordinary_user(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (::geteuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setresgid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0 ||
       ::setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0))
    ::_exit(3);
  try {
    ::_exit(body());
  } catch (...) {
    ::_exit(4);
  }
}

// The exit status of a child, or 128 + the signal that ended it.
inline int wait_for_child(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline int run_as_ordinary_user(const std::function<int()>& body) {
  return wait_for_child(start_as_ordinary_user(body));
}

}  // namespace vm::test
