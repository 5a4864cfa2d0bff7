/*
 * Connects page requests about the account and the backup to one shared AccountClient. A body
 * reads its arguments first, answers the first reading error, and only then calls the client
 * function. What that function returns becomes a JSON answer or an error text, and register_task
 * carries it back through the main loop. The closures keep the client alive by shared_ptr but
 * refer to the app, so the app must outlive the registered commands and a running upload.
 */
#include "app/account_commands.h"

#include "app/apply_settings.h"
#include "app/command_args.h"
#include "app/commands.h"
#include "core/app.h"
#include "core/events.h"

namespace vm {

using json = nlohmann::json;

void install_account_commands(App& app, const Contracts& desk, const std::shared_ptr<AccountClient>& client) {
  // The helper borrows desk, which is enough because it is used only during this call; what it
  // registers holds its own copies of the client pointer and the body.
  auto task = [&app, &desk, client](const char* name, auto body) {
    register_task(app, desk.loop, name,
                  [client, body](App& a, const CommandCall&, CommandArgs& args) -> Answer {
                    return body(a, *client, args);
                  });
  };
  task("auth_send", [&desktop = desk.desktop](App& a, AccountClient& c, CommandArgs& args) -> Outcome<json> {
    const auto email = args.text("email");
    // A failed read leaves its optional empty, so the error check has to come before the
    // dereference.
    if (args.error()) return *args.error();
    return auth_send(a, desktop, c, *email);
  });
  task("auth_verify", [](App& a, AccountClient& c, CommandArgs& args) -> Outcome<json> {
    const auto email = args.text("email");
    const auto code = args.text("code");
    const auto agree = args.boolean("agree");
    // One check covers all three reads: with both email and code missing, the answer names email,
    // the first failure.
    if (args.error()) return *args.error();
    return auth_verify(a, c, *email, *code, *agree);
  });
  task("auth_nick", [](App& a, AccountClient& c, CommandArgs& args) -> Outcome<json> {
    const auto nick = args.text("nick");
    if (args.error()) return *args.error();
    return auth_nick(a, c, *nick);
  });
  task("auth_logout", [](App& a, AccountClient& c, CommandArgs&) -> Outcome<json> {
    const Logout left = auth_logout(a, c);
    // null means nothing was left behind; otherwise the object has a key just for what was kept.
    if (!left.file_kept && !left.store_kept) return json(nullptr);
    json out = json::object();
    if (left.file_kept) {
      out["tokenKeptIn"] = left.file_kept->string();
      out["readOnly"] = left.why == FileKept::read_only;
    }
    if (left.store_kept) out["keyringKept"] = true;
    return out;
  });
  task("sync_push", [](App& a, AccountClient& c, CommandArgs&) -> Outcome<json> {
    auto r = push_backup(a, c);
    if (auto* err = std::get_if<std::string>(&r)) return *err;
    return json(std::get<std::int64_t>(r));
  });
  // Holds a copy of desk because the body runs long after the installing call has returned.
  task("sync_pull", [desk](App& a, AccountClient& c, CommandArgs&) -> Outcome<json> {
    auto r = pull_backup_settings(a, c);
    if (auto* err = std::get_if<std::string>(&r)) return *err;
    auto& found = std::get<std::optional<Settings>>(r);
    // false tells the page that there was no backup to apply, which is not an error.
    if (!found) return json(false);
    (void)apply_settings(a, desk, std::move(*found));
    return json(true);
  });
  task("my_designs",
       [](App& a, AccountClient& c, CommandArgs&) -> Outcome<json> { return my_designs(a, c); });
}

void start_backup_upload(App& app, PageEvents& pages, const std::shared_ptr<AccountClient>& client) {
  (void)app.threads.spawn([&app, &pages, client] {
    try {
      // The pages learn of the new backup time (the account pane shows it) as of any settings change.
      if (std::holds_alternative<std::int64_t>(push_backup(app, *client)))
        emit_desk(pages, json{{"t", "settings"}});
    } catch (...) {  // the next due step tries again
    }
  });
}

}  // namespace vm
