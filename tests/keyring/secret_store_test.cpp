// The credential store over a real Secret Service: gnome-keyring, unlocked at first, on a private session
// bus (gdbus locks it); and over one that never answers (see with-keyring.sh).

#include "platform/gtk/secret_store.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace vm {
namespace {

// Every item of our schemas in the login collection, as "label account" lines, locked ones too.
std::string items_listed() {
  std::string out;
  FILE* p = ::popen(
      "gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
      "--method org.freedesktop.Secret.Service.SearchItems \"{'service':'vm_user'}\"",
      "r");
  if (!p) return "<gdbus failed>";
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  ::pclose(p);
  return out;
}

void lock_keyring() {
  ASSERT_EQ(std::system("gdbus call --session --dest org.freedesktop.secrets --object-path "
                        "/org/freedesktop/secrets --method org.freedesktop.Secret.Service.Lock "
                        "\"['/org/freedesktop/secrets/collection/login']\" >/dev/null"),
            0);
}

// An item as an earlier version stored it: under its own schema, naming no account.
void store_unnamed(const char* token) {
  SecretSchema old{};
  old.name = "app.velmora.Desktop.Session";
  old.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
  ASSERT_TRUE(secret_password_store_sync(&old, SECRET_COLLECTION_DEFAULT, "old", token, nullptr, nullptr,
                                         "service", "vm_user", nullptr));
}

// One item per account: a look-up for one account never answers another's token; an earlier version's
// item is taken over once; with the keyring locked (and no one to unlock it: the prompt cannot show
// here) nothing is passed off as done: a removal, a look-up and a store fail, and the item stays.
TEST(SecretStore, OneItemPerAccountAndALockedKeyringIsNoAnswer) {
  auto store = gtk::make_secret_store();
  const std::stop_token go;  // never stopped
  ASSERT_FALSE(store->clear("a@b.c", go)) << "clearing a missing item counts as cleared";
  auto none = store->lookup("a@b.c", go);
  EXPECT_FALSE(none.error) << *none.error;
  EXPECT_FALSE(none.token);
  EXPECT_FALSE(store->adopt_unnamed("a@b.c", go).token);

  store_unnamed("LEGACY");
  ASSERT_FALSE(store->lookup("a@b.c", go).token) << "an earlier version's item is no account's";
  auto adopted = store->adopt_unnamed("a@b.c", go);
  EXPECT_EQ(adopted.token, "LEGACY");
  EXPECT_FALSE(adopted.error);
  EXPECT_EQ(store->lookup("a@b.c", go).token, "LEGACY");
  EXPECT_FALSE(store->adopt_unnamed("b@b.c", go).token) << "taken over once";

  ASSERT_EQ(store->store("a@b.c", "first\ttoken", go), std::nullopt);
  ASSERT_EQ(store->store("b@b.c", "B", go), std::nullopt);
  EXPECT_EQ(store->lookup("a@b.c", go).token, "first\ttoken");
  EXPECT_EQ(store->lookup("b@b.c", go).token, "B");
  EXPECT_FALSE(store->lookup("c@b.c", go).token);
  store_unnamed("STRAY");
  EXPECT_EQ(store->clear("a@b.c", go), std::nullopt);
  EXPECT_FALSE(store->lookup("a@b.c", go).token);
  EXPECT_FALSE(store->adopt_unnamed("a@b.c", go).token) << "a removal takes an earlier version's item too";
  EXPECT_EQ(store->lookup("b@b.c", go).token, "B");

  lock_keyring();
  const std::string before = items_listed();
  EXPECT_TRUE(store->clear("b@b.c", go)) << "a locked item was not removed";
  EXPECT_TRUE(store->lookup("b@b.c", go).error) << "a locked item is not the same as none";
  EXPECT_TRUE(store->store("c@b.c", "C", go));
  EXPECT_EQ(items_listed(), before);
  EXPECT_NE(before.find("/login/"), std::string::npos) << before;
}

// The calls the silent service has taken so far (one line each).
std::size_t calls_taken() {
  std::ifstream in(std::getenv("VM_SECRETS_LOG"));
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A service that takes each call and never answers: a stop ends the call waiting on it with an error,
// well before D-Bus's own 25 s time-out would have; once stopped, a call asks nothing.
TEST(SilentSecretStore, AStopEndsEveryCall) {
  ASSERT_NE(std::getenv("VM_SECRETS_LOG"), nullptr) << "run through with-keyring.sh --silent";
  auto store = gtk::make_secret_store();
  using Call = std::function<std::optional<std::string>(std::stop_token)>;
  const std::vector<std::pair<const char*, Call>> calls = {
      {"lookup", [&](std::stop_token s) { return store->lookup("a@b.c", s).error; }},
      {"store", [&](std::stop_token s) { return store->store("a@b.c", "tok", s); }},
      {"clear", [&](std::stop_token s) { return store->clear("a@b.c", s); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    std::stop_source stop;
    const std::size_t before = calls_taken();
    auto answer = std::async(std::launch::async, [&, call = call] { return call(stop.get_token()); });
    for (int i = 0; i < 600 && calls_taken() == before; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GT(calls_taken(), before) << "the call never reached the service";
    stop.request_stop();
    // About a second is normal; 20 s is ample on a loaded machine and still short of the time-out.
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the call waited for D-Bus to give up";
    EXPECT_TRUE(answer.get()) << "a stopped call is an error";

    const std::size_t taken = calls_taken();
    EXPECT_TRUE(call(stop.get_token()));
    EXPECT_EQ(calls_taken(), taken) << "a call after the stop still asked the service";
  }
}

}  // namespace
}  // namespace vm
