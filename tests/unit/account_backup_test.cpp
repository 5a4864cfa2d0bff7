// Backup push and pull, the tick's upload condition, and the user's designs.

#include "account_fixture.h"
#include "app/apply_settings.h"
#include "app/tick.h"
#include "settings/settings_write.h"

namespace vm::test {
namespace {

using json = nlohmann::json;

// Starts each test signed in and with an upload that succeeds, so a test scripts the download and
// whatever differs. Scripting the same method and path again replaces the earlier answer.
class BackupTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    sign_in();
    script("PUT /api/me/backup", {200, "{}"});
  }
  // Picks the uploads out of the requests the server took, in order, so back() is the latest one.
  // Calling back() needs at least one upload to have arrived.
  std::vector<HttpRequest> puts() {
    std::vector<HttpRequest> out;
    for (auto& q : requests())
      if (q.method == "PUT") out.push_back(q);
    return out;
  }
};

TEST_F(BackupTest, TheDownloadedDocumentIsRepairedAndEverythingElseKept) {
  struct Row {
    std::string download;
    json want;  // the upload without storage["velmora-desktop"]
  };
  const std::string records = R"([{"id":1,"foo":2,"design":{"z":[1,2.5,"\u00e9"],"a":null}}])";
  // A download that is no object starts a new document. In an object, designs and storage of the
  // wrong kind become empty and a missing format or version is filled in, but present ones stay,
  // even "x" and 3, as do unknown members such as extra.
  const std::vector<Row> rows = {
      {"null",
       {{"designs", json::array()}, {"format", "velmora"}, {"storage", json::object()}, {"version", 1}}},
      {"",  // an empty answer: no backup yet
       {{"designs", json::array()}, {"format", "velmora"}, {"storage", json::object()}, {"version", 1}}},
      {"[1]",
       {{"designs", json::array()}, {"format", "velmora"}, {"storage", json::object()}, {"version", 1}}},
      {"{}",
       {{"designs", json::array()}, {"format", "velmora"}, {"storage", json::object()}, {"version", 1}}},
      {R"({"format":"x","version":3,"designs":{},"storage":[],"extra":1})",
       {{"designs", json::array()},
        {"extra", 1},
        {"format", "x"},
        {"storage", json::object()},
        {"version", 3}}},
      {R"({"storage":{"other":{"k":1}},"designs":)" + records + "}",
       {{"designs", json::parse(records)},
        {"format", "velmora"},
        {"storage", {{"other", {{"k", 1}}}}},
        {"version", 1}}},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].download);
    script("GET /api/me/backup", {200, rows[i].download});
    // Each row gets a time of its own; with the clock standing still, a stamp left over from the
    // row before would pass.
    clock_.advance(1000);
    const std::string reply = call_task("sync_push");
    const std::int64_t stamp = clock_.now_ms();
    EXPECT_EQ(reply, "{\"ok\":" + std::to_string(stamp) + "}");
    json up = json::parse(puts().back().body);
    EXPECT_EQ(up["storage"]["velmora-desktop"]["synced"], stamp);
    EXPECT_EQ(live().synced, stamp);
    // The desktop's own entry is taken out once its stamp is checked, so that the rest can be
    // compared as a whole with what the download held.
    up["storage"].erase("velmora-desktop");
    EXPECT_EQ(up, rows[i].want);
  }
  // The bytes: pretty, keys in byte order, the other storage entries and designs as they came.
  const std::string body = puts().back().body;
  // This is the last row's upload. In its record "design" precedes "foo" and "a" precedes "z",
  // although the download had them the other way round.
  EXPECT_TRUE(body.starts_with("{\n  \"designs\": [\n    {\n      \"design\": {\n        \"a\": null,\n"));
  EXPECT_NE(body.find("\"z\": [\n          1,\n          2.5,\n          \"\xc3\xa9\"\n"), std::string::npos);
  EXPECT_NE(file().find(std::to_string(clock_.now_ms())), std::string::npos);
  EXPECT_EQ(puts().back().header("Cookie"), "vm_user=T0K3N");
}

