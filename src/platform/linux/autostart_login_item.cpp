/*
 * Connects the login item interface to the autostart file functions; each call works out the path
 * afresh from the environment, so nothing is cached between calls.
 */
#include "platform/linux/autostart_login_item.h"

#include "platform/linux/autostart.h"

namespace vm {

bool AutostartLoginItem::autostart_enable(const std::vector<std::string>& args) {
  const auto text = autostart_entry_text(current_executable(), args);
  return text && write_autostart_file(autostart_path_from_env(), *text);
}

bool AutostartLoginItem::autostart_disable() {
  return remove_autostart_file(autostart_path_from_env());
}

std::optional<bool> AutostartLoginItem::autostart_enabled() {
  return autostart_file_enabled(autostart_path_from_env(), current_executable());
}

}  // namespace vm
