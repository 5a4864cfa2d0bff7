/*
 * Checks how the main window is created, shown, closed and brought back, using the fixture's fake
 * shell in place of a real desktop. show_main() creates the window if it is missing and brings it
 * forward when asked to; the close, second-start, reopen and exit handlers are called directly.
 * Results are read from the shell's windows, call log and exit requests, and from the shared
 * settings and runtime state. Set failures and logged calls last until cleared, so a test clears
 * them before the step it measures.
 */
#include "windows/main_window.h"

#include <gtest/gtest.h>

#include "app/run_events.h"
#include "core_fixture.h"
#include "platform/keep_awake.h"

namespace vm::test {
namespace {

using MainWindow = CoreTest;

TEST_F(MainWindow, CreatedOnceWithItsOptions) {
  show_main(loop_, windows_, false);
  const auto w = *shell_.window("main");
  EXPECT_EQ(w.url, "app/index.html");
  EXPECT_DOUBLE_EQ(w.spec.width, 1280);
  EXPECT_DOUBLE_EQ(w.spec.height, 720);
  EXPECT_EQ(*w.spec.min_width, 960);
  EXPECT_EQ(*w.spec.min_height, 600);
  EXPECT_TRUE(w.spec.centered);
  EXPECT_TRUE(w.spec.overlay_titlebar);
  EXPECT_FALSE(w.visible);

  // show_main(false) leaves an existing window as it is.
  shell_.clear_calls();
  show_main(loop_, windows_, false);
  // The existence check is the whole log: no second creation and no show.
  EXPECT_EQ(shell_.calls(), std::vector<std::string>{"window_exists main"});
  EXPECT_FALSE(shell_.window("main")->visible);
}

TEST_F(MainWindow, ShowBringsForwardTryingEveryStep) {
  show_main(loop_, windows_, false);
  // A failing step must not stop the ones after it, so show and focus still follow in the log.
  shell_.fail("unminimize");
  shell_.clear_calls();
  show_main(loop_, windows_, true);
  EXPECT_EQ(shell_.calls(),
            (std::vector<std::string>{"window_exists main", "unminimize main", "show main", "focus main"}));
  EXPECT_TRUE(shell_.window("main")->visible);
}

TEST_F(MainWindow, FailedCreationIsRetriedNextTime) {
  shell_.fail("create_window");
  show_main(loop_, windows_, true);
  EXPECT_FALSE(shell_.window("main"));
  shell_.clear_failures();
  // The failed attempt leaves nothing behind that would block this one, so the same call now
  // creates the window.
  show_main(loop_, windows_, true);
  EXPECT_TRUE(shell_.window("main")->visible);
}

TEST_F(MainWindow, CloseHandler) {
  struct Case {
    bool to_tray, quitting;
    bool allowed, hidden, exit_asked;
  } cases[] = {
      {true, false, false, true, false},
      {false, false, true, false, true},
      {true, true, true, false, true},
  };
  // The handler returns whether the close may go ahead. Closing to the tray hides the window and
  // refuses, unless the application is already quitting, which wins over the setting.
  for (const auto& c : cases) {
    // The first row leaves the window hidden, so each row shows it again before closing.
    show_main(loop_, windows_, true);
    app().settings.with([&](Settings& s) { s.general.close_to_tray = c.to_tray; });
    app().rt.with([&](RtState& rt) { rt.quitting = c.quitting; });
    // Exit requests add up over the rows, so each row compares against the count before it.
    const size_t exits = shell_.exit_requests().size();
    EXPECT_EQ(on_main_window_event(app(), loop_, windows_), c.allowed);
    EXPECT_EQ(!shell_.window("main")->visible, c.hidden);
    EXPECT_EQ(shell_.exit_requests().size() - exits, c.exit_asked ? 1u : 0u);
    if (c.exit_asked) {
      EXPECT_EQ(shell_.exit_requests().back(), 0);
      EXPECT_TRUE(rt().quitting);
      EXPECT_TRUE(on_exit_requested(app(), std::nullopt)) << "the exit that follows goes through";
    }
  }
}

TEST_F(MainWindow, RunEvents) {
  EXPECT_FALSE(on_exit_requested(app(), std::nullopt)) << "stays in the tray";
  // An explicit exit code, zero included, lets the exit through; without one it is refused unless
  // quitting is set.
  EXPECT_TRUE(on_exit_requested(app(), 0));
  EXPECT_TRUE(on_exit_requested(app(), 3));

  show_main(loop_, windows_, false);
  on_second_instance(loop_, windows_, {"/usr/bin/velmora", "--autostart"});
  EXPECT_FALSE(shell_.window("main")->visible) << "the login item's second copy changes nothing";
  // The argument is compared with its case, so this spelling counts as an ordinary second start
  // and shows the window.
  on_second_instance(loop_, windows_, {"/usr/bin/velmora", "--Autostart"});
  EXPECT_TRUE(shell_.window("main")->visible);

  shell_.hide("main");
  on_reopen(loop_, windows_);
  EXPECT_TRUE(shell_.window("main")->visible);

  app().settings.with([](Settings& s) { s.general.lang = "ko"; });
  set_keep_awake(shell_, true);  // the tick had switched it on
  // This one call must both write the changed settings to the file and release keep-awake.
  on_exit(app(), desktop_);
  EXPECT_NE(file().find(R"("lang": "ko")"), std::string::npos) << "settings written on the way out";
  EXPECT_EQ(shell_.keep_awake(), false);
}

}  // namespace
}  // namespace vm::test
