#include "platform/gtk/notifier.h"

#include <libnotify/notify.h>

#include <cstdio>
#include <string>

#include "platform/gtk/glib_util.h"
#include "platform/gtk/worker.h"

namespace vm::gtk {

namespace {

// A queue that never drains (no service, every call timing out) must not grow without bound.
constexpr size_t kMaxQueued = 64;

Worker& worker() {
  static Worker* w = new Worker(kMaxQueued);  // lives as long as its detached thread
  return *w;
}

// Runs on the worker: the first notification connects to the service.
void show(const std::string& app, const std::string& title, const std::string& body) {
  static bool inited = false;
  if (!inited) inited = notify_init(app.c_str());
  if (!inited) {  // the notification is lost, as promised, but not without a word
    std::fprintf(stderr, "velmora: notifications cannot be sent; \"%s\" is not shown\n", title.c_str());
    return;
  }
  const std::string markup = notification_body_markup(body);
  const GObjectPtr<NotifyNotification> note(notify_notification_new(title.c_str(), markup.c_str(), nullptr));
  GErrorOut error;
  if (!notify_notification_show(note.get(), error.out())) {
    std::fprintf(stderr, "velmora: the notification \"%s\" was not shown: %s\n", title.c_str(),
                 error.get() ? error.get()->message : "no reason given");
  }
}

}  // namespace

std::string notification_body_markup(const std::string& body) {
  const std::string text = valid_utf8(body);
  return take_string(g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size())));
}

void notify_async(const std::string& app_name, const std::string& title, const std::string& body) {
  (void)worker().post([app_name, title = valid_utf8(title), body] { show(app_name, title, body); });
}

}  // namespace vm::gtk
