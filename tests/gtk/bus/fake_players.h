// Fake media players (tests/e2e/tools/fake_player.c, its path in VM_FAKE_PLAYER) started on the
// session bus of the environment, for the now-playing tests and benchmark.
#pragma once

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace vm::test {

struct Player {
  std::vector<std::string> args;  // as fake_player takes them
};

// Starts fake players and waits until each owns its name; stops them at the end.
class Players {
 public:
  explicit Players(const std::vector<Player>& players) {
    for (const auto& p : players) start(p.args);
  }
  ~Players() {
    for (const GPid pid : pids_) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  [[nodiscard]] bool ok() const { return ok_; }

 private:
  void start(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(VM_FAKE_PLAYER)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    GPid pid = 0;
    int out = -1;
    if (!g_spawn_async_with_pipes(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                                  &pid, nullptr, &out, nullptr, nullptr)) {
      ok_ = false;
      return;
    }
    pids_.push_back(pid);
    char buf[16] = {};
    const ssize_t n = read(out, buf, sizeof buf - 1);  // "ready", or end of file when it failed
    close(out);
    if (n <= 0 || std::string(buf).rfind("ready", 0) != 0) ok_ = false;
  }
  std::vector<GPid> pids_;
  bool ok_ = true;
};

}  // namespace vm::test
