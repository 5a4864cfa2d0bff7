// The update flow of the running application against a loopback update site: what a check stores and
// shows, what an install downloads, verifies, replaces and restarts, the two commands, the "update"
// action and the background task.
#include "update/update_flow.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "app/actions.h"
#include "app/update_commands.h"
#include "core_fixture.h"
#include "loopback_server.h"
#include "update_fixture.h"

namespace vm {
namespace {

namespace fs = std::filesystem;

// The update site: a loopback HTTPS server with a certificate made for the test, reached through the
// real transport. Paths answer 404 until served.
class Site {
 public:
  Site()
      : cert_(test::TestCert::make()),
        server_([this](const test::HttpRequest& r, test::Conn& c) { answer(r, c); }, &cert_) {}
  ~Site() { std::filesystem::remove_all(cert_.dir); }

  [[nodiscard]] std::string url(const std::string& path) const { return server_.origin() + "/" + path; }
  void serve(const std::string& path, const std::string& body, int status = 200) {
    std::lock_guard<std::mutex> l(mu_);
    files_[path] = {status, body};
  }
  void status(const std::string& path, int status) { serve(path, "", status); }
  [[nodiscard]] std::string body(const std::string& path) {
    std::lock_guard<std::mutex> l(mu_);
    return files_[path].second;
  }
  // The paths requested, with their Accept header ("path\taccept" lines).
  [[nodiscard]] std::string requests() const {
    std::string out;
    for (const auto& r : server_.requests()) out += r.target + "\t" + r.header("Accept").value_or("") + "\n";
    return out;
  }
  [[nodiscard]] HttpFetch fetch() const { return https_fetch(cert_.cert_file); }
  [[nodiscard]] const test::TestCert& cert() const { return cert_; }

 private:
  void answer(const test::HttpRequest& r, test::Conn& c) {
    std::pair<int, std::string> file{404, ""};
    {
      std::lock_guard<std::mutex> l(mu_);
      if (auto it = files_.find(r.target.substr(1)); it != files_.end()) file = it->second;
    }
    c.write(file.first == 204 ? "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n"
                              : test::http_answer(file.first, file.second, {}));
  }

  test::TestCert cert_;
  std::mutex mu_;
  std::map<std::string, std::pair<int, std::string>> files_;
  test::LoopbackServer server_;
};

class UpdateFlow : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    shell_.create_tray({}, "Velmora");
    exe_ = exe_dir_.path() / "velmora";
    test::put(exe_, kOldProgram);
    // The conductor's own service, so a check shows its offer in the tray menu as it does in the program.
    svc_ = make_update_service(app(), desk_);
    svc_->config = [this] {
      return UpdateConfig{site_.url("latest.json"), test::key_config("test"), "0.1.0", {}, {}};
    };
    svc_->fetch = site_.fetch();
    svc_->executable = exe_;
    svc_->restart = [this] { restarts_++; };
    register_update_commands(app(), loop_, desktop_, to_, svc_);
  }

  // Publishes `version` with a package of `bytes`, signed with `key` and the trusted comment `comment`
  // (by default "version:" and the version).
  void publish(const std::string& version, const std::string& bytes = test::program("1.2.0"),
               const std::string& key = "test", const std::string& comment = "") {
    site_.serve("pkg", bytes);
    const std::string sig = sign(bytes, key, comment.empty() ? "version:" + version : comment);
    ASSERT_FALSE(sig.empty());
    site_.serve("latest.json", R"({"version":")" + version + R"(","platforms":{")" +
                                   std::string(update_platform()) + R"(":{"url":")" + site_.url("pkg") +
                                   R"(","signature":")" + test::to_base64(sig) + R"("}}})");
  }
  std::string sign(const std::string& bytes, const std::string& key, const std::string& comment,
                   bool legacy = false) {
    test::put(work_.path() / "pkg", bytes);
    return test::minisign_sign(work_.path() / "pkg", key, comment, legacy);
  }
  std::vector<std::pair<std::string, std::string>> notes() { return shell_.notifications(); }
  bool tray_has_update(const std::string& text) {
    for (const auto& it : shell_.tray_menu())
      if (it.id == "update") return it.text == text;
    return false;
  }
  // The exe's directory holds only the exe.
  bool exe_alone() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(exe_dir_.path())) ++n;
    return n == 1;
  }
  static constexpr const char* kOldProgram = "old program 0.1.0";
  Site site_;
  test::TempDir work_;
  test::TempDir exe_dir_;
  fs::path exe_;
  std::shared_ptr<UpdateService> svc_;
  std::atomic<int> restarts_{0};
};

