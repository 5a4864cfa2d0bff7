#pragma once
// The updater of the running program: the commands update_check and update_install, and the
// background check.

#include <memory>

#include "platform/shell.h"
#include "update/update_flow.h"

namespace vm {

struct App;

// Registers update_check and update_install as tasks; each call runs on a thread of its own.
void register_update_commands(App& app, EventLoop& loop, Desktop& desktop, const PageTargets& to,
                              std::shared_ptr<UpdateService> svc);

// Sets up the updater from the build configuration: the commands, and the background task. The
// program to replace is the one startup_executable() read at start-up. A check shows its offer in the
// tray menu.
void start_updater(App& app, const Contracts& desk);

}  // namespace vm
