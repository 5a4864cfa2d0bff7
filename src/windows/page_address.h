#pragma once
// The page address a desk or mini window shows, loaded again only when it changed.

#include <string>

#include "platform/windows.h"

namespace vm {

struct App;

// Loads `url` into the open window `label` unless it is the address last recorded there, and records
// it. Main thread.
void load_url_if_changed(App& app, Windows& windows, const std::string& label, const std::string& url);

}  // namespace vm
