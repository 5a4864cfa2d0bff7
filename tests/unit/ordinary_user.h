#pragma once
// Root may write anywhere, so a check about permissions runs its steps in a child process that has
// become an ordinary user whenever the tests run as root. Call it before the test starts any thread.

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace vm::test {

inline constexpr uid_t kOrdinaryUser = 65534;

// Makes `path` the ordinary user's when the tests run as root, so the child owns it.
inline void give_to_ordinary_user(const std::filesystem::path& path) {
  if (::geteuid() == 0) (void)!::chown(path.c_str(), kOrdinaryUser, kOrdinaryUser);
}

// Runs `body` in a child process as the ordinary user; its exit status, or -1 when the child could not
// become that user or did not end by itself.
inline int run_as_ordinary_user(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0 ||
         ::setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0))
      ::_exit(255);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

}  // namespace vm::test
