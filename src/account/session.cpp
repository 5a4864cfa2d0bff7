// The session: account.json, the token in the credential store, and the account under its lock.

#include <future>

#include "account/account_file.h"
#include "account/client.h"
#include "core/app.h"

namespace vm {
namespace {

// Writes one saved state of the account. Copies older than one already written are skipped, so a slow
// credential store can never put back a session that was replaced meanwhile.
void save_account(const std::filesystem::path& dir, AccountClient& client, const Account& acc,
                  std::uint64_t generation) {
  std::lock_guard lk(client.file_mu);
  if (generation < client.saved_generation) return;
  client.saved_generation = generation;
  if (acc.token.empty()) {
    remove_account_file(dir);
    if (client.store) (void)client.store->clear();
    return;
  }
  // No plaintext fallback: without a store the session lives in memory for this run only, and no
  // account.json claims a sign-in that the next start could not restore.
  if (!client.store || client.store->store(acc.token)) return;
  (void)write_account_file(dir, acc);
}

}  // namespace

std::string session_token(App& app) {
  return app.account.with([](const Account& a) { return a.token; });
}

void replace_account(App& app, AccountClient& client, Account next) {
  std::uint64_t gen = 0;
  Account copy;
  app.account.with([&](Account& a) {
    a = std::move(next);
    gen = ++client.generation;
    copy = a;
  });
  auto keep = client.weak_from_this().lock();
  if (!keep) return save_account(app.data_dir, client, copy, gen);
  auto saved = std::make_shared<std::promise<void>>();
  std::future<void> done = saved->get_future();
  const bool started = app.threads.spawn([dir = app.data_dir, keep, copy, gen, saved] {
    try {
      save_account(dir, *keep, copy, gen);
    } catch (...) {  // nothing saved: the session lives in memory
    }
    saved->set_value();
  });
  if (!started) return save_account(app.data_dir, client, copy, gen);
  (void)done.wait_for(client.save_wait);
}

void start_account(App& app, const std::shared_ptr<AccountClient>& client) {
  AccountFile file = read_account_file(app.data_dir);
  if (!file.exists) return;  // signed out, whatever the store holds
  const std::string old_token = file.account.token;
  const std::uint64_t gen = [&] {
    std::uint64_t g = 0;
    app.account.with([&](Account& a) {
      a = file.account;
      g = client->generation.load();
    });
    return g;
  }();
  (void)app.threads.spawn([&app, client, old_token, gen] {
    if (!old_token.empty()) {
      // An old-form file: move its token into the store and rewrite the file without it.
      std::lock_guard lk(client->file_mu);
      if (gen < client->saved_generation || !client->store || client->store->store(old_token)) return;
      const Account acc = app.account.copy();
      if (client->generation.load() == gen) (void)write_account_file(app.data_dir, acc);
      return;
    }
    if (!client->store) return;
    const auto found = client->store->lookup();
    if (!found.token) return;
    app.account.with([&](Account& a) {
      if (client->generation.load() == gen) a.token = *found.token;
    });
  });
}

}  // namespace vm