TEST_F(UpdateFlow, AFoundVersionIsStoredShownAndAnnouncedOnce) {
  publish("1.2.0");
  const CheckAnswer first = check_update(app(), *svc_, desktop_, to_, true);
  EXPECT_EQ(first.version, "1.2.0");
  EXPECT_EQ(first.error, std::nullopt);
  EXPECT_EQ(rt().update, "1.2.0");
  EXPECT_TRUE(tray_has_update("Install update (1.2.0)"));
  ASSERT_EQ(notes().size(), 1u);
  EXPECT_EQ(notes()[0].first, "Velmora");
  EXPECT_EQ(notes()[0].second, "Version 1.2.0 is available. Install it from the tray menu or settings");
  ASSERT_FALSE(desk_payloads().empty());
  EXPECT_NE(desk_payloads().back().find(R"("t":"state")"), std::string::npos);
  EXPECT_NE(desk_payloads().back().find(R"("update":"1.2.0")"), std::string::npos);

  // The same version again: no second notification. A newer one: announced.
  EXPECT_EQ(check_update(app(), *svc_, desktop_, to_, true).version, "1.2.0");
  EXPECT_EQ(notes().size(), 1u);
  publish("1.3.0");
  EXPECT_EQ(check_update(app(), *svc_, desktop_, to_, true).version, "1.3.0");
  ASSERT_EQ(notes().size(), 2u);
  EXPECT_EQ(notes()[1].second, "Version 1.3.0 is available. Install it from the tray menu or settings");
  EXPECT_TRUE(tray_has_update("Install update (1.3.0)"));
  EXPECT_EQ(site_.requests().find("application/octet-stream"),
            std::string::npos);  // a check downloads nothing
}

TEST_F(UpdateFlow, NoUpdateClearsAndAFailedCheckChangesNothing) {
  publish("1.2.0");
  ASSERT_EQ(check_update(app(), *svc_, desktop_, to_, false).version, "1.2.0");
  EXPECT_TRUE(notes().empty());  // notify off: stored and shown, not announced

  site_.status("latest.json", 500);
  shell_.clear_calls();
  const CheckAnswer failed = check_update(app(), *svc_, desktop_, to_, true);
  EXPECT_EQ(failed.error, "Update check failed with status: 500");
  EXPECT_EQ(rt().update, "1.2.0");
  EXPECT_TRUE(shell_.calls().empty());  // no tray rebuild, no event, no notification

  site_.serve("latest.json", "not json");
  EXPECT_EQ(check_update(app(), *svc_, desktop_, to_, true).error,
            "The update manifest is not a JSON object");
  site_.serve("latest.json", R"({"version":"1.3.0","notes":")" + std::string(1 << 20, 'x') + "\"}");
  EXPECT_EQ(check_update(app(), *svc_, desktop_, to_, true).error,
            "Could not check for updates: the answer was cut off or is too large");
  EXPECT_EQ(rt().update, "1.2.0");

  site_.status("latest.json", 204);
  const CheckAnswer none = check_update(app(), *svc_, desktop_, to_, true);
  EXPECT_EQ(none.version, std::nullopt);
  EXPECT_EQ(none.error, std::nullopt);
  EXPECT_EQ(rt().update, std::nullopt);
  EXPECT_FALSE(tray_has_update("Install update (1.2.0)"));

  publish("0.1.0");  // the running version: no update
  EXPECT_EQ(check_update(app(), *svc_, desktop_, to_, true).version, std::nullopt);
  EXPECT_TRUE(notes().empty());
}

TEST_F(UpdateFlow, TheCheckCommandAnswersTheVersionOrNullWithoutANotification) {
  EXPECT_EQ(call_task("update_check"), R"({"err":"Update check failed with status: 404"})");
  publish("1.2.0");
  EXPECT_EQ(call_task("update_check"), R"({"ok":"1.2.0"})");
  EXPECT_TRUE(notes().empty());
  EXPECT_EQ(rt().update, "1.2.0");
  site_.status("latest.json", 204);
  EXPECT_EQ(call_task("update_check"), R"({"ok":null})");
}

