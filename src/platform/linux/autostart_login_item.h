// The login item as the XDG autostart entry of this executable (autostart.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/login_item.h"

namespace vm {

class AutostartLoginItem final : public LoginItem {
 public:
  bool autostart_enable(const std::vector<std::string>& args) override;
  bool autostart_disable() override;
  std::optional<bool> autostart_enabled() override;
};

}  // namespace vm