TEST_F(BackupTest, FailuresChangeNothing) {
  const auto synced_before = live().synced;
  // A 404 is a failure, not a sign that there is no backup yet; the server says that with "null"
  // or an empty body. Taking it for an empty backup would let the push upload over whatever is
  // stored.
  script("GET /api/me/backup", {404, "{}"});
  EXPECT_EQ(call_task("sync_push"), R"({"err":"http_404"})");
  script("GET /api/me/backup", {200, "null"});
  script("PUT /api/me/backup", {413, R"({"error":"too_large"})"});
  EXPECT_EQ(call_task("sync_push"), R"({"err":"too_large"})");
  // An upload counts as done with a 200; another success status such as 204 is reported as an
  // error and leaves the backup time alone.
  script("PUT /api/me/backup", {204, ""});
  EXPECT_EQ(call_task("sync_push"), R"({"err":"http_204"})");
  EXPECT_EQ(live().synced, synced_before);
  EXPECT_EQ(file(), "");

  // Without a session both commands stop before the network, which the unchanged request count
  // confirms. sync_pull differs: it sends its request even when signed out.
  app().account.with([](Account& a) { a = Account{}; });
  const auto before = server_->request_count();
  EXPECT_EQ(call_task("sync_push"), R"({"err":"login_required"})");
  EXPECT_EQ(call_task("my_designs"), R"({"err":"login_required"})");
  EXPECT_EQ(server_->request_count(), before);
}

// A download that did not arrive whole, or is not JSON, may be a real backup: it is never replaced.
TEST_F(BackupTest, AnUnreadableDownloadIsNeverReplaced) {
  client_->api.timeout = std::chrono::milliseconds(60000);  // 30 MiB bodies on a busy machine
  // Each of these would otherwise look like an empty or smaller backup. The 600 nested arrays take
  // just 1200 bytes, so depth and not size makes them unreadable. The repeated "designs" would be
  // read as its last, empty list, and the raw answer promises 100 bytes but sends 12.
  const std::vector<Script> rows = {
      {200, std::string(kAccountBodyCap + 1, ' ')},
      {200, "{\"designs\":[\"\xff\"]}"},
      {200, std::string(600, '[') + std::string(600, ']')},
      {200, "<html>maintenance</html>"},
      {200, R"({"designs":[{"id":1,"design":{}}],"designs":[]})"},
      Script::raw_answer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"designs\":[", 0),
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    script("GET /api/me/backup", rows[i]);
    EXPECT_EQ(call_task("sync_push"), R"({"err":"backup_unreadable"})") << i;
  }
  EXPECT_TRUE(puts().empty());
  EXPECT_EQ(live().synced, 0);
}

// What goes up must come back down whole: an upload that the download cap would cut is refused.
TEST_F(BackupTest, AnUploadOverTheDownloadCapIsRefused) {
  client_->api.timeout = std::chrono::milliseconds(60000);  // 30 MiB bodies on a busy machine
  script("GET /api/me/backup", {200, R"({"pad":""})"});
  ASSERT_EQ(call_task("sync_push"), "{\"ok\":" + std::to_string(clock_.now_ms()) + "}");
  // The size of an upload with an empty pad. Each x in the pad adds one byte, so size - bare of
  // them bring the upload to exactly size. This holds as long as the time stamp inside the
  // document keeps its number of digits, which the one-second steps below do not change.
  const std::size_t bare = puts().back().body.size();
  const auto pad_to = [&](std::size_t size) {
    script("GET /api/me/backup", {200, R"({"pad":")" + std::string(size - bare, 'x') + "\"}"});
  };

  // Exactly at the cap is still accepted: the limit is inclusive, as it is for downloads.
  pad_to(kAccountBodyCap);
  clock_.advance(1000);
  const std::int64_t at_cap = clock_.now_ms();
  EXPECT_EQ(call_task("sync_push"), "{\"ok\":" + std::to_string(at_cap) + "}");
  EXPECT_EQ(puts().back().body.size(), kAccountBodyCap);
  EXPECT_EQ(live().synced, at_cap);

  // One byte more must leave no trace: no further upload, the earlier backup time, and the saved
  // settings as they were.
  pad_to(kAccountBodyCap + 1);
  clock_.advance(1000);
  const std::string saved = file();
  const std::size_t uploads = puts().size();
  EXPECT_EQ(call_task("sync_push"), R"({"err":"backup_too_large"})");
  EXPECT_EQ(puts().size(), uploads);
  EXPECT_EQ(live().synced, at_cap);
  EXPECT_EQ(file(), saved);
}

