#pragma once
// Launch at login, kept in line with the `autostart` setting through the desktop's login item.

#include "platform/login_item.h"

namespace vm {

struct App;

// Makes the login item match the `autostart` setting (enables it again when the state cannot be read).
void sync_autostart(App& app, LoginItem& login_item);

}  // namespace vm
