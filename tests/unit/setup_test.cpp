/*
 * Checks start-up from the command line to a running core, against a fake shell that records its
 * calls and a fake clock. Most tests go through start(), which writes a settings file into a fresh
 * directory and builds a handler on it; run_loop then carries out the set-up. When that succeeds,
 * app() gives the App to examine, and events are delivered by calling the handler's on_ methods
 * directly. The fakes and the directory have to outlive the handler, which the owning struct sees
 * to.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/run.h"
#include "core_fixture.h"
#include "settings/settings_file.h"

namespace vm::test {
namespace {

// The window stays hidden only when start_hidden is set and one argument is exactly --autostart,
// in that case and with nothing after it. Either condition alone leaves it visible, as the second
// and third rows show.
TEST(Setup, MainWindowVisibility) {
  struct Case {
    std::vector<std::string> args;
    bool start_hidden, want;
  } cases[] = {
      {{"velmora"}, true, true},
      {{"velmora", "--autostart"}, true, false},
      {{"velmora", "--autostart"}, false, true},
      {{"velmora", "--Autostart"}, true, true},
      {{"velmora", "--autostart=1"}, true, true},
      {{"--autostart"}, true, false},  // the program path counts too
  };
  for (const auto& c : cases) EXPECT_EQ(main_window_visible(c.args, c.start_hidden), c.want) << c.args.back();
}

std::filesystem::path temp_dir() {
  // mkdtemp overwrites the six X's in place, so this must be a writable array and not a pointer to
  // a literal.
  char tmpl[] = "/tmp/vm-setup-XXXXXX";
  return mkdtemp(tmpl);
}

// setup starts the tick thread, which works on the shell and App: the handler goes first (it stops the
// thread and destroys App), then the shell and the clock.
struct Started {
  // The handler is given references to the shell and the clock. Holding them on the heap keeps
  // their addresses unchanged when a Started is moved out of start().
  std::unique_ptr<FakeShell> shell = std::make_unique<FakeShell>();
  std::unique_ptr<FakeClock> clock = std::make_unique<FakeClock>();
  std::unique_ptr<CoreHandler> handler;
  std::filesystem::path dir;
  Started() = default;
  Started(Started&&) = default;
  ~Started() {
    if (!handler) return;  // moved from
    // A destructor's body runs before the members are destroyed, so without this reset the
    // directory would be deleted while the tick thread could still be using it.
    handler.reset();
    // With an error code, remove_all reports a failed removal here instead of throwing
    // filesystem_error out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Started start(const Settings& s, std::vector<std::string> args) {
  Started st;
  st.dir = temp_dir();
  // The handler gets only the directory, not the settings, so the file has to be in place before
  // set-up reads it.
  write_settings_file(st.dir, s);
  st.shell->set_monitors({monitor("A", 0, 0, 1920, 1080, 1, true)});
  st.handler =
      std::make_unique<CoreHandler>(*st.shell, *st.clock, SetupOptions{std::move(args), st.dir, nullptr});
  return st;
}

TEST(Setup, StartsEverythingInOrder) {
  Settings s = default_settings();
  s.layout.monitors["A"].mode = "clock";
  s.mini.on = true;
  s.general.autostart = true;
  auto st = start(s, {"velmora", "--autostart"});
  ASSERT_EQ(st.shell->run_loop(*st.handler), 0);
  App* app = st.handler->app();
  ASSERT_NE(app, nullptr);
  EXPECT_TRUE(app->rt.copy().clocks);
  EXPECT_FALSE(st.shell->window("main")->visible) << "started by the login item with start_hidden";
  EXPECT_TRUE(st.shell->window("clock-m0"));
  EXPECT_TRUE(st.shell->window("mini"));
  EXPECT_TRUE(st.shell->tray_exists());
  EXPECT_TRUE(st.shell->autostart_on());
  EXPECT_EQ(st.shell->hotkeys().size(), 8u);

  const auto calls = st.shell->calls();
  // Gives the position of the first matching call, or the length of the list when there is none. A
  // missing call therefore fails wherever it stands on the left below; the last one, mini, stands
  // only on the right and is covered by the window check above.
  auto at = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) - calls.begin(); };
  EXPECT_LT(at("create_tray"), at("register_hotkeys"));
  EXPECT_LT(at("register_hotkeys"), at("autostart_enabled"));
  EXPECT_LT(at("autostart_enabled"), at("create_window main"));
  EXPECT_LT(at("create_window main"), at("create_window clock-m0"));
  EXPECT_LT(at("create_window clock-m0"), at("create_window mini"));

  // Events now reach the core: the tray's quit runs the quit action, and the exit then goes through.
  st.handler->on_tray_item("quit");
  EXPECT_TRUE(app->rt.copy().quitting);
  EXPECT_TRUE(st.handler->on_exit_requested(std::nullopt));
}

TEST(Setup, ClocksStayOffWhenNotOnStart) {
  Settings s = default_settings();
  s.layout.monitors["A"].mode = "clock";
  // The monitor still has its clock configured, so on_start alone keeps the window from being
  // created.
  s.layout.on_start = false;
  auto st = start(s, {"velmora"});
  ASSERT_EQ(st.shell->run_loop(*st.handler), 0);
  EXPECT_FALSE(st.shell->window("clock-m0"));
  EXPECT_TRUE(st.shell->window("main")->visible);
}

TEST(Setup, TrayFailureEndsStartUp) {
  auto st = start(default_settings(), {"velmora"});
  // Has to be set before run_loop. The tray is created before the main window, so a failure here
  // leaves no main window behind.
  st.shell->fail("create_tray");
  EXPECT_EQ(st.shell->run_loop(*st.handler), std::nullopt);
  EXPECT_EQ(st.handler->app(), nullptr);
  EXPECT_FALSE(st.shell->window("main"));
}

TEST(Setup, EveryPageCommandIsInTheOneTable) {
  auto st = start(default_settings(), {"velmora"});
  ASSERT_EQ(st.shell->run_loop(*st.handler), 0);
  std::vector<std::string> names;
  for (const auto& [name, handler] : st.handler->app()->commands) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"act", "auth_logout", "auth_nick", "auth_send", "auth_verify",
                                             "face_hello", "face_path", "get_all", "identify", "my_designs",
                                             "set_settings", "sync_pull", "sync_push", "update_check",
                                             "update_install"}));
  std::string reply;
  st.handler->on_command(
      CommandCall{"main", "act", {{"name", 5}}, [&](std::string r) { reply = std::move(r); }});
  EXPECT_EQ(
      reply,
      R"({"err":"invalid args `name` for command `act`: invalid type: integer `5`, expected a string"})");
}

TEST(Setup, EventsBeforeSetupAreHarmless) {
  FakeShell shell;
  FakeClock clock;
  // Without run_loop there is no App, so even get_all, which the full table contains, is not
  // found. The two quit calls below result in a single exit request with code 0.
  CoreHandler h(shell, clock, SetupOptions{});
  std::string reply;
  h.on_command(
      CommandCall{"main", "get_all", nlohmann::json::object(), [&](std::string r) { reply = std::move(r); }});
  EXPECT_EQ(reply, R"({"err":"Command get_all not found"})");
  EXPECT_TRUE(h.on_close_requested("main"));
  h.on_window_moved("mini", 1, 2);
  h.on_tray_item("quit");
  h.on_quit_signal();
  EXPECT_EQ(shell.exit_requests(), (std::vector<std::optional<int>>{0}));
}

TEST(Setup, MiniWindowEventsAreRemembered) {
  auto st = start(default_settings(), {"velmora"});
  ASSERT_EQ(st.shell->run_loop(*st.handler), 0);
  st.handler->on_window_moved("mini", 5, 6);
  // Sent after the mini window's move, so if this label were not told apart, the position would
  // read 7, 8 instead of 5, 6.
  st.handler->on_window_moved("clock-m0", 7, 8);
  const Settings s = st.handler->app()->settings_copy();
  EXPECT_EQ(s.mini.x, 5);
  EXPECT_EQ(s.mini.y, 6);
}

}  // namespace
}  // namespace vm::test
