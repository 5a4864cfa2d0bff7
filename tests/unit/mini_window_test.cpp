/*
 * Checks the mini window at two levels. The MiniPlacement tests call the position, size and
 * truncation functions directly with hand-built input. The MiniWindow tests change settings or
 * runtime state, run sync_mini_window and read back the window held by the test shell, so a
 * changed setting needs another sync before it is looked for. The move and resize handlers work
 * the other way, from window events into the stored settings. Positions are in physical pixels,
 * sizes in logical ones.
 */
#include "windows/mini_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/monitors.h"
#include "core_fixture.h"

namespace vm::test {
namespace {

// Either coordinate may be left empty, which lets the table store half a place.
Mini stored(std::optional<std::int32_t> x, std::optional<std::int32_t> y) {
  Mini m;
  m.x = x;
  m.y = y;
  return m;
}

// The default corner leaves 32 logical pixels at the right and 80 at the bottom. At scale 1 that
// is 1920 - 32 - 340 = 1548 and 1080 - 80 - 130 = 870. At scale 2 margins and size both double:
// 2880 - 64 - 680 = 2136 and 1800 - 160 - 260 = 1380.
TEST(MiniPlacement, Table) {
  const auto fhd = make_monitor_list({monitor("A", 0, 0, 1920, 1080, 1, true)});
  const auto retina = make_monitor_list({monitor("R", 0, 0, 1440, 900, 2.0, true)});  // 2880x1800 physical
  // The left monitor spans x from -1920 up to but not including 0, so a stored x of -100 is a
  // valid place and a negative coordinate must not be taken for an unset one.
  const auto two =
      make_monitor_list({monitor("L", -1920, 0, 1920, 1080), monitor("P", 0, 0, 1920, 1080, 1, true)});
  // Listed right to left on purpose: the list is sorted by x, so the fallback monitor is A at 0
  // and not B, which was given first.
  const auto no_primary =
      make_monitor_list({monitor("B", 1920, 0, 1920, 1080), monitor("A", 0, 0, 1000, 800)});
  struct Case {
    const char* what;
    Mini mini;
    std::vector<MonitorInfo> monitors;
    std::pair<std::int32_t, std::int32_t> want;
  } cases[] = {
      {"first use, 1920x1080", Mini{}, fhd, {1548, 870}},
      {"first use, scale 2", Mini{}, retina, {2136, 1380}},
      {"stored place on a monitor", stored(-100, 50), two, {-100, 50}},
      {"stored place off every monitor", stored(5000, 50), two, {1548, 870}},
      {"right edge is outside", stored(1920, 10), fhd, {1548, 870}},
      {"bottom edge is outside", stored(10, 1080), fhd, {1548, 870}},
      {"x without y", stored(10, std::nullopt), fhd, {1548, 870}},
      {"no primary: first monitor", Mini{}, no_primary, {1000 - 32 - 340, 800 - 130 - 80}},
      {"no monitors", Mini{}, {}, {100, 100}},
  };
  for (const auto& c : cases) EXPECT_EQ(mini_position(c.mini, 340, 130, c.monitors), c.want) << c.what;
}

// Width and height fall back separately, 340 for a missing width and 130 for a missing height.
// With a null second argument there is nothing to clamp to.
TEST(MiniPlacement, SizeFallsBackPerMember) {
  Mini m;
  EXPECT_EQ(mini_size(m, nullptr), std::make_pair(340u, 130u));
  m.w = 500;
  EXPECT_EQ(mini_size(m, nullptr), std::make_pair(500u, 130u));
  m.h = 90;
  EXPECT_EQ(mini_size(m, nullptr), std::make_pair(500u, 90u));
}

// Conversion drops the fraction toward zero, turns NaN into 0 and stops at the ends of the target
// type. A plain cast of an out-of-range double is undefined behaviour in C++, so these results
// cannot be left to one.
TEST(MiniPlacement, Truncation) {
  EXPECT_EQ(trunc_i32(-2.9), -2);
  EXPECT_EQ(trunc_i32(std::nan("")), 0);
  EXPECT_EQ(trunc_i32(1e12), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(trunc_i32(-1e12), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(trunc_u32(-5), 0u);
  EXPECT_EQ(trunc_u32(339.99), 339u);
  EXPECT_EQ(trunc_u32(1e12), 4294967295u);
}

// Starts each test with one primary 1920x1080 monitor and the mini window switched on, but not yet
// created: the first sync does that. The expected corner of 1548, 870 depends on this monitor.
class MiniWindow : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    shell_.set_monitors({monitor("A", 0, 0, 1920, 1080, 1, true)});
    app().settings.with([](Settings& s) { s.mini.on = true; });
  }
};

TEST_F(MiniWindow, CreatedTransparentOnTopAtTheDefaultCorner) {
  sync_mini_window(app(), loop_, windows_, monitors_, desktop_);
  const auto w = *shell_.window("mini");
  EXPECT_EQ(w.url, "face.html?role=mini&lang=en&h24=1&sec=1&date=1&face=flip&transparent=1");
  EXPECT_EQ(w.spec.title, "Velmora mini");
  EXPECT_TRUE(w.spec.transparent);
  EXPECT_TRUE(w.on_top);
  EXPECT_FALSE(w.spec.decorated);
  EXPECT_TRUE(w.spec.resizable);
  EXPECT_FALSE(w.spec.focused);
  EXPECT_EQ(*w.spec.min_width, 160);
  EXPECT_EQ(*w.spec.min_height, 60);
  EXPECT_DOUBLE_EQ(w.spec.width, 340);
  EXPECT_EQ(std::make_pair(w.x, w.y), std::make_pair(1548, 870));
  EXPECT_TRUE(w.visible);
  EXPECT_FALSE(w.ignore_mouse);
  // The recorded address has to match the one the window was really given.
  EXPECT_EQ(rt().window_urls.at("mini"), w.url);
}

TEST_F(MiniWindow, RemembersPlaceAndSizeAcrossOffAndOn) {
  sync_mini_window(app(), loop_, windows_, monitors_, desktop_);
  const std::int64_t changed = live().changed;
  // The move has to reach the settings, because the window is closed next and its replacement can
  // take 200, 300 only from there.
  on_mini_moved(app(), 200, 300);
  shell_.clear_calls();
  app().settings.with([](Settings& s) { s.mini.on = false; });
  // Switching off closes the window and also drops its recorded address.
  sync_mini_window(app(), loop_, windows_, monitors_, desktop_);
  EXPECT_FALSE(shell_.window("mini"));
  EXPECT_EQ(rt().window_urls.count("mini"), 0u);

  app().settings.with([](Settings& s) { s.mini.on = true; });
  sync_mini_window(app(), loop_, windows_, monitors_, desktop_);
  const auto w = *shell_.window("mini");
  EXPECT_EQ(std::make_pair(w.x, w.y), std::make_pair(200, 300));
  EXPECT_EQ(live().changed, changed) << "a move does not stamp the settings";
}

// A stored size never makes the window larger than the monitor it lands on, in logical pixels.
TEST_F(MiniWindow, StoredSizeIsClampedToTheMonitorItLandsOn) {
  struct Case {
    const char* what;
    std::vector<ShellMonitor> monitors;
    Mini mini;
    double w, h;
    std::pair<std::int32_t, std::int32_t> at;
  };
  // Larger than every monitor below. On 1280x800 the size becomes the whole monitor, and the
  // default corner, 1280 - 32 - 1280 = -32, is held at the monitor's edge, 0.
  Mini huge;
  huge.w = 3000;
  huge.h = 2000;
  // The largest 32-bit value on a scale 2 monitor: doubling it in 32 bits would wrap, yet the
  // result must still be 1440x900.
  Mini max = huge;
  max.w = 4294967295u;
  max.h = 4294967295u;
  // x = 1300 lies on the second monitor, which spans 1280 to 2304, so the limit is its 1024x768
  // and not the primary's 1280x800.
  Mini on_second = huge;
  on_second.x = 1300;
  on_second.y = 10;
  Mini fits = huge;
  fits.w = 400;
  fits.h = 200;
  const std::vector<Case> cases = {
      {"1280x800", {monitor("A", 0, 0, 1280, 800, 1, true)}, huge, 1280, 800, {0, 0}},
      {"largest number, scale 2", {monitor("R", 0, 0, 1440, 900, 2.0, true)}, max, 1440, 900, {0, 0}},
      {"the monitor of the stored place",
       {monitor("P", 0, 0, 1280, 800, 1, true), monitor("S", 1280, 0, 1024, 768)},
       on_second,
       1024,
       768,
       {1300, 10}},
      {"a size that fits",
       {monitor("A", 0, 0, 1280, 800, 1, true)},
       fits,
       400,
       200,
       {1280 - 32 - 400, 800 - 80 - 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shell_.set_monitors(c.monitors);
    // Assigning the whole Mini also replaces the switch set by the fixture, so it is turned on
    // again afterwards.
    app().settings.with([&](Settings& s) {
      s.mini = c.mini;
      s.mini.on = true;
    });
    sync_mini_window(app(), loop_, windows_, monitors_, desktop_);
    const auto w = *shell_.window("mini");
    EXPECT_DOUBLE_EQ(w.spec.width, c.w);
    EXPECT_DOUBLE_EQ(w.spec.height, c.h);
    EXPECT_EQ(std::make_pair(w.x, w.y), c.at);
    // Window and recorded address go together, so that the next case starts from a fresh creation.
    shell_.close_window("mini");
    app().rt.with([](RtState& rt) { rt.window_urls.clear(); });
  }
}

TEST_F(MiniWindow, ResizeStoresLogicalSize) {
  sync_mini_window(app(), loop_, windows_, monitors_, desktop_);
  // At scale 2 the reported 680x260 physical pixels are stored as 340x130.
  shell_.set_window_scale("mini", 2.0);
  on_mini_resized(app(), windows_, 680, 260);
  EXPECT_EQ(live().mini.w, 340u);
  EXPECT_EQ(live().mini.h, 130u);
  shell_.fail("scale_factor");  // a failed query counts as 1.0
  on_mini_resized(app(), windows_, 501, 201);
  EXPECT_EQ(live().mini.w, 501u);
  EXPECT_EQ(live().mini.h, 201u);
  shell_.clear_failures();
  shell_.close_window("mini");
  on_mini_resized(app(), windows_, 680, 260);
  EXPECT_EQ(live().mini.w, 501u) << "without the window nothing is stored";
  EXPECT_EQ(live().changed, 0) << "a resize does not stamp the settings";
}

TEST_F(MiniWindow, ChangedLookReloadsWithoutMovingAndClickThroughFollows) {
  sync_mini_window(app(), loop_, windows_, monitors_, desktop_);
  // Kept from before the second sync: an equal id afterwards shows that the window was reloaded,
  // not closed and created again.
  const auto id = shell_.window("mini")->id;
  app().settings.with([](Settings& s) {
    s.mini.same = false;
    s.mini.look.face = "lcd";
    s.mini.click_through = true;
  });
  // Drops the calls made during creation, so the loop at the end sees only those of the second
  // sync.
  shell_.clear_calls();
  sync_mini_window(app(), loop_, windows_, monitors_, desktop_);
  const auto w = *shell_.window("mini");
  EXPECT_EQ(w.id, id);
  EXPECT_NE(w.url.find("face=lcd"), std::string::npos);
  EXPECT_TRUE(w.ignore_mouse);
  for (const auto& c : shell_.calls()) EXPECT_EQ(c.rfind("set_position", 0), std::string::npos) << c;
}

TEST_F(MiniWindow, HiddenOverAFullScreenAppOnItsMonitor) {
  sync_mini_window(app(), loop_, windows_, monitors_, desktop_);
  // fs holds monitor keys, and the window's default corner is on A. Hiding keeps the window in
  // existence, and clearing the set shows it again.
  app().rt.with([](RtState& rt) { rt.fs = {"A"}; });
  sync_mini_window(app(), loop_, windows_, monitors_, desktop_);
  EXPECT_FALSE(shell_.window("mini")->visible);
  app().rt.with([](RtState& rt) { rt.fs.clear(); });
  sync_mini_window(app(), loop_, windows_, monitors_, desktop_);
  EXPECT_TRUE(shell_.window("mini")->visible);
}

// An address may be recorded only for a window that exists, so a failed creation must leave both
// absent.
TEST_F(MiniWindow, FailedCreationRecordsNothing) {
  shell_.fail("create_window");
  sync_mini_window(app(), loop_, windows_, monitors_, desktop_);
  EXPECT_FALSE(shell_.window("mini"));
  EXPECT_EQ(rt().window_urls.count("mini"), 0u);
}

}  // namespace
}  // namespace vm::test
