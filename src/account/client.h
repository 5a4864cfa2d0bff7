#pragma once
// The account client as the application uses it: the session (account.json plus the token in the
// credential store), sign-in, backup push and pull, and the user's designs. Everything here that talks
// to the server or the credential store blocks: call it on a worker thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "account/account_file.h"
#include "account/api.h"
#include "core/account.h"
#include "platform/credential_store.h"
#include "platform/desktop.h"
#include "settings/settings.h"

namespace vm {

struct App;

struct AccountClient : std::enable_shared_from_this<AccountClient> {
  ApiConfig api;
  std::shared_ptr<CredentialStore> store;  // null when the desktop has none
  // How long a sign-in, nickname or sign-out waits for its save before it answers. The credential store
  // may wait for the user (an unlock prompt) or, with no prompt to show, never answer; the save then
  // goes on by itself and the session lives in memory meanwhile.
  std::chrono::milliseconds save_wait{3000};

  std::mutex push_mu;                        // one backup upload at a time
  std::atomic<std::uint64_t> generation{0};  // bumped under the account lock at every replace
  // account.json, in generation order; never held across a call into the credential store.
  std::mutex file_mu;
  std::uint64_t file_generation = 0;  // under file_mu: the newest state written
  // Under file_mu: the e-mail and token that account.json and the store both hold, once both do.
  std::optional<std::pair<std::string, std::string>> saved;
  // The credential store, in generation order.
  std::mutex store_mu;
  std::uint64_t store_generation = 0;  // under store_mu
};

// What a save did by the time it answered.
struct SaveResult {
  FileKept file = FileKept::no;  // what stayed of an account.json that had to go
  enum class Store {
    done,     // stored or removed, or nothing to do there
    failed,   // the store refused, or an item stayed locked
    waiting,  // no answer yet: an unlock prompt, or a store that never answers
  } store = Store::done;
};

// Either a value or an error text: the answer of a task command.
template <class T>
using Outcome = std::variant<T, std::string>;

// ---- the session ----
// Start-up: reads account.json now; the credential store is asked on a thread of its own, which also
// moves a token found in an old-form file to the store and rewrites the file without it.
void start_account(App& app, const std::shared_ptr<AccountClient>& client);
// Replaces the whole account and saves it: the file and the store item exist only while signed in, and
// the file names a new account only once its token is stored. The file step is done at once; the
// store's runs on a thread of its own when the client is shared, and this waits for it at most
// `save_wait`.
SaveResult replace_account(App& app, AccountClient& client, Account next);
// Changes the account only while its session is still `session` (checked under the account lock), then
// saves it as replace_account does; false, and nothing changed, when the session was replaced meanwhile.
bool change_session_account(App& app, AccountClient& client, const std::string& session,
                            const std::function<void(Account&)>& change);
[[nodiscard]] std::string session_token(App& app);

// ---- sign-in ----
// The code mail is written in the application's language, as the desktop's languages give it.
[[nodiscard]] Outcome<nlohmann::json> auth_send(App& app, Desktop& desktop, AccountClient& client,
                                                const std::string& email);
[[nodiscard]] Outcome<nlohmann::json> auth_verify(App& app, AccountClient& client, const std::string& email,
                                                  const std::string& code, bool agree);
[[nodiscard]] Outcome<nlohmann::json> auth_nick(App& app, AccountClient& client, const std::string& nick);
// Signs out; answers what stayed behind: an account.json that could be neither removed nor emptied, and
// a store item that could not be removed (yet).
struct Logout {
  std::optional<std::filesystem::path> file_kept;  // only when it still leads the next start to a session
  FileKept why = FileKept::no;
  bool store_kept = false;
};
[[nodiscard]] Logout auth_logout(App& app, AccountClient& client);

// ---- backup ----
// Downloads the backup document; an empty answer is null, no backup. A download that did not read
// completely as JSON fails with "backup_unreadable": it may be a real backup that must be neither
// replaced nor taken for none.
[[nodiscard]] Outcome<ApiResponse> fetch_backup(const AccountClient& client, const std::string& token);
// Uploads the settings into the stored backup document; answers the new `synced` stamp.
[[nodiscard]] Outcome<std::int64_t> push_backup(App& app, AccountClient& client);
// The settings in the stored backup; none when it holds no readable settings.
[[nodiscard]] Outcome<std::optional<Settings>> pull_backup_settings(App& app, AccountClient& client);

// ---- the user's designs ----
[[nodiscard]] Outcome<nlohmann::json> my_designs(App& app, AccountClient& client);

}  // namespace vm
