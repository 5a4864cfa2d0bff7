// Desktop notifications sent from one worker thread, so a slow or missing notification service
// never holds up the caller (the tick).
#pragma once

#include <string>

namespace vm::gtk {

// Queues one notification and returns at once. The body is shown as text: markup in it is escaped.
void notify_async(const std::string& app_name, const std::string& title, const std::string& body);

// The body as the notification service's markup subset shows it as plain text.
[[nodiscard]] std::string notification_body_markup(const std::string& body);

}  // namespace vm::gtk
