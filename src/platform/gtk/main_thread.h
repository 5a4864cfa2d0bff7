// Getting work onto the GTK main thread from anywhere, in order.
#pragma once

#include <functional>

namespace vm::gtk::main_thread {

// Records the calling thread as the main thread. Call once, before the loop runs.
void init();
[[nodiscard]] bool is_main();

// Queues `fn` to run on the main thread after everything queued before it. Dropped once the loop
// has ended.
void post(std::function<void()> fn);

// Runs `fn` inline on the main thread; elsewhere posts it and waits. Returns whether it ran: after
// the loop has ended it returns false without running.
bool run_sync(const std::function<void()>& fn);

// Called when the loop has ended: queued work is dropped and waiters are released.
void mark_ended();

}  // namespace vm::gtk::main_thread
