// The session over a real gnome-keyring (see with-keyring.sh): the token a start takes belongs to the
// account shown, with the keyring unlocked and with it locked while nobody can unlock it.

#include <gio/gio.h>

#include <atomic>
#include <cstdlib>

#include "account_fixture.h"
#include "platform/gtk/secret_store.h"

namespace vm::test {
namespace {

constexpr const char* kLogin = "/org/freedesktop/secrets/collection/login";

void lock_keyring() {
  ASSERT_EQ(std::system("gdbus call --session --dest org.freedesktop.secrets --object-path "
                        "/org/freedesktop/secrets --method org.freedesktop.Secret.Service.Lock "
                        "\"['/org/freedesktop/secrets/collection/login']\" >/dev/null"),
            0);
}

// Unlocks the login keyring with the password with-keyring.sh made it with, as the desktop's log-in
// does, through gnome-keyring's own interface (a plain-text transfer session on this connection).
void unlock_keyring() {
  GError* err = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err);
  ASSERT_TRUE(bus) << err->message;
  GVariant* opened = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
      "OpenSession", g_variant_new("(sv)", "plain", g_variant_new_string("")), G_VARIANT_TYPE("(vo)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &err);
  ASSERT_TRUE(opened) << err->message;
  const char* session = nullptr;
  GVariant* out = nullptr;
  g_variant_get(opened, "(v&o)", &out, &session);
  static const char kPassword[] = "test-pass";
  GVariant* secret = g_variant_new(
      "(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
      g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, kPassword, sizeof kPassword - 1, 1), "text/plain");
  GVariant* done = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
      "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
      g_variant_new("(o@(oayays))", kLogin, secret), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &err);
  ASSERT_TRUE(done) << err->message;
  g_variant_unref(done);
  g_variant_unref(out);
  g_variant_unref(opened);
  g_object_unref(bus);
}

// The keyring, counting the look-ups that have answered.
class CountingStore final : public CredentialStore {
 public:
  Lookup lookup(const std::string& account, std::stop_token stop) override {
    Lookup found = keyring_->lookup(account, stop);
    ++lookups_;
    return found;
  }
  std::optional<std::string> store(const std::string& account, const std::string& token,
                                   std::stop_token stop) override {
    return keyring_->store(account, token, stop);
  }
  std::optional<std::string> clear(const std::string& account, std::stop_token stop) override {
    return keyring_->clear(account, stop);
  }
  Lookup adopt_unnamed(const std::string& account, std::stop_token stop) override {
    return keyring_->adopt_unnamed(account, stop);
  }
  std::atomic<int> lookups_{0};

 private:
  std::shared_ptr<CredentialStore> keyring_ = gtk::make_secret_store();
};

class KeyringSessionTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    client_->store = keyring_;
    client_->api.base = "http://127.0.0.1:1";  // sign-outs reach no server
  }
  // Starts again over the same files and keyring, and waits for the start's look into the keyring.
  void restart_and_start() {
    restart();
    const int before = keyring_->lookups_;
    start_account(app(), client_);
    if (std::filesystem::exists(dir_ / "account.json")) {
      ASSERT_TRUE(wait_for([&] { return keyring_->lookups_ > before; }));
    }
    app().threads.stop();  // what followed the look-up has ended
    // The same process from here on, with threads to run commands again.
    const Account started = app().account.copy();
    make_app(settings_);
    install_account_commands(app(), desk_, client_);
    app().account.with([&](Account& a) { a = started; });
  }

  std::shared_ptr<CountingStore> keyring_ = std::make_shared<CountingStore>();
  // The token the next request carries.
  std::string token_sent() {
    client_->api.base = server_->origin();
    script("GET /api/me/backup", {200, "null"});
    script("PUT /api/me/backup", {200, "{}"});
    (void)call_task("sync_push");
    client_->api.base = "http://127.0.0.1:1";
    for (const auto& q : requests())
      if (q.target == "/api/me/backup") return q.header("Cookie").value_or("");
    return "";
  }
};

// Signed in as A; the keyring (locked or not) is asked to forget A at sign-out; then B signs in. A
// sign-out the keyring did not take says so, and no later start, once the keyring is unlocked, shows
// one account while using another's session.
TEST_F(KeyringSessionTest, TheSessionAlwaysBelongsToTheAccountShown) {
  script("POST /api/auth/verify", {200, "{}", {"Set-Cookie: vm_user=TB; Path=/"}});
  script("GET /api/auth/me", {200, R"({"email":"b@b.c","nick":"bee"})"});
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "unlocked");
    restart();
    replace_account(app(), *client_, Account{"TA", "a@b.c", "ay"});
    restart_and_start();
    ASSERT_EQ(app().account.copy(), (Account{"TA", "a@b.c", "ay"}));

    if (locked) lock_keyring();
    EXPECT_EQ(call_task("auth_logout"), locked ? R"({"ok":{"keyringKept":true}})" : R"({"ok":null})");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "account.json"));
    restart_and_start();
    EXPECT_EQ(session_token(app()), "");

    client_->api.base = server_->origin();
    EXPECT_EQ(call_task("auth_verify", R"({"email":"b@b.c","code":"1","agree":false})"),
              R"({"ok":{"email":"b@b.c","nick":"bee","remote":null}})");
    if (locked) unlock_keyring();
    restart_and_start();
    const Account shown = app().account.copy();
    if (locked) {
      EXPECT_EQ(shown.token, "") << "signed in as " << shown.email;
    } else {
      EXPECT_EQ(shown, (Account{"TB", "b@b.c", "bee"}));
      EXPECT_EQ(token_sent(), "vm_user=TB");
    }
    (void)call_task("auth_logout");
  }
}

}  // namespace
}  // namespace vm::test
