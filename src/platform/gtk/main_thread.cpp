/*
 * Closures from any thread go into one mutex-guarded queue, and a single GLib source on the
 * default main context runs them in order. The queue and a waiting run_sync share each task, so
 * the caller can sleep until it is done or the loop has ended. init comes first, because is_main
 * compares against the thread it recorded.
 */
#include "platform/gtk/main_thread.h"

#include <glib.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace vm::gtk::main_thread {

namespace {

struct Task {
  std::function<void()> fn;
  bool done = false;  // ran, or was dropped
  bool ran = false;
};

struct Queue {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<std::shared_ptr<Task>> tasks;
  bool scheduled = false;
  bool ended = false;
  std::thread::id main_id;
};

Queue& q() {
  static Queue* queue = new Queue;  // never destroyed: worker threads may outlive static teardown
  return *queue;
}

gboolean drain(gpointer) {
  Queue& qu = q();
  for (;;) {
    std::shared_ptr<Task> t;
    {
      std::lock_guard lk(qu.mu);
      if (qu.tasks.empty() || qu.ended) {
        // Cleared under the same lock as the emptiness check, so the next enqueue adds a new
        // source and no task is stranded.
        qu.scheduled = false;
        return G_SOURCE_REMOVE;
      }
      t = std::move(qu.tasks.front());
      qu.tasks.pop_front();
    }
    // Runs unlocked, so the closure may itself call post; this same loop then picks up the new
    // task.
    t->fn();
    {
      std::lock_guard lk(qu.mu);
      t->done = t->ran = true;
    }
    qu.cv.notify_all();
  }
}

// Caller holds the lock.
void enqueue_locked(Queue& qu, std::shared_ptr<Task> t) {
  qu.tasks.push_back(std::move(t));
  if (!qu.scheduled) {
    qu.scheduled = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, drain, nullptr, nullptr);
  }
}

}  // namespace

void init() {
  Queue& qu = q();
  std::lock_guard lk(qu.mu);
  qu.main_id = std::this_thread::get_id();
  qu.ended = false;
}

bool is_main() {
  return std::this_thread::get_id() == q().main_id;
}

void post(std::function<void()> fn) {
  Queue& qu = q();
  std::lock_guard lk(qu.mu);
  if (qu.ended) return;
  enqueue_locked(qu, std::make_shared<Task>(Task{std::move(fn)}));
}

bool run_sync(const std::function<void()>& fn) {
  Queue& qu = q();
  // Waiting here would deadlock, since drain needs this very thread. Running inline also overtakes
  // tasks already queued.
  if (is_main()) {
    {
      std::lock_guard lk(qu.mu);
      if (qu.ended) return false;
    }
    fn();
    return true;
  }
  auto t = std::make_shared<Task>(Task{fn});
  std::unique_lock lk(qu.mu);
  if (qu.ended) return false;
  enqueue_locked(qu, t);
  qu.cv.wait(lk, [&] { return t->done || qu.ended; });
  return t->ran;
}

void mark_ended() {
  Queue& qu = q();
  {
    std::lock_guard lk(qu.mu);
    qu.ended = true;
    // ran stays false, so a released run_sync reports false.
    for (auto& t : qu.tasks) t->done = true;
    qu.tasks.clear();
  }
  qu.cv.notify_all();
}

}  // namespace vm::gtk::main_thread
