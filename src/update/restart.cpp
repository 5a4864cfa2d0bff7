/*
 * Keeps the path of the program to launch next and swaps this process for it on request. A mutex
 * guards the pending path, so it may be set on one thread and used on another.
 */
#include "update/restart.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace vm {

namespace {

std::mutex g_mu;
std::optional<std::filesystem::path> g_pending;

}  // namespace

const std::filesystem::path& startup_executable() {
  static const std::filesystem::path path = [] {
    std::error_code ec;
    // A failed read gives an empty path, which is kept for all later calls.
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
  }();
  return path;
}

void set_pending_restart(const std::filesystem::path& path) {
  std::lock_guard<std::mutex> l(g_mu);
  g_pending = path;
}

void exec_pending_restart() {
  std::optional<std::filesystem::path> path;
  {
    // Copied out so that the lock is not held during the flush and the exec.
    std::lock_guard<std::mutex> l(g_mu);
    path = g_pending;
  }
  if (!path) return;
  std::string p = path->string();
  char* argv[] = {p.data(), nullptr};
  // A successful execv discards unwritten stdio buffers.
  std::fflush(nullptr);
  ::execv(p.c_str(), argv);
  std::fprintf(stderr, "Velmora: could not start the updated program %s: %s\n", p.c_str(),
               std::strerror(errno));
}

}  // namespace vm
