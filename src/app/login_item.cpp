#include "app/login_item.h"

#include <optional>

#include "core/app.h"

namespace vm {

void sync_autostart(App& app) {
  const bool want = app.settings.with([](const Settings& s) { return s.general.autostart; });
  const std::optional<bool> registered = app.login_item.autostart_enabled();
  // An unreadable state with the setting on is treated as missing: enabling again is harmless.
  if (want && registered != std::optional<bool>(true)) {
    (void)app.login_item.autostart_enable({"--autostart"});
  } else if (!want && registered == std::optional<bool>(true)) {
    (void)app.login_item.autostart_disable();
  }
}

}  // namespace vm
