// The credential store over a real Secret Service: gnome-keyring, unlocked, on a private session bus;
// and over one that never answers (see with-keyring.sh).

#include "platform/gtk/secret_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

TEST(SecretStore, StoresLooksUpReplacesAndClears) {
  auto store = gtk::make_secret_store();
  const std::stop_token go;  // never stopped
  ASSERT_FALSE(store->clear(go)) << "clearing a missing item counts as cleared";
  auto none = store->lookup(go);
  EXPECT_FALSE(none.error) << *none.error;
  EXPECT_FALSE(none.token);

  ASSERT_EQ(store->store("first\ttoken", go), std::nullopt);
  EXPECT_EQ(store->lookup(go).token, "first\ttoken");
  ASSERT_EQ(store->store("second", go), std::nullopt);
  EXPECT_EQ(store->lookup(go).token, "second");

  EXPECT_EQ(store->clear(go), std::nullopt);
  EXPECT_FALSE(store->lookup(go).token);
  EXPECT_EQ(store->clear(go), std::nullopt);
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
      {"lookup", [&](std::stop_token s) { return store->lookup(s).error; }},
      {"store", [&](std::stop_token s) { return store->store("tok", s); }},
      {"clear", [&](std::stop_token s) { return store->clear(s); }},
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
