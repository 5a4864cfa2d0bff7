#include "platform/gtk/notifier.h"

#include <libnotify/notify.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace vm::gtk {

namespace {

struct Note {
  std::string app, title, body;
};

struct Worker {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<Note> queue;
  bool started = false;
};

Worker& worker() {
  static Worker* w = new Worker;  // lives as long as the detached thread
  return *w;
}

// A queue that never drains (no service, every call timing out) must not grow without bound.
constexpr size_t kMaxQueued = 64;

void run_worker() {
  Worker& w = worker();
  bool inited = false;
  for (;;) {
    Note n;
    {
      std::unique_lock lk(w.mu);
      w.cv.wait(lk, [&] { return !w.queue.empty(); });
      n = std::move(w.queue.front());
      w.queue.pop_front();
    }
    if (!inited) inited = notify_init(n.app.c_str());
    if (!inited) {  // the notification is lost, as promised, but not without a word
      std::fprintf(stderr, "velmora: notifications cannot be sent; \"%s\" is not shown\n", n.title.c_str());
      continue;
    }
    const std::string body = notification_body_markup(n.body);
    NotifyNotification* note = notify_notification_new(n.title.c_str(), body.c_str(), nullptr);
    GError* error = nullptr;
    if (!notify_notification_show(note, &error)) {
      std::fprintf(stderr, "velmora: the notification \"%s\" was not shown: %s\n", n.title.c_str(),
                   error ? error->message : "no reason given");
    }
    if (error) g_error_free(error);
    g_object_unref(note);
  }
}

std::string valid(const std::string& s) {
  if (g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return s;
  gchar* fixed = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
  std::string out(fixed);
  g_free(fixed);
  return out;
}

}  // namespace

std::string notification_body_markup(const std::string& body) {
  const std::string text = valid(body);
  gchar* escaped = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
  std::string out(escaped);
  g_free(escaped);
  return out;
}

void notify_async(const std::string& app_name, const std::string& title, const std::string& body) {
  Worker& w = worker();
  {
    std::lock_guard lk(w.mu);
    if (w.queue.size() >= kMaxQueued) return;
    w.queue.push_back({app_name, valid(title), body});
    if (!w.started) {
      w.started = true;
      std::thread(run_worker).detach();
    }
  }
  w.cv.notify_one();
}

}  // namespace vm::gtk
