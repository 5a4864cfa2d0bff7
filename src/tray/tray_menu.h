// The tray menu as plain data, rebuilt whole from the settings and the running state each time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/tray.h"
#include "settings/settings.h"

namespace vm {

// The menu for these settings, the running state's `clocks` and `update`, in language `lang`.
// Item ids are action names; no item fires anything when it is built.
[[nodiscard]] TrayMenu tray_menu_model(const Settings& s, bool clocks,
                                       const std::optional<std::string>& update, std::string_view lang);

}  // namespace vm