TEST_F(UpdateFlow, AGoodPackageReplacesTheProgramSavesAndRestarts) {
  publish("1.2.0", test::program("1.2.0"));
  EXPECT_EQ(call_task("update_install"), R"({"ok":null})");
  EXPECT_EQ(test::slurp(exe_), test::program("1.2.0"));
  EXPECT_TRUE(exe_alone());
  EXPECT_EQ(restarts_, 1);
  EXPECT_NE(file(), "");  // the settings were saved before the restart
  EXPECT_NE(site_.requests().find("/pkg\tapplication/octet-stream"), std::string::npos);
  ASSERT_FALSE(desk_payloads().empty());
  EXPECT_EQ(desk_payloads().front(), R"({"t":"updating"})");
  EXPECT_EQ(rt().update, std::nullopt);  // an install neither reads nor writes the stored version

  // A restart is under way: nothing more is installed.
  EXPECT_EQ(install_update(app(), *svc_, shell_), "An update is already being installed");
  EXPECT_EQ(restarts_, 1);
}

TEST_F(UpdateFlow, ABadPackageLeavesTheProgramAsItWas) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::string error;
  } cases[] = {
      {"404 on the package",
       [&] {
         publish("1.2.0");
         site_.status("pkg", 404);
       },
       "Download request failed with status: 404"},
      {"signed by another key", [&] { publish("1.2.0", test::program("1.2.0"), "other"); },
       "The update was signed with another key"},
      {"package changed after signing",
       [&] {
         publish("1.2.0", test::program("1.2.0"));
         site_.serve("pkg", test::program("1.2.1"));
       },
       "The update signature does not match the package"},
      // An old package, validly signed for its own version, offered as a new one.
      {"signed for an older version",
       [&] { publish("1.2.0", test::program("1.1.0"), "test", "version:1.1.0"); },
       "The update package was signed for version 1.1.0, not 1.2.0 as the update manifest says"},
      {"signed for a version with a longer name",
       [&] { publish("1.2.0", test::program("1.2.0"), "test", "version:1.2.0.1"); },
       "The update package was signed for version 1.2.0.1, not 1.2.0 as the update manifest says"},
      {"signed without a version",
       [&] { publish("1.2.0", test::program("1.2.0"), "test", "timestamp:1765000000\tfile:velmora"); },
       "The update signature does not name the version it was signed for"},
      {"signed for two versions",
       [&] { publish("1.2.0", test::program("1.2.0"), "test", "version:1.2.0 version:1.1.0"); },
       "The update signature does not name the version it was signed for"},
      // Validly signed for the right version, but not a program that can run here.
      {"a text file", [&] { publish("1.2.0", "#!/bin/sh\necho new\n"); },
       "The update package is not a program"},
      {"an empty file", [&] { publish("1.2.0", ""); }, "The update package is not a program"},
      {"a cut ELF header", [&] { publish("1.2.0", test::program("").substr(0, 40)); },
       "The update package is not a program"},
      {"a program for another machine",
       [&] {
         std::string other = test::program("1.2.0");
         other[18] = static_cast<char>(other[18] ^ 0x40);  // e_machine
         publish("1.2.0", other);
       },
       "The update package is a program for another kind of computer"},
      {"a program of the other word size",
       [&] {
         std::string other = test::program("1.2.0");
         other[4] = static_cast<char>(other[4] == 2 ? 1 : 2);  // EI_CLASS
         publish("1.2.0", other);
       },
       "The update package is a program for another kind of computer"},
      {"a relocatable object, not an executable",
       [&] {
         std::string object = test::program("1.2.0");
         object[16] = 1;  // e_type ET_REL (little-endian)
         object[17] = 0;
         publish("1.2.0", object);
       },
       "The update package is not a program"},
      {"legacy signature",
       [&] {
         publish("1.2.0");
         const std::string legacy = sign(site_.body("pkg"), "test", "x", true);
         site_.serve("latest.json", R"({"version":"1.2.0","platforms":{")" + std::string(update_platform()) +
                                        R"(":{"url":")" + site_.url("pkg") + R"(","signature":")" +
                                        test::to_base64(legacy) + R"("}}})");
       },
       "The update signature uses the legacy minisign form, which is not accepted"},
      {"http package address",
       [&] {
         site_.serve("latest.json", R"({"version":"1.2.0","platforms":{")" + std::string(update_platform()) +
                                        R"(":{"url":"http://127.0.0.1/pkg","signature":"QQ=="}}})");
       },
       "The update package address is not https"},
  };
  for (const auto& c : cases) {
    // Each case on its own, whatever the one before did.
    svc_->installing = false;
    test::put(exe_, kOldProgram);
    c.prepare();
    shell_.clear_events();
    EXPECT_EQ(call_task("update_install"), reply_err(c.error)) << c.name;
    EXPECT_EQ(test::slurp(exe_), kOldProgram) << c.name;
    EXPECT_TRUE(exe_alone()) << c.name;
    EXPECT_EQ(restarts_, 0) << c.name;
  }
  // And then a good one still installs: a failure does not block later installs.
  publish("1.2.0");
  EXPECT_EQ(install_update(app(), *svc_, shell_), std::nullopt);
  EXPECT_EQ(restarts_, 1);
}

