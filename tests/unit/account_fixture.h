#pragma once
// The account client against a loopback account server with scripted answers, an in-memory credential
// store, and an App over the FakeShell.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <stop_token>
#include <thread>

#include "account/client.h"
#include "app/account_commands.h"
#include "core_fixture.h"
#include "loopback_server.h"

namespace vm::test {

// One item per account, plus the item of an earlier version that names none (under the key "").
// `locked` refuses what a locked keyring whose unlock prompt was dismissed refuses.
class MemoryStore final : public CredentialStore {
 public:
  Lookup lookup(const std::string& account, std::stop_token stop) override {
    std::unique_lock lk(mu_);
    if (!answered(lk, stop)) return {std::nullopt, "stopped"};
    if (locked_) return {std::nullopt, "locked"};
    return {find(account), std::nullopt};
  }
  std::optional<std::string> store(const std::string& account, const std::string& token,
                                   std::stop_token stop) override {
    std::unique_lock lk(mu_);
    if (!answered(lk, stop)) return std::string("stopped");
    if (broken_ || locked_) return std::string("no store");
    items_[account] = token;
    items_.erase("");
    return std::nullopt;
  }
  std::optional<std::string> clear(const std::string& account, std::stop_token stop) override {
    std::unique_lock lk(mu_);
    if (!answered(lk, stop)) return std::string("stopped");
    if (locked_ && (items_.count(account) || items_.count(""))) return std::string("locked");
    items_.erase(account);
    items_.erase("");
    return std::nullopt;
  }
  Lookup adopt_unnamed(const std::string& account, std::stop_token stop) override {
    std::unique_lock lk(mu_);
    if (!answered(lk, stop)) return {std::nullopt, "stopped"};
    if (locked_) return {std::nullopt, "locked"};
    auto t = find("");
    if (!t) return {};
    if (broken_) return {t, "no store"};
    items_[account] = *t;
    items_.erase("");
    return {t, std::nullopt};
  }
  // The token of the one account signed in in most cases.
  std::optional<std::string> token(const std::string& account = "a@b.c") {
    std::lock_guard lk(mu_);
    return find(account);
  }
  void set(std::optional<std::string> t, const std::string& account = "a@b.c") {
    std::lock_guard lk(mu_);
    if (t)
      items_[account] = *t;
    else
      items_.erase(account);
  }
  std::map<std::string, std::string> items() {
    std::lock_guard lk(mu_);
    return items_;
  }
  void set_broken(bool b) {
    std::lock_guard lk(mu_);
    broken_ = b;
  }
  void set_locked(bool b) {
    std::lock_guard lk(mu_);
    locked_ = b;
  }
  // While held, every call waits (a store waiting for an unlock prompt nobody answers) until it is
  // let go or the call's stop is requested.
  void hold(bool h) {
    {
      std::lock_guard lk(mu_);
      held_ = h;
    }
    answer_.notify_all();
  }
  // How many calls wait on the hold now.
  int waiting() {
    std::lock_guard lk(mu_);
    return waiting_;
  }

 private:
  // False when the stop ended the wait.
  bool answered(std::unique_lock<std::mutex>& lk, const std::stop_token& stop) {
    ++waiting_;
    const bool go = answer_.wait(lk, stop, [this] { return !held_; });
    --waiting_;
    return go;
  }

  std::optional<std::string> find(const std::string& account) const {
    auto it = items_.find(account);
    return it == items_.end() ? std::nullopt : std::optional(it->second);
  }

  std::mutex mu_;
  std::map<std::string, std::string> items_;
  bool broken_ = false;
  bool locked_ = false;
  bool held_ = false;
  int waiting_ = 0;
  std::condition_variable_any answer_;
};

// One scripted answer: status + body + header lines, or raw bytes written as they stand (then the
// connection is held `hold_ms`); `before` runs first.
struct Script {
  Script() = default;
  Script(int st, std::string b = "null", std::vector<std::string> h = {"Content-Type: application/json"})
      : status(st), body(std::move(b)), headers(std::move(h)) {}
  static Script raw_answer(std::string bytes, int hold) {
    Script s;
    s.raw = std::move(bytes);
    s.hold_ms = hold;
    return s;
  }
  int status = 200;
  std::string body = "null";
  std::vector<std::string> headers = {"Content-Type: application/json"};
  std::function<void()> before;
  std::string raw;
  int hold_ms = 0;
};

class AccountTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    server_ = std::make_unique<LoopbackServer>([this](const HttpRequest& q, Conn& c) { answer(q, c); });
    client_ = std::make_shared<AccountClient>();
    client_->api.base = server_->origin();
    client_->api.timeout = std::chrono::milliseconds(1500);
    client_->store = store_;
    install_account_commands(app(), desk_, client_);
  }
  void TearDown() override {
    server_.reset();
    CoreTest::TearDown();
  }

  // Serves the account over TLS with `cert`, which the client trusts, instead of plain http.
  void use_tls(const TestCert& cert) {
    server_ =
        std::make_unique<LoopbackServer>([this](const HttpRequest& q, Conn& c) { answer(q, c); }, &cert);
    client_->api.base = server_->origin();
    client_->api.ca_file = cert.cert_file;
  }

  void script(const std::string& method_path, Script s) {
    std::lock_guard lk(mu_);
    scripts_[method_path] = std::move(s);
  }
  void sign_in(const std::string& token = "T0K3N", const std::string& email = "a@b.c") {
    app().account.with([&](Account& a) { a = Account{token, email, std::nullopt}; });
  }
  std::vector<HttpRequest> requests() { return server_->requests(); }
  // Waits for work on threads of their own (start-up, saves, uploads): until `done` holds or `limit`.
  template <class F>
  bool wait_for(F done, std::chrono::milliseconds limit = std::chrono::minutes(1)) {
    for (auto waited = std::chrono::milliseconds(0); waited < limit && !done();
         waited += std::chrono::milliseconds(10))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
  }

  void write_file(const std::string& text) { std::ofstream(dir_ / "account.json") << text; }
  // The application quits (its threads joined) and starts again, signed out, over the same files and
  // credential store.
  void restart() {
    make_app(settings_);
    auto next = std::make_shared<AccountClient>();
    next->api = client_->api;
    next->store = client_->store;
    next->save_wait = client_->save_wait;
    client_ = next;
    install_account_commands(app(), desk_, client_);
  }

  std::string account_file() {
    std::ifstream in(dir_ / "account.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::shared_ptr<MemoryStore> store_ = std::make_shared<MemoryStore>();
  std::shared_ptr<AccountClient> client_;
  std::unique_ptr<LoopbackServer> server_;

 private:
  void answer(const HttpRequest& q, Conn& c) {
    Script s;
    {
      std::lock_guard lk(mu_);
      auto it = scripts_.find(q.method + " " + q.target.substr(0, q.target.find('?')));
      if (it == scripts_.end()) return (void)c.write(http_answer(404, "{\"error\":\"not_scripted\"}"));
      s = it->second;
    }
    if (s.before) s.before();
    if (!s.raw.empty()) {
      c.write(s.raw);
      return c.sleep_ms(s.hold_ms);
    }
    c.write(http_answer(s.status, s.body, s.headers));
  }

  std::mutex mu_;
  std::map<std::string, Script> scripts_;
};

}  // namespace vm::test
