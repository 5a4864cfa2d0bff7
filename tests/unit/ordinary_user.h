#pragma once
// Checks about file permissions, run as an ordinary user: root may write anywhere, so as root such a
// check runs in a child process that has become the unprivileged user (any other user runs it as
// itself, in a child all the same), or, where the check starts threads, in this process with the
// unprivileged user's effective ids.

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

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

// Runs `body` in a child process and gives the child's exit status: what `body` returned (4: it
// threw), or 128 + the signal that ended it.
inline int run_in_child(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    try {
      ::_exit(body());
    } catch (...) {
      ::_exit(4);
    }
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The same as an ordinary user (3: the switch of user failed).
inline int run_as_ordinary_user(const std::function<int()>& body) {
  return run_in_child([&] {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0 ||
         ::setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0))
      return 3;
    return body();
  });
}

// Runs `body` in this process with the ordinary user's effective ids, then takes root's back, and gives
// what `body` returned (3: the switch of user failed). Every thread takes the ids, and threads started
// meanwhile run as that user: for checks that start threads, which a forked child of a process with
// threads may not do under the thread sanitizer. Any other user runs `body` as itself.
inline int with_ordinary_user_ids(const std::function<int()>& body) {
  if (::geteuid() != 0) return body();
  std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
  if (::getgroups(static_cast<int>(groups.size()), groups.data()) < 0) return 3;
  const auto back_to_root = [&] {
    return ::seteuid(0) == 0 && ::setegid(0) == 0 && ::setgroups(groups.size(), groups.data()) == 0;
  };
  if (::setgroups(0, nullptr) != 0 || ::setegid(kOrdinaryUser) != 0 || ::seteuid(kOrdinaryUser) != 0) {
    (void)back_to_root();
    return 3;
  }
  const int result = body();
  return back_to_root() ? result : 3;
}

}  // namespace vm::test
