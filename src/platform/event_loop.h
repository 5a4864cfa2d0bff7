#pragma once
// The desktop's event loop as the core sees it: leaving it, and handing work to its (main) thread.
// Threads: every operation may be called from any thread. Once the loop has ended they do nothing.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vm {

class EventLoop {
 public:
  virtual ~EventLoop() = default;

  // Asks the loop to end. The handler's on_exit_requested decides; the call returns at once.
  virtual void request_exit(std::optional<int> code) = 0;
  // Runs fn on the main thread and waits; inline when already there; not at all after the loop ended.
  virtual void run_on_main_sync(const std::function<void()>& fn) = 0;
  // Queues fn for the main thread in FIFO order and returns at once.
  virtual void post_to_main(std::function<void()> fn) = 0;
  [[nodiscard]] virtual bool is_main_thread() const = 0;
};

// What the event loop tells the core, on the main thread.
class LoopEvents {
 public:
  virtual ~LoopEvents() = default;

  // The event loop is ready: the application sets itself up. Returning an error text ends start-up
  // (the shell then stops the loop and run_loop reports the failure).
  virtual std::optional<std::string> on_ready() { return std::nullopt; }
  // The loop is asked to end. `code` is set when the exit came from request_exit with a code. Return
  // false to keep running.
  virtual bool on_exit_requested(std::optional<int> /*code*/) { return true; }
  // The loop is ending for good (after an allowed exit request); last chance to save.
  virtual void on_exit() {}
  // The application was activated again without a second process (e.g. from the launcher).
  virtual void on_reopen() {}
  // A second launch handed over its arguments (program path first) and working directory; the second
  // process ends by itself.
  virtual void on_second_instance(const std::vector<std::string>& /*args*/, const std::string& /*cwd*/) {}
  // SIGTERM, SIGINT or SIGHUP arrived; delivered on the main thread like any other event.
  virtual void on_quit_signal() {}
};

}  // namespace vm
