// The real shell on a virtual display: a page in a real WebKit view talks to a handler through the
// bridge, and the handler answers at once, later from another thread, with an error, or not at all.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/gtk/gtk_shell.h"

namespace {

using nlohmann::json;

struct ProbeHandler : vm::ShellHandler {
  explicit ProbeHandler(vm::gtk::GtkShell& s) : shell(s) {}

  std::optional<std::string> on_ready() override {
    vm::WindowSpec spec;
    spec.label = "probe";
    spec.role = "probe";
    spec.url = "test/probe.html";
    spec.width = 400;
    spec.height = 300;
    created = shell.create_window(spec).has_value();
    duplicate_refused = !shell.create_window(spec).has_value();
    // A window whose page is not an app page is not made, and nothing of it stays behind.
    vm::WindowSpec outside = spec;
    outside.label = "outside";
    outside.url = "https://example.invalid/";
    outside_refused = !shell.create_window(outside).has_value() && !shell.window_exists("outside");
    labels_at_start = shell.window_labels();
    workers.emplace_back(
        [this] { shell.run_on_main_sync([this] { worker_ran_on_main = shell.is_main_thread(); }); });
    // A page that never reports must fail the test, not hang it.
    g_timeout_add_seconds(
        120,
        [](gpointer self) {
          static_cast<ProbeHandler*>(self)->shell.request_exit(9);
          return G_SOURCE_REMOVE;
        },
        this);
    return std::nullopt;
  }

  void on_command(vm::CommandCall call) override {
    labels.push_back(call.label);
    if (call.command == "echo") {
      call.respond(R"({"ok":)" + call.args.dump() + "}");
    } else if (call.command == "later") {
      workers.emplace_back([r = call.respond] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        r(R"({"ok":"late"})");
      });
    } else if (call.command == "fail") {
      call.respond(R"({"err":"boom"})");
    } else if (call.command == "silent") {
      // dropped unanswered
    } else if (call.command == "report") {
      report = call.args;
      call.respond(R"({"ok":null})");
      workers.emplace_back([this] {
        // Gives the page time to try to navigate away first.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (const auto& p : sent) shell.emit_to("probe", "ev", p.dump());
        shell.emit_to("probe", "other", "1");
      });
    } else if (call.command == "events") {
      events = call.args["got"];
      call.respond(R"({"ok":null})");
      shell.request_exit(0);
    } else {
      call.respond(R"({"err":"Command )" + call.command + R"( not found"})");
    }
  }

  bool on_exit_requested(std::optional<int> code) override {
    exit_requests.push_back(code);
    return true;
  }
  void on_exit() override { on_exit_calls++; }

  vm::gtk::GtkShell& shell;
  bool created = false, duplicate_refused = false, outside_refused = false;
  std::vector<std::string> labels_at_start;
  std::atomic<bool> worker_ran_on_main{false};
  std::vector<std::string> labels;
  json report;
  json events;
  std::vector<std::optional<int>> exit_requests;
  int on_exit_calls = 0;
  std::vector<std::jthread> workers;  // joined when the handler goes, before the shell
  const std::vector<json> sent = {
      json{{"a", "</script><script>alert(1)</script>"}},
      json("quote \" apostrophe ' line\u2028sep\u2029 ${x} `tick`"),
      json::array({1, 2.5, json{{"x", nullptr}}}),
  };
};

TEST(GtkShell, BridgeRoundTripsRepliesEventsAndLocks) {
  vm::gtk::GtkShell shell({"app.velmora.test.bridge", {"velmora-test"}});
  ProbeHandler h(shell);
  const auto code = shell.run_loop(h);
  h.workers.clear();  // joins them

  ASSERT_EQ(code, 0) << "the page never finished; report so far: " << h.report.dump();
  EXPECT_TRUE(h.created);
  EXPECT_TRUE(h.duplicate_refused);
  EXPECT_TRUE(h.outside_refused);
  EXPECT_EQ(h.labels_at_start, std::vector<std::string>{"probe"});
  EXPECT_TRUE(h.worker_ran_on_main);
  for (const auto& l : h.labels) EXPECT_EQ(l, "probe");

  const json& r = h.report;
  EXPECT_EQ(r["label"], "probe");
  EXPECT_EQ(r["frozen"], true);
  EXPECT_EQ(r["echo"]["ok"]["text"], "</script>\"'\u2028\\");
  EXPECT_EQ(r["later"]["ok"], "late");
  EXPECT_EQ(r["fail"]["err"], "boom");
  EXPECT_EQ(r["fail"]["type"], "string");
  EXPECT_TRUE(r["silent"].contains("err")) << r["silent"];
  EXPECT_TRUE(r["open_file"].contains("err")) << r["open_file"];

  // Arguments nest up to 512 levels; deeper messages are refused, however deep, and nothing breaks.
  EXPECT_EQ(r["nested_512"], 512) << r["nested_512"];
  EXPECT_EQ(r["nested_513"], json({{"err", "invalid message"}}));
  EXPECT_EQ(r["nested_100000"], json({{"err", "invalid message"}}));

  // The app scheme: exact files with their types, 404 for anything else.
  EXPECT_EQ(r["js"], "200 text/javascript");
  EXPECT_EQ(r["html"], "200 text/html");
  EXPECT_EQ(r["missing"].get<std::string>().substr(0, 3), "404");
  EXPECT_EQ(r["dir"].get<std::string>().substr(0, 3), "404");
  EXPECT_EQ(r["dotdot"].get<std::string>().substr(0, 3), "404");

  // No way out of the app: other schemes in frames, new windows, and no bridge in subframes.
  EXPECT_EQ(r["data_frame_loaded"], false);
  EXPECT_EQ(r["window_open"], true);
  EXPECT_EQ(r["subframe_bridge"], "undefined");
  EXPECT_FALSE(r.contains("unlistened_called"));

  // Events arrive intact, in order, as data, after the page tried to navigate away.
  ASSERT_EQ(h.events.size(), h.sent.size()) << h.events.dump();
  for (size_t i = 0; i < h.sent.size(); ++i) EXPECT_EQ(h.events[i], h.sent[i]) << i;

  EXPECT_EQ(h.on_exit_calls, 1);
  // After the loop: nothing runs on the main thread any more, and nothing hangs.
  bool ran = false;
  std::thread([&] { shell.run_on_main_sync([&] { ran = true; }); }).join();
  EXPECT_FALSE(ran);
}

