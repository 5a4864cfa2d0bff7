#pragma once
// The one unit-test fixture of the core: an App, a FakeShell for its contracts and a still clock, with its
// settings directory in a fresh temporary folder. The App is made on first use from `settings_`, so a test
// can shape the settings first; make_app replaces it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/commands.h"
#include "app/samplers.h"
#include "core/app.h"
#include "core/events.h"
#include "fake_shell.h"

namespace vm::test {

inline ShellMonitor monitor(std::optional<std::string> name, std::int32_t x, std::int32_t y, std::int32_t w,
                            std::int32_t h, double scale = 1.0, bool primary = false) {
  ShellMonitor m;
  m.name = std::move(name);
  m.x = x;
  m.y = y;
  m.width = w;
  m.height = h;
  m.scale = scale;
  m.primary = primary;
  return m;
}

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vm-core-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void make_app(Settings s) {
    app_ = std::make_unique<App>(clock_, dir_, std::move(s), Account{});
    register_core_commands(*app_, desk_, make_media_watcher(*app_, shell_, shell_, shell_));
  }
  App& app() {
    if (!app_) make_app(settings_);
    return *app_;
  }

  // Invokes a command from `label` and returns the reply text (the six answer at once).
  std::string call(const std::string& cmd, const std::string& args = "{}",
                   const std::string& label = "main") {
    std::string reply = "<no reply>";
    invoke_handler(app(), CommandCall{label, cmd, nlohmann::json::parse(args),
                                      [&](std::string r) { reply = std::move(r); }});
    return reply;
  }
  // Invokes a task command and waits for its answer (up to five minutes), playing the main thread
  // meanwhile.
  std::string call_task(const std::string& cmd, const std::string& args = "{}") {
    // Shared with the responder, so an answer that comes after the limit writes nowhere it should not.
    struct Slot {
      std::mutex m;
      std::optional<std::string> reply;
    };
    auto slot = std::make_shared<Slot>();
    invoke_handler(app(), CommandCall{"main", cmd, nlohmann::json::parse(args), [slot](std::string r) {
                                        std::lock_guard lk(slot->m);
                                        slot->reply = std::move(r);
                                      }});
    // Large bodies through TLS under a sanitizer on a loaded machine take many seconds.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (std::chrono::steady_clock::now() < limit) {
      shell_.run_posted();
      {
        std::lock_guard lk(slot->m);
        if (slot->reply) return *slot->reply;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "<no reply>";
  }
  Settings live() { return app().settings_copy(); }
  RtState rt() { return app().rt.copy(); }
  // The settings as last written to settings.json, or "" when never written.
  std::string file() {
    std::ifstream in(dir_ / "settings.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Events sent, as "target name" texts.
  std::vector<std::string> event_names() {
    std::vector<std::string> out;
    for (const auto& e : shell_.events()) out.push_back(e.target + " " + e.name);
    return out;
  }
  std::vector<std::string> desk_payloads() {
    std::vector<std::string> out;
    for (const auto& e : shell_.events())
      if (e.name == "desk") out.push_back(e.payload);
    return out;
  }

  FakeShell shell_;
  // The contracts as the conductor hands them to the features, each the fake shell: all of them, as the
  // conductor holds them, and one by one.
  const Contracts desk_ = shell_.contracts();
  EventLoop& loop_ = shell_;
  Windows& windows_ = shell_;
  MonitorSource& monitors_ = shell_;
  Tray& tray_ = shell_;
  Desktop& desktop_ = shell_;
  const PageTargets to_{shell_, shell_, shell_};
  FakeClock clock_{1'700'000'000'000};
  std::filesystem::path dir_;
  Settings settings_ = default_settings();
  std::unique_ptr<App> app_;
};

}  // namespace vm::test
