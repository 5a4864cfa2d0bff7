/*
 * Checks the exact JSON that pages receive: one state event sent to every window and a face event
 * made for each clock window. The tests fill settings and run state, call emit_state or emit_face,
 * and compare what the fake shell stored. Payloads are compared as whole strings where key order
 * matters and parsed where single fields do.
 */
#include "core/events.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/json_emit.h"
#include "core_fixture.h"

namespace vm::test {
namespace {

using Events = CoreTest;

TEST_F(Events, StatePayloadWireForm) {
  emit_state(app(), to_);
  ASSERT_FALSE(desk_payloads().empty());
  EXPECT_EQ(
      desk_payloads()[0],
      R"({"clocks":true,"fs":[],"off":false,"ringing":null,"saver":false,"t":"state","timer":null,"update":null})");

  // The values differ so that each can be traced to its key: round 2, end 1000, ring id 42, since
  // 7. The quotes in the label must come out escaped, and fs must come out sorted although it is
  // given as B, A.
  app().rt.with([](RtState& rt) {
    rt.timer = RunningTimer{"pomo", "break", 2, 1000, 300000, 300000, true};
    rt.ringing = Ring{"alarm", "Wake \"up\"", 42, 7};
    rt.update = "1.2.0";
    rt.fs = {"B", "A"};
  });
  // Without this, index 0 would still be the first state event.
  shell_.clear_events();
  emit_state(app(), to_);
  EXPECT_EQ(
      desk_payloads()[0],
      R"({"clocks":true,"fs":["A","B"],"off":false,"ringing":{"id":42,"kind":"alarm","label":"Wake \"up\"","since":7},)"
      R"("saver":false,"t":"state","timer":{"end":1000,"kind":"pomo","left":300000,"paused":true,"phase":"break","round":2,"total":300000},)"
      R"("update":"1.2.0"})");
}

TEST_F(Events, FacePayloadPerWindow) {
  shell_.set_monitors({monitor("A", 0, 0, 10, 10), monitor("B", 10, 0, 10, 10)});
  // The number in a label picks the monitor: clock-m0 and saver-m0 sit on A, the dimmed one, and
  // clock-m1 and ident-m1 on B.
  for (const char* l : {"main", "mini", "clock-m0", "clock-m1", "saver-m0", "ident-m1"}) {
    WindowSpec s;
    s.label = l;
    shell_.create_window(s);
  }
  app().rt.with([](RtState& rt) {
    rt.off = true;
    rt.fs = {"A"};
  });
  app().settings.with([](Settings& s) {
    s.fullscreen.action = "dim";
    // JSON has no NaN, so the opacity must be written as null, checked below.
    s.mini.opacity = std::nan("");
  });
  emit_face(app(), to_);
  std::map<std::string, nlohmann::json> got;
  for (const auto& e : shell_.events()) {
    EXPECT_EQ(e.name, "face");
    got[e.target] = nlohmann::json::parse(e.payload);
  }
  // These counts come before the lookups because indexing a map adds missing keys.
  EXPECT_EQ(got.count("main"), 0u);
  EXPECT_EQ(got.size(), 5u);
  EXPECT_EQ(got["clock-m0"]["dim"], true);
  EXPECT_EQ(got["clock-m1"]["dim"], false);
  EXPECT_EQ(got["clock-m0"]["off"], true);
  EXPECT_EQ(got["saver-m0"]["off"], false) << "the screen saver shows during the night";
  EXPECT_EQ(got["saver-m0"]["dim"], true);
  EXPECT_EQ(got["mini"]["showWidgets"], false);
  EXPECT_EQ(got["mini"]["role"], "mini");
  EXPECT_EQ(got["ident-m1"]["role"], "ident");
  EXPECT_EQ(got["ident-m1"]["showWidgets"], true);
  EXPECT_TRUE(got["clock-m0"]["opacity"].is_null());

  // Wire order, and the widgets object as the settings writer makes it.
  app().settings.with([](Settings& s) {
    s.mini.opacity = 0.35;
    // With scope "all" the mini window shows widgets too; above, under the default scope, it did
    // not.
    s.widgets.scope = "all";
  });
  shell_.clear_events();
  emit_face(app(), to_);
  for (const auto& e : shell_.events()) {
    if (e.target != "mini") continue;
    EXPECT_EQ(
        e.payload,
        R"({"dim":false,"off":true,"opacity":0.35,"role":"mini","showWidgets":true,"widgets":{"battery":true,)"
        R"("corner":"bl","cpu":true,"media":false,"mem":true,"net":true,"scope":"all","sys":false,"temp":false}})");
  }
}

TEST_F(Events, OneWindowsFailureDoesNotStopTheOthers) {
  for (const char* l : {"clock-m0", "clock-m1"}) {
    WindowSpec s;
    s.label = l;
    shell_.create_window(s);
  }
  // The key includes the event name, since the fake records emit_to as label plus event.
  shell_.fail("emit_to clock-m0 face");
  emit_face(app(), to_);
  // A failed emit stores no event, so the one left belongs to the window after it.
  ASSERT_EQ(shell_.events().size(), 1u);
  EXPECT_EQ(shell_.events()[0].target, "clock-m1");
}

}  // namespace
}  // namespace vm::test