TEST_F(BackupTest, AChangeDuringTheDownloadIsUploadedLater) {
  Script get{200, "null"};
  // Runs while the push is waiting for its download. If the push began at T, the change is stamped
  // T + 5, so a synced time taken once the download is in would equal the change and hide it.
  get.before = [this] {
    Settings next = live();
    next.general.theme = "dark";
    clock_.advance(5);
    (void)apply_settings(app(), desk_, std::move(next));
  };
  script("GET /api/me/backup", get);
  ASSERT_EQ(call_task("sync_push").substr(0, 6), R"({"ok":)");
  const Settings s = live();
  EXPECT_LT(s.synced, s.changed);
  // Just over ten seconds after the change the document is due again, so the change is not lost
  // though the push reported success.
  EXPECT_TRUE(backup_due(true, s.synced, s.changed, s.changed + 10001));
}

// The tick's upload runs on a thread of its own; the pages hear of a new backup time (the account pane
// shows it) only when the upload went through.
TEST_F(BackupTest, TheAutomaticUploadTellsThePagesWhenItWentThrough) {
  // Counts the events that tell the pages to read the settings again, matched by name and exact
  // payload.
  const auto settings_events = [this] {
    int n = 0;
    for (const auto& e : shell_.events()) n += e.name == "desk" && e.payload == R"({"t":"settings"})";
    return n;
  };
  const std::chrono::milliseconds limit(5000);
  script("GET /api/me/backup", {200, "null"});
  script("PUT /api/me/backup", {413, R"({"error":"too_large"})"});
  // Drops the events of the set-up, so that the counts below start from zero.
  shell_.clear_events();
  start_backup_upload(app(), shell_, client_);
  ASSERT_TRUE(wait_for([this] { return puts().size() == 1; }, limit));
  EXPECT_EQ(live().synced, 0);

  script("PUT /api/me/backup", {200, "{}"});
  start_backup_upload(app(), shell_, client_);
  EXPECT_TRUE(wait_for([&] { return settings_events() == 1; }, limit));
  EXPECT_GT(live().synced, 0);
  app().threads.stop();  // both uploads have ended: the refused one sent nothing
  EXPECT_EQ(settings_events(), 1);
}

// The tick starts an upload only at its 60-second step, once the change has waited, and not again once
// the document is synced. Stopping the threads joins an upload that started, so "none" is certain.
TEST_F(BackupTest, TheTickUploadsADueBackupOnlyAtItsSixtySecondStep) {
  script("GET /api/me/backup", {200, "null"});
  // One pass stands for 250 ms, so 240 passes make the 60 seconds and 239 stop at 59.75 s.
  const auto passes = [this](TickState& st, int n) {
    for (int i = 0; i < n; ++i) {
      clock_.advance(250);
      tick_pass(app(), desk_, st);
    }
  };
  // Marks the settings as changed now, while the backup time is still behind. By the 60-second
  // step the change has waited long enough, so the step alone decides when the upload starts.
  app().settings.with([&](Settings& s) { s.changed = clock_.now_ms(); });
  const Settings changed = live();
  TickState before_step;
  before_step.account = client_;
  passes(before_step, 239);
  app().threads.stop();
  EXPECT_TRUE(puts().empty()) << "an upload before the 60-second step";

  // The threads of the first app are stopped, so the second half needs a new app over the same
  // changed settings, signed in again, and a new TickState whose passes count from zero.
  make_app(changed);
  sign_in();
  TickState st;
  st.account = client_;
  passes(st, 240);
  ASSERT_TRUE(wait_for([this] { return puts().size() == 1; }));
  // The server sees the upload before the app has recorded the backup time. Without this second
  // wait, the next 60-second step could find the document still due and upload it twice.
  ASSERT_TRUE(wait_for([this] { return live().synced >= live().changed; }));
  passes(st, 240);
  app().threads.stop();
  EXPECT_EQ(puts().size(), 1u) << "a synced document was uploaded again";
}