// A window made hidden, then one made visible: the hidden one's page waits for the visible one's,
// and the events sent to it before it had a page reach it, in order, although it listens late.
struct WaitingHandler : vm::ShellHandler {
  explicit WaitingHandler(vm::gtk::GtkShell& s) : shell(s) {}

  static vm::WindowSpec spec(const std::string& label, bool visible) {
    vm::WindowSpec s;
    s.label = label;
    s.role = "probe";
    s.url = "test/waits.html";
    s.width = 300;
    s.height = 200;
    s.visible = visible;
    return s;
  }

  std::optional<std::string> on_ready() override {
    shell.create_window(spec("back", false));
    for (const char* p : {"1", "2", "3"}) shell.emit_to("back", "ev", p);
    shell.create_window(spec("front", true));
    g_timeout_add_seconds(
        120,
        [](gpointer self) {
          static_cast<WaitingHandler*>(self)->shell.request_exit(9);
          return G_SOURCE_REMOVE;
        },
        this);
    return std::nullopt;
  }

  void on_command(vm::CommandCall call) override {
    if (call.command == "hello") {
      hellos.push_back(call.label);
    } else if (call.command == "events" && call.label == "back") {
      events = call.args["got"];
      shell.request_exit(0);
    }
    call.respond(R"({"ok":null})");
  }

  vm::gtk::GtkShell& shell;
  std::vector<std::string> hellos;
  json events;
};

TEST(GtkShell, HiddenWindowsPageWaitsForShownOnesAndGetsEarlierEvents) {
  vm::gtk::GtkShell shell({"app.velmora.test.waits", {"velmora-test"}});
  WaitingHandler h(shell);
  ASSERT_EQ(shell.run_loop(h), 0) << "pages said hello from " << json(h.hellos).dump();
  EXPECT_EQ(h.hellos, (std::vector<std::string>{"front", "back"}));
  EXPECT_EQ(h.events, json::array({1, 2, 3}));
}

struct RefusingHandler : vm::ShellHandler {
  explicit RefusingHandler(vm::gtk::GtkShell& s) : shell(s) {}
  std::optional<std::string> on_ready() override {
    shell.request_exit(std::nullopt);  // refused below
    shell.request_exit(4);
    return std::nullopt;
  }
  bool on_exit_requested(std::optional<int> code) override {
    seen.push_back(code);
    return code.has_value();
  }
  vm::gtk::GtkShell& shell;
  std::vector<std::optional<int>> seen;
};

TEST(GtkShell, ExitWithoutCodeCanBeRefusedAndCodeIsReturned) {
  vm::gtk::GtkShell shell({"app.velmora.test.exit", {"velmora-test"}});
  RefusingHandler h(shell);
  EXPECT_EQ(shell.run_loop(h), 4);
  ASSERT_EQ(h.seen.size(), 2u);
  EXPECT_FALSE(h.seen[0].has_value());
  EXPECT_EQ(h.seen[1], 4);
}

struct FailingHandler : vm::ShellHandler {
  std::optional<std::string> on_ready() override { return std::string("tray missing"); }
};

TEST(GtkShell, FailedSetUpEndsTheLoopWithoutCode) {
  vm::gtk::GtkShell shell({"app.velmora.test.fail", {"velmora-test"}});
  FailingHandler h;
  EXPECT_EQ(shell.run_loop(h), std::nullopt);
}

}  // namespace
