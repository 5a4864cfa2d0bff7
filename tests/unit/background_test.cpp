#include "core/background.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/commands.h"
#include "app/samplers.h"
#include "app/tick.h"
#include "core_fixture.h"
#include "windows/identify.h"

namespace vm::test {
namespace {

std::size_t live_threads() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

using Threads = CoreTest;

// Every thread that works on App has one owner: stopping it ends each one, however long its wait, and
// joins it, so nothing touches App once it goes.
TEST_F(Threads, StopEndsAndJoinsEveryThreadThatWorksOnTheApp) {
  shell_.set_monitors({monitor("A", 0, 0, 10, 10)});
  App& a = app();
  std::thread([] {}).join();  // a sanitizer's own helper thread, if any, starts with the first thread
  const std::size_t before = live_threads();

  ASSERT_TRUE(start_tick_thread(a, desk_, nullptr));
  ASSERT_TRUE(start_samplers(a, shell_, shell_, make_media_watcher(a, shell_, shell_, shell_)));
  identify(a, windows_, monitors_, std::chrono::hours(1));  // the card's closer waits an hour
  std::atomic<bool> task_ran{false};
  register_task(a, loop_, "t", [&](App&, const CommandCall&, CommandArgs&) -> Answer {
    task_ran = true;
    return nlohmann::json(1);
  });
  invoke_handler(a, CommandCall{"main", "t", nlohmann::json::object(), [](std::string) {}});
  EXPECT_GE(live_threads(), before + 3);

  a.threads.stop();
  EXPECT_EQ(live_threads(), before);
  EXPECT_TRUE(task_ran);
  EXPECT_TRUE(shell_.window("ident-m0")) << "a stop does not close the card";
  EXPECT_FALSE(a.threads.spawn([] {})) << "nothing starts after the stop";
  a.threads.stop();  // twice is harmless
}

}  // namespace
}  // namespace vm::test