TEST_F(UpdateFlow, NoUpdateInstallsNothingAndSaysNothing) {
  site_.status("latest.json", 204);
  EXPECT_EQ(call_task("update_install"), R"({"ok":null})");
  EXPECT_TRUE(shell_.events().empty());
  EXPECT_EQ(test::slurp(exe_), kOldProgram);
  EXPECT_EQ(restarts_, 0);

  svc_->config = [] {
    return UpdateConfig{"https://127.0.0.1/feed.json", test::key_config("test"), "0.1.0", {}, {}};
  };
  EXPECT_EQ(install_update(app(), *svc_, shell_),
            "The update address of this build must be https and end in /latest.json");
  svc_->config = [] { return UpdateConfig{"https://127.0.0.1/latest.json", "", "0.1.0", {}, {}}; };
  EXPECT_EQ(install_update(app(), *svc_, shell_), "Updates are not set up in this build");
  EXPECT_TRUE(shell_.events().empty());
}

TEST_F(UpdateFlow, TheUpdateActionInstallsInTheBackground) {
  publish("1.2.0");
  act(app(), desk_, "update");
  for (int i = 0; i < 1200 && restarts_ == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(restarts_, 1);
  EXPECT_EQ(test::slurp(exe_), test::program("1.2.0"));
}

// Nobody waits for the action's answer, so its failure is told in a notification, even with
// notifications off (the user has just asked for the install).
TEST_F(UpdateFlow, TheUpdateActionTellsItsFailure) {
  app().settings.with([](Settings& s) { s.general.notify = false; });
  svc_->executable = exe_dir_.path() / "gone";  // the program is not where it started from
  publish("1.2.0");
  act(app(), desk_, "update");
  for (int i = 0; i < 1200 && notes().empty(); ++i) {
    shell_.run_posted();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(notes().size(), 1u);
  EXPECT_EQ(notes()[0].first, "The update could not be installed");
  EXPECT_EQ(notes()[0].second, "Could not install the update: the running program was not found at " +
                                   (exe_dir_.path() / "gone").string());
  EXPECT_EQ(restarts_, 0);
}

// A loopback port that takes connections and then never says a word, not even the TLS greeting.
class SilentPort {
 public:
  SilentPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 16) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port_ = ntohs(a.sin_port);
  }
  ~SilentPort() { ::close(fd_); }
  [[nodiscard]] int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A server that stops sending is given up after the stall limits, long before the overall limit
// (20 s for the manifest, 600 s for the package); the stalled server here would hold out for 60 s.
// Each limit has its own words: the overall one says "Operation timed out" or, while connecting,
// "Connection timed out".
TEST_F(UpdateFlow, AStalledServerIsGivenUpSoon) {
  SilentPort silent;
  ASSERT_NE(silent.port(), 0);
  test::LoopbackServer slow(
      [](const test::HttpRequest&, test::Conn& c) {
        c.write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n{\"ver");
        c.sleep_ms(60000);
      },
      &site_.cert());
  const auto stalling = [&](const std::string& manifest_url) {
    return [this, manifest_url] {
      UpdateConfig c{manifest_url, test::key_config("test"), "0.1.0", {}, {}};
      c.stall = StallLimits{std::chrono::seconds(1), 1024, std::chrono::seconds(1)};
      return c;
    };
  };
  struct Case {
    const char* name;
    std::string manifest_url;
    bool stalled_package;
    std::string error_start;
  } cases[] = {
      {"manifest body", slow.origin() + "/latest.json", false,
       "Could not check for updates: Operation too slow"},
      {"manifest connection", "https://127.0.0.1:" + std::to_string(silent.port()) + "/latest.json", false,
       "Could not check for updates: SSL connection timeout"},
      {"package body", site_.url("latest.json"), true, "Could not download the update: Operation too slow"},
  };
  for (const auto& c : cases) {
    publish("1.2.0");
    if (c.stalled_package)
      site_.serve("latest.json", R"({"version":"1.2.0","platforms":{")" + std::string(update_platform()) +
                                     R"(":{"url":")" + slow.origin() + R"(/pkg","signature":"QQ=="}}})");
    svc_->config = stalling(c.manifest_url);
    const auto err = install_update(app(), *svc_, shell_);
    ASSERT_TRUE(err) << c.name;
    EXPECT_EQ(err->substr(0, c.error_start.size()), c.error_start) << c.name << ": " << *err;
    EXPECT_EQ(test::slurp(exe_), kOldProgram) << c.name;
    EXPECT_TRUE(exe_alone()) << c.name;
  }
}

