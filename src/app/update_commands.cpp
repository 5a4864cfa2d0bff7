#include "app/update_commands.h"

#include <utility>

#include "app/commands.h"
#include "core/app.h"
#include "update/restart.h"
#include "update/update_config.h"

namespace vm {

void register_update_commands(App& app, std::shared_ptr<UpdateService> svc) {
  register_task(app, "update_check", [svc](App& a, const CommandCall&, CommandArgs&) -> Answer {
    const CheckAnswer r = check_update(a, *svc, false);
    if (r.error) return *r.error;
    return r.version ? nlohmann::json(*r.version) : nlohmann::json(nullptr);
  });
  register_task(app, "update_install", [svc](App& a, const CommandCall&, CommandArgs&) -> Answer {
    // After a successful install the restart is under way; the answer may or may not arrive first.
    if (auto err = install_update(a, *svc)) return *err;
    return nlohmann::json(nullptr);
  });
}

void start_updater(App& app) {
  auto svc = std::make_shared<UpdateService>();
  svc->config = update_build_config;
  svc->fetch = https_fetch(update_build_config().ca_file);
  svc->executable = startup_executable();
  svc->restart = [&app, exe = svc->executable] {
    set_pending_restart(exe);
    app.loop.request_exit(0);
  };
  register_update_commands(app, svc);
  start_auto_update(app, std::move(svc));
}

}  // namespace vm
