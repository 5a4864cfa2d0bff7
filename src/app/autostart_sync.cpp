#include "app/autostart_sync.h"

#include <optional>

#include "core/app.h"

namespace vm {

void sync_autostart(App& app, LoginItem& login_item) {
  const bool want = app.settings.with([](const Settings& s) { return s.general.autostart; });
  const std::optional<bool> registered = login_item.autostart_enabled();
  // An unreadable state with the setting on is treated as missing: enabling again is harmless.
  if (want && registered != std::optional<bool>(true)) {
    (void)login_item.autostart_enable({"--autostart"});
  } else if (!want && registered == std::optional<bool>(true)) {
    (void)login_item.autostart_disable();
  }
}

}  // namespace vm
