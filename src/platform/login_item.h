#pragma once
// Launch at login: the desktop's entry that starts this executable after the user logs in.

#include <optional>
#include <string>
#include <vector>

namespace vm {

class LoginItem {
 public:
  virtual ~LoginItem() = default;

  // Writes the login item so that the desktop starts this executable with `args` after login.
  virtual bool autostart_enable(const std::vector<std::string>& args) = 0;
  virtual bool autostart_disable() = 0;
  // Whether the login item is on and starts this executable; none when the state cannot be read.
  virtual std::optional<bool> autostart_enabled() = 0;
};

}  // namespace vm
