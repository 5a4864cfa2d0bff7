/*
 * Registers the account, backup and design commands as tasks and installs the backup upload hook.
 * The local helper task wraps each body in run_task, so arguments are read and the client is used
 * on a worker thread, and reply_of turns the outcome into reply text. The closures share ownership
 * of the client, but hold app by reference, so app must outlive the workers.
 */
#include "lib/account_commands.h"

#include "core/app.h"
#include "core/events.h"
#include "lib/apply_settings.h"
#include "lib/command_args.h"
#include "lib/commands.h"

namespace vm {
namespace {

using json = nlohmann::json;

// A JSON null is still a value, so auth_logout answers {"ok":null} and not an error.
std::string reply_of(const Outcome<json>& o) {
  if (const auto* v = std::get_if<json>(&o)) return reply_ok(*v);
  return reply_err(std::get<std::string>(o));
}

}  // namespace

void install_account_commands(App& app, const std::shared_ptr<AccountClient>& client) {
  auto task = [&app, client](const char* name, auto body) {
    // The client is copied into the registered entry and again into the worker's closure, so a
    // running command keeps it alive on its own.
    app.task_commands[name] = [client, body](App& a, CommandCall call) {
      run_task(a, std::move(call), [&a, client, body](const CommandCall& c) {
        CommandArgs args(c.command, c.args_json);
        return reply_of(body(a, *client, args));
      });
    };
  };
  task("auth_send", [](App& a, AccountClient& c, CommandArgs& args) -> Outcome<json> {
    const auto email = args.text("email");
    if (args.error()) return *args.error();
    return auth_send(a, c, *email);
  });
  task("auth_verify", [](App& a, AccountClient& c, CommandArgs& args) -> Outcome<json> {
    const auto email = args.text("email");
    const auto code = args.text("code");
    const auto agree = args.boolean("agree");
    // One check after all three reads covers them together; it has to come before the values are
    // dereferenced.
    if (args.error()) return *args.error();
    return auth_verify(a, c, *email, *code, *agree);
  });
  task("auth_nick", [](App& a, AccountClient& c, CommandArgs& args) -> Outcome<json> {
    const auto nick = args.text("nick");
    if (args.error()) return *args.error();
    return auth_nick(a, c, *nick);
  });
  task("auth_logout", [](App& a, AccountClient& c, CommandArgs&) -> Outcome<json> {
    auth_logout(a, c);
    return json(nullptr);
  });
  task("sync_push", [](App& a, AccountClient& c, CommandArgs&) -> Outcome<json> {
    auto r = push_backup(a, c);
    if (auto* err = std::get_if<std::string>(&r)) return *err;
    return json(std::get<std::int64_t>(r));
  });
  task("sync_pull", [](App& a, AccountClient& c, CommandArgs&) -> Outcome<json> {
    auto r = pull_backup_settings(a, c);
    if (auto* err = std::get_if<std::string>(&r)) return *err;
    auto& found = std::get<std::optional<Settings>>(r);
    // Three answers are possible: an error text, false when there were no settings to restore, and
    // true once they were handed to apply_settings, whose own result is dropped.
    if (!found) return json(false);
    (void)apply_settings(a, std::move(*found));
    return json(true);
  });
  task("my_designs",
       [](App& a, AccountClient& c, CommandArgs&) -> Outcome<json> { return my_designs(a, c); });

  // Uses app.threads instead of run_task because there is no call to answer. An error result ends
  // quietly; only a successful push tells the pages.
  app.backup_upload = [&app, client] {
    (void)app.threads.spawn([&app, client] {
      try {
        // The pages learn of the new backup time (the account pane shows it) as of any settings change.
        if (std::holds_alternative<std::int64_t>(push_backup(app, *client)))
          emit_desk(app, json{{"t", "settings"}});
      } catch (...) {  // the next due step tries again
      }
    });
  };
}

}  // namespace vm
