// The session: account.json, the token in the credential store, and the account under its lock.

#include <functional>
#include <future>

#include "account/account_file.h"
#include "account/client.h"
#include "core/app.h"

namespace vm {
namespace {

// Writes one saved state of the account. Copies older than one already written are skipped, so a slow
// credential store can never put back a session that was replaced meanwhile. `stop` ends a call waiting
// on the store (at quit); the file is written first all the same.
void save_account(const std::filesystem::path& dir, AccountClient& client, const Account& acc,
                  std::uint64_t generation, const std::stop_token& stop) {
  std::lock_guard lk(client.file_mu);
  if (generation < client.saved_generation) return;
  client.saved_generation = generation;
  if (acc.token.empty()) {
    remove_account_file(dir);
    if (client.store) (void)client.store->clear(stop);
    return;
  }
  // The file is written first and never holds the token, so an old-form file loses its token even
  // when the store then refuses or never answers.
  (void)write_account_file(dir, acc);
  // No plaintext fallback: without a store the session lives in memory for this run only. A store that
  // refuses the new token must not keep an older session for the next start either.
  if (client.store && client.store->store(acc.token, stop)) (void)client.store->clear(stop);
}

// Saves a copy made under the account lock on a thread of its own when the client is shared, waiting
// for it at most `save_wait`.
void save_soon(App& app, AccountClient& client, const Account& copy, std::uint64_t gen) {
  const std::stop_token stop = app.threads.stop_token();
  auto keep = client.weak_from_this().lock();
  if (!keep) return save_account(app.data_dir, client, copy, gen, stop);
  auto saved = std::make_shared<std::promise<void>>();
  std::future<void> done = saved->get_future();
  const bool started = app.threads.spawn([dir = app.data_dir, keep, copy, gen, saved, stop] {
    try {
      save_account(dir, *keep, copy, gen, stop);
    } catch (...) {  // nothing saved: the session lives in memory
    }
    saved->set_value();
  });
  if (!started) return save_account(app.data_dir, client, copy, gen, stop);
  (void)done.wait_for(client.save_wait);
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
  save_soon(app, client, copy, gen);
}

bool change_session_account(App& app, AccountClient& client, const std::string& session,
                            const std::function<void(Account&)>& change) {
  std::uint64_t gen = 0;
  Account copy;
  const bool same = app.account.with([&](Account& a) {
    if (session.empty() || a.token != session) return false;
    change(a);
    gen = ++client.generation;
    copy = a;
    return true;
  });
  if (same) save_soon(app, client, copy, gen);
  return same;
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
      // An old-form file: rewrite it without the token, then move the token into the store. Where the
      // store cannot take it, the session lives in memory until quit. A session replaced meanwhile has
      // been (or is being) saved by its own replace.
      std::lock_guard lk(client->file_mu);
      if (gen < client->saved_generation || client->generation.load() != gen) return;
      (void)write_account_file(app.data_dir, app.account.copy());
      if (client->store) (void)client->store->store(old_token, app.threads.stop_token());
      return;
    }
    if (!client->store) return;
    const auto found = client->store->lookup(app.threads.stop_token());
    if (!found.token) return;
    app.account.with([&](Account& a) {
      if (client->generation.load() == gen) a.token = *found.token;
    });
  });
}

}  // namespace vm
