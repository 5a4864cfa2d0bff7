/*
 * Checks how the shell's monitor records become the sorted, named list used elsewhere, and how a
 * window label leads back to a monitor. Sorting comes first: the m0, m1 labels and the #2 suffixes
 * both follow the sorted order, not the order in which the shell reports monitors.
 */
#include "core/monitors.h"

#include <gtest/gtest.h>

#include "base/json_emit.h"
#include "core_fixture.h"

namespace vm::test {
namespace {

// Joins label and key into one string, such as "m1=A#2", so that one comparison covers order,
// numbering and naming.
std::vector<std::string> keys(const std::vector<MonitorInfo>& ms) {
  std::vector<std::string> out;
  for (const auto& m : ms) out.push_back(m.label + "=" + m.key);
  return out;
}

// A key is the cleaned name, or the size when the name is missing or blank, plus a suffix for a
// repeated name. Only equal names are counted, so A, A and A#2 give the keys A, A#2 and A#2: keys
// are not guaranteed to be unique.
TEST(Monitors, NamingAndSort) {
  struct Case {
    const char* what;
    std::vector<ShellMonitor> in;
    std::vector<std::string> want;
  } cases[] = {
      {"same model side by side",
       {monitor("Monitor #7", 2560, 0, 2560, 1440), monitor("Monitor #7", 0, 0, 2560, 1440)},
       {"m0=Monitor #7", "m1=Monitor #7#2"}},
      {"no name or blank name",
       {monitor(std::nullopt, 0, 0, 1920, 1080), monitor("  \t", 1920, 0, 1920, 1080)},
       {"m0=1920x1080", "m1=1920x1080#2"}},
      {"prefix removed repeatedly", {monitor("\\\\.\\\\\\.\\DISPLAY1", 0, 0, 800, 600)}, {"m0=DISPLAY1"}},
      {"suffix counts names, not keys",
       {monitor("A", 0, 0, 9, 9), monitor("A", 10, 0, 9, 9), monitor("A#2", 20, 0, 9, 9)},
       {"m0=A", "m1=A#2", "m2=A#2"}},
      {"left of primary comes first",
       {monitor("P", 0, 0, 10, 10, 1, true), monitor("L", -1920, 0, 10, 10)},
       {"m0=L", "m1=P"}},
      {"sorted by x then y, stable",
       {monitor("B", 0, 500, 9, 9), monitor("A", 0, -500, 9, 9), monitor("C", 0, 500, 9, 9)},
       {"m0=A", "m1=B", "m2=C"}},
      {"trimmed", {monitor("  HDMI-1 \n", 0, 0, 9, 9)}, {"m0=HDMI-1"}},
      {"no-break spaces trimmed too", {monitor("\u00A0DP-2\u3000", 0, 0, 9, 9)}, {"m0=DP-2"}},
  };
  for (const auto& c : cases) EXPECT_EQ(keys(make_monitor_list(c.in)), c.want) << c.what;
}

TEST(Monitors, PhysicalGeometryAndPrimary) {
  // Logical 1280x720 at (1280, 0) with scale 2 is physical 2560x1440 at (2560, 0).
  auto ms =
      make_monitor_list({monitor("HiDPI", 1280, 0, 1280, 720, 2.0), monitor("Main", 0, 0, 1280, 720, 1, true),
                         monitor("Mirror", 0, 0, 1280, 720)});
  // Stops the test here on a wrong count, since the indexing below would read past the end.
  ASSERT_EQ(ms.size(), 3u);
  // Main and Mirror share the position 0, 0, so only the stable sort keeps Main first, as it was
  // given.
  EXPECT_EQ(ms[0].name, "Main");
  EXPECT_TRUE(ms[0].primary);
  EXPECT_TRUE(ms[1].primary) << "a mirror at the primary's position is primary too";
  EXPECT_EQ(ms[2].x, 2560);
  EXPECT_EQ(ms[2].w, 2560u);
  EXPECT_EQ(ms[2].h, 1440u);
  EXPECT_DOUBLE_EQ(ms[2].scale, 2.0);
  EXPECT_FALSE(ms[2].primary);
  // Without a primary no record is marked.
  for (const auto& m : make_monitor_list({monitor("A", 0, 0, 9, 9), monitor("B", 9, 0, 9, 9)}))
    EXPECT_FALSE(m.primary);
}

// The name passes through unchanged into key and JSON. Only the quotes gain a backslash, as JSON
// requires; the angle brackets stay as they are.
TEST(Monitors, MarkupInANameStaysText) {
  const auto ms = make_monitor_list({monitor("<b>\"x\"</b>", 0, 0, 9, 9)});
  EXPECT_EQ(
      json_text(monitor_to_value(ms[0])),
      R"({"h":9,"key":"<b>\"x\"</b>","label":"m0","name":"<b>\"x\"</b>","primary":false,"scale":1.0,"w":9,"x":0,"y":0})");
}

// The number after "-m" is an index into the sorted list, so B, reported first but at x = 1920, is
// m1. An index past the end, or a label without that ending, gives no monitor.
TEST_F(CoreTest, MonitorOfLabel) {
  shell_.set_monitors({monitor("B", 1920, 0, 1920, 1080), monitor("A", 0, 0, 1920, 1080)});
  EXPECT_EQ(monitor_of_label(monitors_, "clock-m1"), "B");
  EXPECT_EQ(monitor_of_label(monitors_, "ident-m0"), "A");
  EXPECT_EQ(monitor_of_label(monitors_, "wall-m2"), std::nullopt);
  EXPECT_EQ(monitor_of_label(monitors_, "mini"), std::nullopt);
  EXPECT_EQ(monitor_of_label(monitors_, "main"), std::nullopt);
  // A failed query counts as an empty list, so even index 0 finds nothing.
  shell_.fail("monitors");
  EXPECT_EQ(monitor_of_label(monitors_, "clock-m0"), std::nullopt);
  EXPECT_TRUE(list_monitors(monitors_).empty());
}

}  // namespace
}  // namespace vm::test
