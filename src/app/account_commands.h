#pragma once
// The account pane's commands (auth_send, auth_verify, auth_nick, auth_logout, sync_push, sync_pull,
// my_designs) as tasks on worker threads, and the tick's backup upload.

#include <memory>

#include "account/client.h"
#include "platform/pages.h"
#include "platform/shell.h"

namespace vm {

struct App;

// Registers the commands as tasks (register_task).
void install_account_commands(App& app, const Contracts& desk, const std::shared_ptr<AccountClient>& client);
// Starts a backup upload on a thread of its own and returns at once; the tick calls it when an upload
// is due.
void start_backup_upload(App& app, PageEvents& pages, const std::shared_ptr<AccountClient>& client);

}  // namespace vm
