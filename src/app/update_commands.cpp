/*
 * Ties one shared update service to the commands, the event loop and the tray menu. Starting up
 * builds the service, registers both commands with it and then hands it to the background check,
 * so both routes work on the same object. The hooks set here are how the service reaches the rest
 * of the program.
 */
#include "app/update_commands.h"

#include <utility>

#include "app/commands.h"
#include "app/page_targets.h"
#include "core/app.h"
#include "tray/tray_sync.h"
#include "update/restart.h"
#include "update/update_config.h"

namespace vm {

void register_update_commands(App& app, EventLoop& loop, Desktop& desktop, const PageTargets& to,
                              std::shared_ptr<UpdateService> svc) {
  register_task(app, loop, "update_check",
                [svc, &desktop, to](App& a, const CommandCall&, CommandArgs&) -> Answer {
                  const CheckAnswer r = check_update(a, *svc, desktop, to, false);
                  if (r.error) return *r.error;
                  // No error and no version is a normal outcome, answered with null.
                  return r.version ? nlohmann::json(*r.version) : nlohmann::json(nullptr);
                });
  register_task(app, loop, "update_install",
                [svc, &pages = to.pages](App& a, const CommandCall&, CommandArgs&) -> Answer {
                  // After a successful install the restart is under way; the answer may or may not arrive
                  // first.
                  if (auto err = install_update(a, *svc, pages)) return *err;
                  return nlohmann::json(nullptr);
                });
}

std::shared_ptr<UpdateService> make_update_service(App& app, const Contracts& desk) {
  auto svc = std::make_shared<UpdateService>();
  svc->config = update_build_config;
  svc->fetch = https_fetch(update_build_config().ca_file);
  svc->executable = startup_executable();
  // The path is copied but the loop is held by reference, so the loop must outlive the service.
  // The path is stored before the exit is requested, so it is already set when the loop ends.
  svc->restart = [&loop = desk.loop, exe = svc->executable] {
    set_pending_restart(exe);
    loop.request_exit(0);
  };
  svc->offer_changed = [&app, &tray = desk.tray, &desktop = desk.desktop] {
    rebuild_tray_menu(app, tray, desktop);
  };
  return svc;
}

void start_updater(App& app, const Contracts& desk) {
  auto svc = make_update_service(app, desk);
  const PageTargets to = page_targets(desk);
  // Passed as a copy of the pointer because the next line moves it away; swapping the two would
  // register the commands with an empty service.
  register_update_commands(app, desk.loop, desk.desktop, to, svc);
  start_auto_update(app, std::move(svc), desk.desktop, to);
}

}  // namespace vm
