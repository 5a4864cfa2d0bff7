#include "windows/identify.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "core_fixture.h"

namespace vm::test {
namespace {

using namespace std::chrono_literals;

using Identify = CoreTest;

bool wait_until_gone(FakeShell& shell, const std::string& label) {
  for (int i = 0; i < 12000 && shell.window(label); ++i) std::this_thread::sleep_for(5ms);
  return !shell.window(label);
}

TEST_F(Identify, OneCentredCardPerMonitor) {
  shell_.set_monitors(
      {monitor("Right & ?#%+x", 1280, 0, 1280, 720, 2.0), monitor("Left", 0, 0, 1280, 720, 1, true)});
  identify(app(), windows_, monitors_, 100ms);
  const auto left = *shell_.window("ident-m0");
  const auto right = *shell_.window("ident-m1");
  EXPECT_EQ(left.url, "app/ident.html?n=1&name=Left");
  EXPECT_EQ(right.url, "app/ident.html?n=2&name=Right      +x");
  // 2560x1440 physical at (2560, 0), scale 2: x = 1280 + (1280 - 360) / 2, y = (720 - 220) / 2.
  EXPECT_DOUBLE_EQ(*right.spec.x, 1740);
  EXPECT_DOUBLE_EQ(*right.spec.y, 250);
  EXPECT_DOUBLE_EQ(right.spec.width, 360);
  EXPECT_DOUBLE_EQ(right.spec.height, 220);
  EXPECT_TRUE(right.spec.transparent);
  EXPECT_TRUE(right.on_top);
  EXPECT_FALSE(right.spec.focused);
  EXPECT_FALSE(right.spec.decorated);
  EXPECT_TRUE(right.visible);
  EXPECT_TRUE(wait_until_gone(shell_, "ident-m0"));
  EXPECT_TRUE(wait_until_gone(shell_, "ident-m1"));
}

// Leaves the process a few MiB of address space beyond what it uses now, and makes every new thread
// want a stack far larger (so no stack cached from an earlier thread can serve): no thread can start.
bool squeeze_address_space() {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, std::size_t{1} << 30) != 0 ||
      pthread_setattr_default_np(&attr) != 0)
    return false;
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{4} << 20);
  const struct rlimit lim = {limit, limit};
  return ::setrlimit(RLIMIT_AS, &lim) == 0;
}

// A card whose closer thread cannot start is closed at once; the process goes on.
TEST_F(Identify, CardWhoseCloserCannotStartIsSkipped) {
  shell_.set_monitors({monitor("A", 0, 0, 10, 10)});
  EXPECT_EXIT(
      {
        if (!squeeze_address_space()) std::_Exit(2);
        identify(app(), windows_, monitors_, 50ms);
        std::_Exit(shell_.window("ident-m0") ? 3 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Identify, CardsCloseByInstanceAndAreNotDoubled) {
  shell_.set_monitors({monitor("A", 0, 0, 10, 10), monitor("B", 10, 0, 10, 10)});
  shell_.fail("create_window ident-m0");
  identify(app(), windows_, monitors_, 1h);
  EXPECT_FALSE(shell_.window("ident-m0")) << "skipped";
  const auto first = shell_.window("ident-m1")->id;
  shell_.clear_failures();
  identify(app(), windows_, monitors_, 50ms);  // m1 still shows: no second card and no second closer
  ASSERT_TRUE(wait_until_gone(shell_, "ident-m0")) << "the later card keeps its own schedule";
  ASSERT_TRUE(shell_.window("ident-m1"));
  EXPECT_EQ(shell_.window("ident-m1")->id, first);

  // A card closed early and replaced under the same label outlives the old card's closer.
  shell_.close_window("ident-m1");
  identify(app(), windows_, monitors_, 50ms);
  const auto old_card = shell_.window("ident-m1")->id;
  shell_.close_window("ident-m1");
  identify(app(), windows_, monitors_, 1h);
  EXPECT_NE(shell_.window("ident-m1")->id, old_card);
  const auto old_closed = [&] {
    const auto calls = shell_.calls();
    return std::count(calls.begin(), calls.end(), "close_window_instance " + std::to_string(old_card)) == 1;
  };
  for (int i = 0; i < 12000 && !old_closed(); ++i) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(old_closed()) << "the old card's closer has run";
  EXPECT_TRUE(shell_.window("ident-m1"));
}

}  // namespace
}  // namespace vm::test