TEST_F(BackupTest, PullReadsTheDesktopEntry) {
  // The backup time and the window position are this computer's own values, chosen so that a pull
  // overwriting them would show. The new app needs its commands and its session set up again.
  Settings mine = live();
  mine.synced = 77;
  mine.mini.x = 5;
  make_app(mine);
  install_account_commands(app(), desk_, client_);
  sign_in();
  struct Row {
    std::string download;
    std::string reply;
  };
  // An answer of false means that the backup was read but holds no usable desktop entry; a single
  // member of the wrong type, such as theme 5, rules out the whole entry. The last row lacks one
  // closing brace of the document accepted below, so it is an error instead.
  const std::vector<Row> rows = {
      {"{}", R"({"ok":false})"},
      {R"({"storage":{}})", R"({"ok":false})"},
      {R"({"storage":{"velmora-desktop":"text"}})", R"({"ok":false})"},
      {R"({"storage":{"velmora-desktop":{"general":{"theme":5}}}})", R"({"ok":false})"},
      {"null", R"({"ok":false})"},
      {"", R"({"ok":false})"},
      // A backup that could not be read is not an empty one.
      {"<html>maintenance</html>", R"({"err":"backup_unreadable"})"},
      {R"({"storage":{"velmora-desktop":{"general":{"theme":"dark"}}})", R"({"err":"backup_unreadable"})"},
  };
  for (const auto& row : rows) {
    script("GET /api/me/backup", {200, row.download});
    EXPECT_EQ(call_task("sync_pull"), row.reply) << row.download;
    EXPECT_EQ(live().general.theme, "system");
  }
  clock_.advance(1000);
  script("GET /api/me/backup", {200, R"({"storage":{"velmora-desktop":{"general":{"theme":"dark"}}}})"});
  EXPECT_EQ(call_task("sync_pull"), R"({"ok":true})");
  const Settings s = live();
  EXPECT_EQ(s.general.theme, "dark");
  EXPECT_EQ(s.synced, 77);
  EXPECT_EQ(s.mini.x, 5);
  // A pull that was taken over counts as a change at the current time, while the backup time stays
  // at 77, so synced is behind changed afterwards.
  EXPECT_EQ(s.changed, clock_.now_ms());

  // Signed out: the download goes without a cookie and the server's code comes back.
  app().account.with([](Account& a) { a = Account{}; });
  script("GET /api/me/backup", {401, R"({"error":"unauthorized"})"});
  EXPECT_EQ(call_task("sync_pull"), R"({"err":"unauthorized"})");
  EXPECT_FALSE(requests().back().header("Cookie"));
}

TEST_F(BackupTest, MyDesignsMergesTheBackupAndTheGallery) {
  // Backup records need a "design" member, but null will do, so {"id":2} and "x" drop out. Gallery
  // items need one that is not null, and take their name from "title": the item with "name":"n"
  // ends up with a null name.
  script("GET /api/me/backup",
         {200, R"({"designs":[{"id":1,"name":"a","design":{"k":1}},{"design":null},"x",{"id":2}]})"});
  script("GET /api/me/designs",
         {200, R"({"items":[{"id":9,"title":"t","design":{"g":1}},{"id":8,"design":null},{"title":"u"},)"
               R"({"name":"n","design":{}}]})"});
  EXPECT_EQ(json::parse(call_task("my_designs")),
            json::parse(R"({"ok":[{"design":{"k":1},"id":1,"name":"a","src":"mine"},)"
                        R"({"design":null,"id":null,"name":null,"src":"mine"},)"
                        R"({"design":{"g":1},"id":9,"name":"t","src":"gallery"},)"
                        R"({"design":{},"id":null,"name":null,"src":"gallery"}]})"));

  struct Row {
    Script backup, gallery;
    std::string reply;
  };
  // If the server refuses one source or sends the wrong kind of list, that source adds nothing,
  // and the designs of the other still come back.
  const std::vector<Row> rows = {
      {{500, "{}"},
       {200, R"({"items":[{"id":9,"design":1}]})"},
       R"({"ok":[{"design":1,"id":9,"name":null,"src":"gallery"}]})"},
      {{200, R"({"designs":[{"design":2}]})"},
       {401, R"({"error":"x"})"},
       R"({"ok":[{"design":2,"id":null,"name":null,"src":"mine"}]})"},
      {{200, R"({"designs":{}})"}, {200, R"({"items":{}})"}, R"({"ok":[]})"},
  };
  for (const auto& row : rows) {
    script("GET /api/me/backup", row.backup);
    script("GET /api/me/designs", row.gallery);
    EXPECT_EQ(call_task("my_designs"), row.reply);
  }
  script("GET /api/me/backup", {200, R"({"designs":[{"design":2}]})"});
  // No answer at all is treated differently from a refusal: the whole command fails, although the
  // backup had a design to show.
  script("GET /api/me/designs", Script::raw_answer(" ", 3000));
  EXPECT_TRUE(call_task("my_designs").starts_with(R"({"err":"network: )"));
}

}  // namespace
}  // namespace vm::test
