/*
 * Sends commands the way a page does and compares the JSON replies, mostly as exact text, since
 * that text is what the page receives. A reply holds either "ok" with a value or "err" with a
 * message. Core commands answer before invoke_handler returns, so call() can read the reply at
 * once. Task commands work on another thread and answer through work posted to the main thread,
 * which the tests play with run_posted(), directly or inside call_task(). Some tests put their own
 * handlers into app().commands to watch this path.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/json_emit.h"
#include "core_fixture.h"
#include "settings/settings_write.h"

namespace vm::test {
namespace {

using Commands = CoreTest;

// The widgets part of a reply under default settings. Keys are in alphabetical order because
// nlohmann::json sorts object keys, so this text must be kept sorted too.
constexpr const char* kWidgets =
    R"({"battery":true,"corner":"bl","cpu":true,"media":false,"mem":true,"net":true,"scope":"clock","sys":false,"temp":false})";

TEST_F(Commands, GoldenAnswersAndErrorTexts) {
  // Command names match exactly, and the message repeats the name as sent, trailing space
  // included. An array has no keys, so ["name"] counts as a missing name. For `min`, 2.5 and "5"
  // have the wrong type, while -1 and 4294967296, one above the largest u32, have the right type
  // but a value out of range. An unknown action name is no error: "Open" answers null.
  struct Case {
    std::string cmd, args, want;
  } cases[] = {
      {"Act", R"({"name":"open"})", R"({"err":"Command Act not found"})"},
      {"get_all ", "{}", R"({"err":"Command get_all  not found"})"},
      {"sync_push", "{}", R"({"err":"Command sync_push not found"})"},
      {"a\"b", "{}", R"({"err":"Command a\"b not found"})"},
      {"act", "{}",
       R"({"err":"invalid args `name` for command `act`: command act missing required key name"})"},
      {"act", R"(["name"])",
       R"({"err":"invalid args `name` for command `act`: command act missing required key name"})"},
      {"act", R"({"name":5})",
       R"({"err":"invalid args `name` for command `act`: invalid type: integer `5`, expected a string"})"},
      {"act", R"({"name":"timer","min":2.5})",
       R"({"err":"invalid args `min` for command `act`: invalid type: floating point `2.5`, expected u32"})"},
      {"act", R"({"name":"timer","min":-1})",
       R"({"err":"invalid args `min` for command `act`: invalid value: integer `-1`, expected u32"})"},
      {"act", R"({"name":"timer","min":4294967296})",
       R"({"err":"invalid args `min` for command `act`: invalid value: integer `4294967296`, expected u32"})"},
      {"act", R"({"name":"timer","min":"5"})",
       R"({"err":"invalid args `min` for command `act`: invalid type: string \"5\", expected u32"})"},
      {"act", R"({"name":"Open"})", R"({"ok":null})"},
      {"set_settings", "{}",
       R"({"err":"invalid args `settings` for command `set_settings`: command set_settings missing required key settings"})"},
      {"face_path", R"({"role":"clock"})",
       R"({"err":"invalid args `look` for command `face_path`: command face_path missing required key look"})"},
      {"face_path", R"({"look":{}})",
       R"({"err":"invalid args `role` for command `face_path`: command face_path missing required key role"})"},
      {"face_path", R"({"look":{"face":"analog","tz":"Asia/Seoul"},"role":"clock"})",
       R"({"ok":"face.html?role=clock&lang=en&h24=1&sec=1&date=1&face=analog&tz=Asia%2FSeoul&embed=1"})"},
      {"face_path", R"({"look":{},"role":"mini"})",
       R"({"ok":"face.html?role=mini&lang=en&h24=1&sec=1&date=1&face=flip&transparent=1"})"},
      {"identify", "{}", R"({"ok":null})"},
  };
  for (const auto& c : cases) EXPECT_EQ(call(c.cmd, c.args), c.want) << c.cmd << " " << c.args;
  // Several rejected calls above name the "timer" action with a bad `min`, so a timer here would
  // mean the action ran before all arguments were checked.
  EXPECT_FALSE(rt().timer) << "a rejected call runs nothing";
}

TEST_F(Commands, BadSettingsChangeNothing) {
  const Settings before = live();
  const std::string reply = call("set_settings", R"({"settings":5})");
  // Only the start is compared, because the rest is the detail of what was wrong with the value.
  EXPECT_EQ(reply.rfind(R"({"err":"invalid args `settings` for command `set_settings`: )", 0), 0u) << reply;
  // One wrong member deep inside is enough to refuse the whole document, so no part of it may
  // reach the live settings.
  const std::string reply2 = call("set_settings", R"({"settings":{"general":{"notify":"yes"}}})");
  EXPECT_EQ(reply2.rfind(R"({"err":"invalid args `settings` for command `set_settings`: )", 0), 0u) << reply2;
  EXPECT_EQ(live(), before);
  EXPECT_EQ(file(), "") << "nothing written";
}

TEST_F(Commands, ActMinutes) {
  // Seven differs from each `min` passed below, so a length of 7 minutes can only come from the
  // settings.
  app().settings.with([](Settings& s) { s.timers.timer_min = 7; });
  // Zero is a given value and is raised to one minute. Null counts as not given and falls back to
  // the setting, 7 * 60'000 = 420'000 ms.
  EXPECT_EQ(call("act", R"({"name":"timer","min":0})"), R"({"ok":null})");
  EXPECT_EQ(rt().timer->total, 60'000);
  EXPECT_EQ(call("act", R"({"name":"timer","min":null})"), R"({"ok":null})");
  EXPECT_EQ(rt().timer->total, 7 * 60'000);
  EXPECT_EQ(call("act", R"({"name":"pomo","min":3})"), R"({"ok":null})");
  EXPECT_EQ(rt().timer->kind, "pomo");
  EXPECT_EQ(rt().timer->total, 3 * 60'000);
  EXPECT_EQ(call("act", R"({"name":"stop","min":5})"), R"({"ok":null})");
  EXPECT_FALSE(rt().timer) << "min is ignored and stop runs";
}

TEST_F(Commands, GetAllWireText) {
  shell_.set_monitors({monitor("HDMI-1", 0, 0, 1920, 1080, 1, true)});
  shell_.set_autostart_state(true);
  app().account.with([](Account& a) {
    a.email = "me@example.com";
    a.nick = "zed";
  });
  // Taken from the live settings so that a changed default does not break this test. What it
  // checks is the place and form of the text in the reply.
  const std::string settings = json_text(settings_to_value(live()));
  const std::string mon =
      R"({"h":1080,"key":"HDMI-1","label":"m0","name":"HDMI-1","primary":true,"scale":1.0,"w":1920,"x":0,"y":0})";
  const std::string rt_text =
      R"({"clocks":true,"fs":[],"off":false,"ringing":null,"saver":false,"timer":null,"update":null})";
  // Signed out: the stored e-mail is not shown.
  EXPECT_EQ(call("get_all"),
            R"({"ok":{"account":{"email":null,"nick":"zed"},"autostart":true,"lang":"en","monitors":[)" +
                mon + R"(],"os":"linux","rt":)" + rt_text + R"(,"settings":)" + settings +
                R"(,"version":"0.1.0"}})");
  // A token is what makes the account signed in, and only then does the e-mail appear.
  app().account.with([](Account& a) { a.token = "secret"; });
  // The login item was on a moment ago, but a query that fails is reported as false and does not
  // fail the whole command.
  shell_.fail("autostart_enabled");
  const std::string reply = call("get_all");
  EXPECT_NE(reply.find(R"("account":{"email":"me@example.com","nick":"zed"},"autostart":false,)"),
            std::string::npos)
      << reply;
  EXPECT_EQ(reply.find("secret"), std::string::npos) << "the token never reaches a page";
}

TEST_F(Commands, FaceHelloWireText) {
  shell_.set_monitors({monitor("A", 0, 0, 10, 10)});
  app().rt.with([](RtState& rt) { rt.off = true; });
  // `off` is true in the state, yet the saver is told false. The clock window further down, asked
  // under the same state, is told true.
  EXPECT_EQ(
      call("face_hello", "{}", "saver-m0"),
      std::string(
          R"({"ok":{"dim":false,"lang":"en","off":false,"opacity":1.0,"role":"saver","showWidgets":true,"timer":null,"widgets":)") +
          kWidgets + "}}");

  app().settings.with([](Settings& s) {
    s.general.lang = "ko";
    s.fullscreen.action = "dim";
  });
  // Dimming needs both parts: the action set to "dim" and the window's own monitor in `fs`. Window
  // "clock-m0" belongs to the first monitor, whose key is "A".
  app().rt.with([](RtState& rt) {
    rt.fs = {"A"};
    rt.timer = RunningTimer{"timer", "work", 1, 5, 6, 7, false};
  });
  const auto v = nlohmann::json::parse(call("face_hello", "{}", "clock-m0"))["ok"];
  EXPECT_EQ(v["dim"], true);
  EXPECT_EQ(v["off"], true);
  EXPECT_EQ(v["lang"], "ko");
  EXPECT_EQ(v["timer"]["total"], 7);
  // There is one monitor, so index 5 leads nowhere. The window still gets a full answer, just not
  // dimmed.
  const auto gone = nlohmann::json::parse(call("face_hello", "{}", "clock-m5"))["ok"];
  EXPECT_EQ(gone["dim"], false) << "a window whose monitor is gone is not dimmed";
  const auto mini = nlohmann::json::parse(call("face_hello", "{}", "mini"))["ok"];
  EXPECT_EQ(mini["showWidgets"], false);
  EXPECT_EQ(mini["role"], "mini");
}

TEST_F(Commands, TaskCommandsAreHandedOver) {
  std::string got;
  Responder later;
  // The responder is copied out because the handler returns without answering. The copy can still
  // be called afterwards, and `reply` is alive until then.
  app().commands["sync_pull"] = [&](App&, CommandCall c) {
    got = c.label + " " + c.args.dump();
    later = c.respond;
  };
  std::string reply = "<none>";
  invoke_handler(app(),
                 CommandCall{"main", "sync_pull", {{"a", 1}}, [&](std::string r) { reply = std::move(r); }});
  EXPECT_EQ(got, R"(main {"a":1})");
  EXPECT_EQ(reply, "<none>") << "answered later by the task";
  later(reply_ok(true));
  EXPECT_EQ(reply, R"({"ok":true})");
}

TEST_F(Commands, TaskWorkRunsOnAWorkerAndAnswersOnTheMainThreadWhateverItThrows) {
  // Work may throw anything, and an exception that left its thread would end the process. A
  // std::exception adds its text to the error, while any other value, such as the thrown 5, leaves
  // only "task failed".
  struct Case {
    const char* name;
    std::function<std::string()> work;
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"answer", [] { return reply_ok(1); }, R"({"ok":1})"},
      {"exception", []() -> std::string { throw std::runtime_error("boom"); },
       R"({"err":"task failed: boom"})"},
      {"anything thrown", []() -> std::string { throw 5; }, R"({"err":"task failed"})"},
  };
  const auto caller = std::this_thread::get_id();
  for (const auto& c : cases) {
    std::thread::id worker;
    // The handler refers to this pass's `worker` and `c`, so it is set again on each pass, and
    // call_task waits for the answer before they go.
    app().commands["t"] = [&](App& a, CommandCall call) {
      run_task(a, loop_, std::move(call), [&](const CommandCall&) {
        worker = std::this_thread::get_id();
        return c.work();
      });
    };
    EXPECT_EQ(call_task("t"), c.reply) << c.name;
    EXPECT_NE(worker, caller) << c.name;
  }
  // The answer waits for the main thread.
  std::atomic<bool> done{false};
  // Starts as a marker that no answer could equal, so the check after the stop can tell "not yet
  // answered" from any real reply.
  std::string reply = "<none>";
  app().commands["t"] = [&](App& a, CommandCall call) {
    run_task(a, loop_, std::move(call), [&](const CommandCall&) {
      done = true;
      return reply_ok(2);
    });
  };
  invoke_handler(app(), CommandCall{"main", "t", nlohmann::json::object(),
                                    [&](std::string r) { reply = std::move(r); }});
  // Stopping joins the worker, so its work is surely over when the checks run. It comes last
  // because no thread can be started afterwards.
  app().threads.stop();  // the task has run and posted its answer
  EXPECT_TRUE(done);
  EXPECT_EQ(reply, "<none>");
  // The posted answer is delivered only here, on the test's own thread, so the responder can write
  // `reply` without a lock.
  shell_.run_posted();
  EXPECT_EQ(reply, R"({"ok":2})");
}

}  // namespace
}  // namespace vm::test