// A sleeper that records each wait and lets it end only when the test says so.
class StepSleeper final : public Sleeper {
 public:
  bool sleep_secs(std::uint64_t secs) override {
    std::unique_lock<std::mutex> l(mu_);
    waits_.push_back(secs);
    cv_.notify_all();
    cv_.wait(l, [&] { return steps_ > 0 || stopped_; });
    if (stopped_) return false;
    --steps_;
    return true;
  }
  // Ends the current wait and waits until the task sleeps again (`waits` in all).
  bool step_until(std::size_t waits) {
    std::unique_lock<std::mutex> l(mu_);
    ++steps_;
    cv_.notify_all();
    return cv_.wait_for(l, std::chrono::seconds(60), [&] { return waits_.size() >= waits; });
  }
  bool wait_for_first() {
    std::unique_lock<std::mutex> l(mu_);
    return cv_.wait_for(l, std::chrono::seconds(60), [&] { return !waits_.empty(); });
  }
  void stop() {
    std::lock_guard<std::mutex> l(mu_);
    stopped_ = true;
    cv_.notify_all();
  }
  std::vector<std::uint64_t> waits() {
    std::lock_guard<std::mutex> l(mu_);
    return waits_;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::uint64_t> waits_;
  int steps_ = 0;
  bool stopped_ = false;
};

TEST_F(UpdateFlow, StartingRemovesWhatKilledInstallsLeft) {
  (void)test::leave_update_leftover(exe_dir_.path(), "half a program");
  start_auto_update(app(), svc_, desktop_, to_);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!exe_alone() && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(exe_alone());
  app().threads.stop();
}

TEST_F(UpdateFlow, TheBackgroundTaskChecksEverySixHoursWhileAutoUpdateIsOn) {
  StepSleeper sleeper;
  std::thread task([&] { auto_update_task(app(), *svc_, desktop_, to_, sleeper); });
  auto requests = [&] { return site_.requests(); };

  ASSERT_TRUE(sleeper.wait_for_first());
  EXPECT_EQ(requests(), "");  // nothing before the first 10 s
  site_.status("latest.json", 500);
  ASSERT_TRUE(sleeper.step_until(2));  // a failing check ...
  EXPECT_EQ(requests(), "/latest.json\tapplication/json\n");
  publish("1.2.0");
  ASSERT_TRUE(sleeper.step_until(3));  // ... does not stop the loop
  EXPECT_EQ(notes().size(), 1u);       // the background check announces
  EXPECT_EQ(rt().update, "1.2.0");

  app().settings.with([](Settings& s) { s.general.auto_update = false; });
  const std::string before = requests();
  ASSERT_TRUE(sleeper.step_until(4));
  EXPECT_EQ(requests(), before);  // off: wakes and does nothing

  sleeper.stop();
  task.join();
  EXPECT_EQ(sleeper.waits(), (std::vector<std::uint64_t>{10, 21600, 21600, 21600}));
}

}  // namespace
}  // namespace vm
