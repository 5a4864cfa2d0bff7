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
// The updater of the build configuration, tied to the conductor's contracts: its restart asks the loop
// to end, and each check shows its offer in the tray menu.
[[nodiscard]] std::shared_ptr<UpdateService> make_update_service(App& app, const Contracts& desk);
// Sets up the updater from the build configuration: the commands, and the background task. The
// program to replace is the one startup_executable() read at start-up.
void start_updater(App& app, const Contracts& desk);

}  // namespace vm
