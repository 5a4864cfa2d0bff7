#pragma once

#include <nlohmann/json.hpp>

#include "platform/shell.h"
#include "settings/settings.h"

namespace vm {

struct App;

// Replaces the whole live settings document with `next` and brings the running application in line
// with it. The live `synced` and the mini window's x, y, w, h survive; `changed` is stamped with now.
// Answers {"badShortcuts": [names of the shortcuts that could not be registered]}.
nlohmann::json apply_settings(App& app, const Contracts& desk, Settings next);

}  // namespace vm
