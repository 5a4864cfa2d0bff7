/*
 * Connects the updater to the application. start_updater fills one UpdateService, registers the
 * two page commands and then starts the automatic updates, all sharing that service. Each command
 * runs on its own detached thread through the local run_task.
 */
#include "lib/update_commands.h"

#include <system_error>
#include <thread>
#include <utility>

#include "core/app.h"
#include "lib/commands.h"
#include "update/restart.h"
#include "update/update_config.h"

namespace vm {

namespace {

// Runs `work` on a thread of its own; it answers the call.
template <class Work>
void run_task(App& app, CommandCall call, Work work) {
  // Kept from before the move, so a thread that fails to start can still be answered. Otherwise
  // the reply is up to work, which has to respond on each of its paths.
  Responder respond = call.respond;
  try {
    std::thread([&app, call = std::move(call), work = std::move(work)]() mutable {
      work(app, call);
    }).detach();
  } catch (const std::system_error&) {
    respond(reply_err("Could not start the update task"));
  }
}

}  // namespace

void register_update_commands(App& app, std::shared_ptr<UpdateService> svc) {
  app.task_commands["update_check"] = [svc](App& a, CommandCall call) {
    run_task(a, std::move(call), [svc](App& app2, CommandCall& c) {
      const CheckAnswer r = check_update(app2, *svc, false);
      // Three replies: an error text, the version as a string, or null when the check names no
      // version.
      if (r.error)
        c.respond(reply_err(*r.error));
      else
        c.respond(reply_ok(r.version ? nlohmann::json(*r.version) : nlohmann::json(nullptr)));
    });
  };
  app.task_commands["update_install"] = [svc](App& a, CommandCall call) {
    run_task(a, std::move(call), [svc](App& app2, CommandCall& c) {
      // After a successful install the restart is under way; the answer may or may not arrive first.
      if (auto err = install_update(app2, *svc))
        c.respond(reply_err(*err));
      else
        c.respond(reply_ok(nullptr));
    });
  };
}

void start_updater(App& app) {
  auto svc = std::make_shared<UpdateService>();
  svc->config = update_build_config;
  svc->fetch = https_fetch(update_build_config().ca_file);
  svc->executable = startup_executable();
  // The path is copied when this closure is made, so executable must be set first. Capturing svc
  // instead would make the service own itself and never be freed.
  svc->restart = [&app, exe = svc->executable] {
    set_pending_restart(exe);
    app.shell.request_exit(0);
  };
  // Must precede the next call, which moves svc away.
  register_update_commands(app, svc);
  start_auto_update(app, std::move(svc), std::make_shared<WakeableSleeper>());
}

}  // namespace vm
