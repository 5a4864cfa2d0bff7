// The session: account.json, the token in the credential store under the account's e-mail, and the
// account under its lock. account.json names an account only once its token is stored, so the token
// a start takes is always that of the account shown.

#include <functional>
#include <future>

#include "account/account_file.h"
#include "account/client.h"
#include "core/app.h"

namespace vm {
namespace {

using Pair = std::pair<std::string, std::string>;

// The file step of a save, in generation order (never waiting on the store): a session already stored
// (a nickname change) is written at once; otherwise the file goes, so that while a new token is being
// stored no account.json pairs its address with another token, and a sign-out is on disk at once.
struct FileStep {
  bool store_needed = false;
  FileKept kept = FileKept::no;
};
FileStep save_file(const std::filesystem::path& dir, AccountClient& c, const Account& acc,
                   std::uint64_t gen) {
  std::lock_guard lk(c.file_mu);
  if (gen < c.file_generation) return {};
  c.file_generation = gen;
  if (!acc.token.empty() && c.saved == Pair{acc.email, acc.token}) {
    (void)write_account_file(dir, acc, true);
    return {};
  }
  c.saved.reset();
  return {true, remove_account_file(dir)};
}

// The store step, in generation order, so a slow store never puts back a session replaced meanwhile;
// then, for a session stored, the file naming it (unless a later state was written meanwhile).
std::optional<std::string> save_store(const std::filesystem::path& dir, AccountClient& c, const Account& acc,
                                      const std::string& previous_email, std::uint64_t gen,
                                      const std::stop_token& stop) {
  {
    std::lock_guard lk(c.store_mu);
    if (gen < c.store_generation) return std::nullopt;
    c.store_generation = gen;
    if (acc.token.empty()) return c.store->clear(previous_email, stop);
    if (auto err = c.store->store(acc.email, acc.token, stop)) return err;
  }
  std::lock_guard lk(c.file_mu);
  if (gen != c.file_generation) return std::nullopt;
  (void)write_account_file(dir, acc, true);
  c.saved = Pair{acc.email, acc.token};
  return std::nullopt;
}

// Saves a copy made under the account lock: the file step now, the store step on a thread of its own
// when the client is shared, waiting for it at most `save_wait`.
SaveResult save(App& app, AccountClient& c, const Account& copy, const std::string& previous_email,
                std::uint64_t gen) {
  SaveResult out;
  const FileStep file = save_file(app.data_dir, c, copy, gen);
  out.file = file.kept;
  if (!file.store_needed || !c.store || (copy.token.empty() && previous_email.empty())) return out;
  const std::stop_token stop = app.threads.stop_token();
  auto keep = c.weak_from_this().lock();
  auto saved = std::make_shared<std::promise<std::optional<std::string>>>();
  std::future<std::optional<std::string>> done = saved->get_future();
  auto work = [dir = app.data_dir, keep, &c, copy, previous_email, gen, saved, stop] {
    try {
      saved->set_value(save_store(dir, keep ? *keep : c, copy, previous_email, gen, stop));
    } catch (...) {  // nothing saved: the session lives in memory
      saved->set_value(std::string("failed"));
    }
  };
  if (!keep || !app.threads.spawn(work)) work();
  if (done.wait_for(c.save_wait) != std::future_status::ready) {
    out.store = SaveResult::Store::waiting;
  } else if (done.get()) {
    out.store = SaveResult::Store::failed;
  }
  return out;
}

}  // namespace

std::string session_token(App& app) {
  return app.account.with([](const Account& a) { return a.token; });
}

SaveResult replace_account(App& app, AccountClient& client, Account next) {
  std::uint64_t gen = 0;
  Account copy;
  std::string previous_email;
  app.account.with([&](Account& a) {
    previous_email = a.email;
    a = std::move(next);
    gen = ++client.generation;
    copy = a;
  });
  return save(app, client, copy, previous_email, gen);
}

bool change_session_account(App& app, AccountClient& client, const std::string& session,
                            const std::function<void(Account&)>& change) {
  std::uint64_t gen = 0;
  Account copy;
  std::string previous_email;
  const bool same = app.account.with([&](Account& a) {
    if (session.empty() || a.token != session) return false;
    previous_email = a.email;
    change(a);
    gen = ++client.generation;
    copy = a;
    return true;
  });
  if (same) (void)save(app, client, copy, previous_email, gen);
  return same;
}

void start_account(App& app, const std::shared_ptr<AccountClient>& client) {
  AccountFile file = read_account_file(app.data_dir);
  if (!file.exists) return;  // signed out, whatever the store holds
  const std::uint64_t gen = [&] {
    std::uint64_t g = 0;
    app.account.with([&](Account& a) {
      a = file.account;
      g = client->generation.load();
    });
    return g;
  }();
  // A session replaced meanwhile has been (or is being) saved by its own replace.
  const auto current = [client, gen] { return client->generation.load() == gen; };
  (void)app.threads.spawn([&app, client, file, gen, current] {
    const std::stop_token stop = app.threads.stop_token();
    const Account& acc = file.account;
    // Writes the file without a token, in place where it cannot be replaced, and records the session the
    // store holds; nothing when a later state was written or the session replaced meanwhile.
    const auto file_step = [&](bool rewrite, const std::optional<std::string>& stored) {
      std::lock_guard lk(client->file_mu);
      if (gen < client->file_generation || !current()) return false;
      if (rewrite) (void)write_account_file(app.data_dir, Account{"", acc.email, acc.nick}, true);
      if (stored) client->saved = Pair{acc.email, *stored};
      return true;
    };
    // A token left in an old-form file is taken out of it at once, whatever the store does: an unlock
    // prompt may wait for ever, and without the store the session lives in memory until quit.
    if (!acc.token.empty() && !file_step(true, std::nullopt)) return;
    if (!client->store) return;
    CredentialStore::Lookup found;
    bool adopted = false;
    {
      std::lock_guard lk(client->store_mu);
      if (gen < client->store_generation || !current()) return;
      if (!acc.token.empty()) {
        if (!client->store->store(acc.email, acc.token, stop)) found.token = acc.token;
      } else {
        found = client->store->lookup(acc.email, stop);
        // An earlier version's item names no account: it is taken over for the account of its file.
        if (!found.token && !found.error && !file.per_account) {
          found = client->store->adopt_unnamed(acc.email, stop);
          adopted = found.token && !found.error;
        }
        if (found.token)
          app.account.with([&](Account& a) {
            if (current()) a.token = *found.token;
          });
      }
    }
    if (found.token && !found.error) (void)file_step(adopted, found.token);
  });
}

}  // namespace vm
