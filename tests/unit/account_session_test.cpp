// Sign-in, nickname, sign-out and the account file with the token in the credential store.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <future>

#include "account/account_file.h"
#include "account_fixture.h"
#include "ordinary_user.h"

namespace vm::test {
namespace {

using json = nlohmann::json;

const std::string kCookie = "Set-Cookie: vm_user=T0K3N; Path=/; HttpOnly; Secure";

TEST_F(AccountTest, VerifyAnswersAreJudgedInOrder) {
  struct Row {
    const char* name;
    Script verify, me, backup;
    std::string reply;
    bool stored;
  };
  const std::string backup = R"({"storage":{"velmora-desktop":{"changed":123}}})";
  const std::vector<Row> rows = {
      {"signed in",
       {200, "{}", {kCookie}},
       {200, R"({"email":"A@B.C","nick":"kim"})"},
       {200, backup},
       R"({"ok":{"email":"A@B.C","nick":"kim","remote":123}})",
       true},
      {"no cookie", {200, "{}"}, {}, {}, R"({"err":"no_session"})", false},
      {"empty cookie",
       {200, "{}", {"Set-Cookie: vm_user=; Path=/"}},
       {},
       {},
       R"({"err":"no_session"})",
       false},
      {"consent", {428, R"({"error":"other"})"}, {}, {}, R"({"err":"agree_required"})", false},
      {"bad code", {401, R"({"error":"bad_code"})", {kCookie}}, {}, {}, R"({"err":"bad_code"})", false},
      {"me unreadable",
       {200, "{}", {kCookie}},
       {500, "<html>"},
       {404, "{}"},
       R"({"ok":{"email":"a@b.c","nick":null,"remote":null}})",
       true},
      {"me odd types",
       {200, "{}", {kCookie}},
       {200, R"({"email":1,"nick":5})"},
       {200, R"({"storage":{"velmora-desktop":{"changed":0}}})"},
       R"({"ok":{"email":"a@b.c","nick":null,"remote":0}})",
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    replace_account(app(), *client_, Account{});
    script("POST /api/auth/verify", row.verify);
    script("GET /api/auth/me", row.me);
    script("GET /api/me/backup", row.backup);
    EXPECT_EQ(call_task("auth_verify", R"({"email":"a@b.c","code":"123456","agree":false})"), row.reply);
    const auto want =
        row.stored ? std::map<std::string, std::string>{{json::parse(row.reply)["ok"]["email"], "T0K3N"}}
                   : std::map<std::string, std::string>{};
    EXPECT_EQ(store_->items(), want) << "the token is stored under the account's address";
    EXPECT_EQ(session_token(app()), row.stored ? "T0K3N" : "");
    EXPECT_EQ(account_file().find("T0K3N"), std::string::npos);
    EXPECT_EQ(std::filesystem::exists(dir_ / "account.json"), row.stored);
  }
  for (const auto& q : requests())
    if (q.target == "/api/auth/verify") {
      EXPECT_FALSE(q.header("Cookie"));
    }

  // With consent, the exact body; the me request carries the new token.
  script("POST /api/auth/verify", {200, "{}", {kCookie}});
  script("GET /api/auth/me", {200, R"({"nick":"kim"})"});
  (void)call_task("auth_verify", R"({"email":"a@b.c","code":"1","agree":true})");
  const auto all = requests();
  const auto it =
      std::find_if(all.rbegin(), all.rend(), [](const auto& q) { return q.target == "/api/auth/verify"; });
  EXPECT_EQ(it->body,
            "{\n  \"agree\": {\n    \"privacy\": true,\n    \"terms\": true\n  },\n  \"code\": \"1\",\n"
            "  \"email\": \"a@b.c\"\n}");
  EXPECT_EQ((it - 1)->header("Cookie"), "vm_user=T0K3N");
  EXPECT_EQ(account_file(), R"({"email":"a@b.c","keyring":"per-account","nick":"kim"})");
}

TEST_F(AccountTest, VerifyWithoutAnAnswerFromMeStoresNothing) {
  script("POST /api/auth/verify", {200, "{}", {kCookie}});
  client_->api.base = server_->origin();
  script("GET /api/auth/me", Script::raw_answer(" ", 3000));
  const std::string reply = call_task("auth_verify", R"({"email":"a@b.c","code":"1","agree":false})");
  EXPECT_TRUE(reply.starts_with(R"({"err":"network: )")) << reply;
  EXPECT_EQ(session_token(app()), "");
  EXPECT_FALSE(store_->token());
}

TEST_F(AccountTest, TaskArgumentsAreCheckedFirst) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"auth_verify", R"({"email":"a","code":"1"})"},
      {"auth_verify", R"({"email":"a","code":"1","agree":"yes"})"},
      {"auth_send", R"({"email":5})"},
      {"auth_nick", "{}"},
  };
  const std::vector<std::string> want = {
      R"({"err":"invalid args `agree` for command `auth_verify`: command auth_verify missing required key agree"})",
      R"({"err":"invalid args `agree` for command `auth_verify`: invalid type: string \"yes\", expected a boolean"})",
      R"({"err":"invalid args `email` for command `auth_send`: invalid type: integer `5`, expected a string"})",
      R"({"err":"invalid args `nick` for command `auth_nick`: command auth_nick missing required key nick"})",
  };
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(call_task(rows[i].first, rows[i].second), want[i]);
  EXPECT_EQ(server_->request_count(), 0u);
}

TEST_F(AccountTest, SendNickAndLogout) {
  script("POST /api/auth/send", {200, "whatever"});
  EXPECT_EQ(call_task("auth_send", R"({"email":" Odd@Mail "})"), R"({"ok":null})");
  EXPECT_EQ(json::parse(requests().back().body), (json{{"email", " Odd@Mail "}, {"lang", "en"}}));
  EXPECT_FALSE(requests().back().header("Cookie"));
  script("POST /api/auth/send", {429, R"({"error":"rate_limited"})"});
  EXPECT_EQ(call_task("auth_send", R"({"email":"a"})"), R"({"err":"rate_limited"})");

  replace_account(app(), *client_, Account{"T0K3N", "a@b.c", "old"});
  script("POST /api/auth/nick", {409, R"({"error":"nick_taken"})"});
  EXPECT_EQ(call_task("auth_nick", R"({"nick":"kim"})"), R"({"err":"nick_taken"})");
  EXPECT_EQ(app().account.copy().nick, "old");
  script("POST /api/auth/nick", {200, "{}"});
  EXPECT_EQ(call_task("auth_nick", R"({"nick":"kim"})"), R"({"ok":""})");
  EXPECT_EQ(app().account.copy().nick, "");
  EXPECT_EQ(account_file(), R"({"email":"a@b.c","keyring":"per-account","nick":""})");

  // Sign-out with the server unreachable still signs out.
  client_->api.base = "http://127.0.0.1:1";
  EXPECT_EQ(call_task("auth_logout"), R"({"ok":null})");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "account.json"));
  EXPECT_FALSE(store_->token());
  EXPECT_EQ(nlohmann::json::parse(call("get_all"))["ok"]["account"]["email"], nullptr);
}

// The nickname answer belongs to the session it was asked for: a sign-out or another sign-in while
// the request was out wins, and the old session never comes back.
TEST_F(AccountTest, ANicknameAnsweredAfterTheSessionChangedChangesNothing) {
  const std::vector<Account> meanwhile = {Account{}, Account{"OTHER", "o@b.c", std::nullopt}};
  for (const Account& next : meanwhile) {
    SCOPED_TRACE(next.token);
    replace_account(app(), *client_, Account{"T0K3N", "a@b.c", "old"});
    Script nick{200, R"({"nick":"kim"})"};
    nick.before = [&] { replace_account(app(), *client_, next); };
    script("POST /api/auth/nick", nick);
    EXPECT_EQ(call_task("auth_nick", R"({"nick":"kim"})"), R"({"err":"login_required"})");
    EXPECT_EQ(app().account.copy(), next);
    EXPECT_EQ(store_->token(next.token.empty() ? "a@b.c" : next.email),
              next.token.empty() ? std::nullopt : std::optional(next.token));
    EXPECT_EQ(std::filesystem::exists(dir_ / "account.json"), !next.token.empty());
    EXPECT_EQ(account_file().find("kim"), std::string::npos);
  }
}

TEST(AccountFileText, StrictReading) {
  const std::vector<std::pair<std::string, std::optional<Account>>> rows = {
      {"[]", Account{}},
      {R"({"token":null})", std::nullopt},
      {R"({"email":"a","nick":null})", Account{"", "a", std::nullopt}},
      {R"({"token":"T"})", Account{"T", "", std::nullopt}},
      {R"({"email":"a","email":"b"})", std::nullopt},
      {R"({} x)", std::nullopt},
      {R"(["T","a",null,1])", std::nullopt},
      {R"( ["T","a","n"] )", Account{"T", "a", "n"}},
      {R"({"nick":"n","other":[1],"email":"e"})", Account{"", "e", "n"}},
      {R"("text")", std::nullopt},
  };
  for (const auto& [text, want] : rows) EXPECT_EQ(account_from_text(text), want) << text;
}

// A sign-out in a folder this user cannot write: the file cannot be removed, so it is emptied in place,
// which reads as no file; a read-only file is this user's own, so it is made writable for that first.
TEST(AccountFileRemoval, AFileInAFolderThatCannotBeWrittenIsEmptiedInstead) {
  const std::string old_form = R"({"token":"OLD","email":"a@b.c","nick":null})";
  for (const int mode : {0600, 0400, 0444}) {
    SCOPED_TRACE(mode);
    std::string made = (std::filesystem::temp_directory_path() / "vm-account-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(made.data()));
    const std::filesystem::path dir = made;
    std::ofstream(dir / "account.json") << old_form;
    ::chmod((dir / "account.json").c_str(), mode);
    give_to_ordinary_user(dir / "account.json");
    give_to_ordinary_user(dir);
    ::chmod(dir.c_str(), 0500);

    EXPECT_EQ(run_as_ordinary_user([&] { return remove_account_file(dir) == FileKept::no ? 0 : 1; }), 0);
    std::ifstream in(dir / "account.json");
    EXPECT_TRUE(in.good()) << "the folder could not be written: the file is still there";
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
    EXPECT_FALSE(read_account_file(dir).exists);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "account.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, static_cast<unsigned>(mode)) << "the file keeps its mode";
    ::chmod(dir.c_str(), 0700);
    std::filesystem::remove_all(dir);
  }
}

class AccountStartTest : public AccountTest {};

TEST_F(AccountStartTest, TheTokenComesFromTheStoreAndAMissingFileMeansSignedOut) {
  store_->set("T");
  start_account(app(), client_);  // no file: nothing is read from the store
  EXPECT_TRUE(session_token(app()).empty());
  write_file("");  // what a sign-out leaves where it cannot remove the file
  start_account(app(), client_);
  app().threads.stop();  // a look into the store, had there been one, has ended
  EXPECT_TRUE(session_token(app()).empty());
  restart();

  write_file(R"({"email":"a@b.c","nick":null})");
  start_account(app(), client_);
  EXPECT_TRUE(wait_for([&] { return session_token(app()) == "T"; }));
  EXPECT_EQ(app().account.copy(), (Account{"T", "a@b.c", std::nullopt}));
}

TEST_F(AccountStartTest, AnOldFormTokenMovesToTheStore) {
  write_file(R"({"token":"OLD","email":"a@b.c","nick":"n"})");
  start_account(app(), client_);
  EXPECT_EQ(session_token(app()), "OLD");
  EXPECT_TRUE(
      wait_for([&] { return account_file() == R"({"email":"a@b.c","keyring":"per-account","nick":"n"})"; }));
  EXPECT_EQ(store_->token(), "OLD");
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "account.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// In a folder this user cannot write, the old-form file cannot be replaced: once the token is in the
// store, the file is rewritten in place without it.
TEST_F(AccountStartTest, AnOldFormTokenLeavesAFileThatCannotBeReplaced) {
  write_file(R"({"token":"OLD","email":"a@b.c","nick":null})");
  ::chmod((dir_ / "account.json").c_str(), 0400);
  give_to_ordinary_user(dir_);
  ::chmod(dir_.c_str(), 0500);
  EXPECT_EQ(with_ordinary_user_ids([&] {
              if (::faccessat(AT_FDCWD, dir_.c_str(), W_OK, AT_EACCESS) == 0) return 2;  // not as root
              start_account(app(), client_);
              app().threads.stop();  // the move has ended
              return store_->token() == "OLD" ? 0 : 1;
            }),
            0);
  EXPECT_EQ(account_file(), R"({"email":"a@b.c","keyring":"per-account","nick":null})");
  ::chmod(dir_.c_str(), 0700);
}

// Without a working credential store the session lives in memory until quit and no file keeps a
// token: an old-form token is taken out of the file, a sign-in leaves no file naming the new address
// (its token is nowhere to be found at the next start), and the next start is signed out rather than
// signed in as an older session.
TEST_F(AccountStartTest, WithoutAWorkingStoreNoTokenIsKeptAnywhere) {
  script("POST /api/auth/verify", {200, "{}", {kCookie}});
  script("GET /api/auth/me", {200, R"({"email":"new@b.c"})"});
  for (const bool has_store : {false, true}) {
    SCOPED_TRACE(has_store);
    // A store that still holds an older session but refuses to take a new one.
    store_->set("OLD", "old@b.c");
    store_->set("OLDER", "new@b.c");
    store_->set_broken(true);
    client_->store = has_store ? store_ : nullptr;
    restart();
    write_file(R"({"token":"OLD","email":"old@b.c","nick":null})");

    start_account(app(), client_);
    EXPECT_EQ(session_token(app()), "OLD");
    EXPECT_TRUE(wait_for(
        [&] { return account_file() == R"({"email":"old@b.c","keyring":"per-account","nick":null})"; }));
    EXPECT_EQ(session_token(app()), "OLD");

    EXPECT_EQ(call_task("auth_verify", R"({"email":"new@b.c","code":"1","agree":false})"),
              R"({"ok":{"email":"new@b.c","nick":null,"remote":null}})");
    EXPECT_EQ(session_token(app()), "T0K3N");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "account.json"));

    restart();
    start_account(app(), client_);
    app().threads.stop();  // the start's look into the store has ended
    EXPECT_TRUE(session_token(app()).empty());
    store_->set_broken(false);
  }
}

// A credential store that does not answer (an unlock prompt with nobody to answer it) holds up neither
// the sign-in, the nickname nor the sign-out: the file names the account once its token is stored,
// and a sign-out takes the file away at once and says the store has not answered.
TEST_F(AccountStartTest, AStoreThatDoesNotAnswerHoldsUpNoCommand) {
  client_->save_wait = std::chrono::milliseconds(100);
  store_->hold(true);
  script("POST /api/auth/verify", {200, "{}", {kCookie}});
  script("GET /api/auth/me", {200, R"({"nick":"kim"})"});
  EXPECT_EQ(call_task("auth_verify", R"({"email":"a@b.c","code":"1","agree":false})"),
            R"({"ok":{"email":"a@b.c","nick":"kim","remote":null}})");
  EXPECT_EQ(session_token(app()), "T0K3N");
  script("POST /api/auth/nick", {200, R"({"nick":"lee"})"});
  EXPECT_EQ(call_task("auth_nick", R"({"nick":"lee"})"), R"({"ok":"lee"})");
  EXPECT_EQ(app().account.copy().nick, "lee");
  EXPECT_FALSE(store_->token());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "account.json"));
  store_->hold(false);
  EXPECT_TRUE(wait_for(
      [&] { return account_file() == R"({"email":"a@b.c","keyring":"per-account","nick":"lee"})"; }));
  EXPECT_EQ(store_->token(), "T0K3N");

  store_->hold(true);
  EXPECT_EQ(call_task("auth_logout"), R"({"ok":{"keyringKept":true}})");
  EXPECT_EQ(session_token(app()), "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "account.json")) << "the file step waited on the store";
  store_->hold(false);
  EXPECT_TRUE(wait_for([&] { return !store_->token(); }));

  // Signed in and out again while the store never answers: no file names the account meanwhile, nor
  // once the store answers both in turn.
  store_->hold(true);
  (void)call_task("auth_verify", R"({"email":"a@b.c","code":"1","agree":false})");
  EXPECT_EQ(call_task("auth_logout"), R"({"ok":{"keyringKept":true}})");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "account.json"));
  store_->hold(false);
  EXPECT_TRUE(wait_for([&] { return store_->waiting() == 0 && !store_->token(); }));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "account.json"));
}

// The start's move of an old-form token into a store that does not answer holds up no sign-out: the
// file, which this user cannot replace, is emptied at once, and the answer says so truly.
TEST_F(AccountStartTest, ASignOutDoesNotWaitOnTheStartsMove) {
  client_->save_wait = std::chrono::milliseconds(100);
  client_->api.base = "http://127.0.0.1:1";
  write_file(R"({"token":"OLD","email":"a@b.c","nick":null})");
  give_to_ordinary_user(dir_);
  ::chmod(dir_.c_str(), 0500);
  store_->hold(true);
  EXPECT_EQ(with_ordinary_user_ids([&] {
              start_account(app(), client_);
              if (!wait_for([&] { return store_->waiting() == 1; })) return 1;
              if (call_task("auth_logout") != R"({"ok":{"keyringKept":true}})") return 2;
              return read_account_file(dir_).exists ? 3 : 0;
            }),
            0);
  store_->hold(false);
  EXPECT_EQ(account_file(), "");
  ::chmod(dir_.c_str(), 0700);
}

// An old-form file on a file system that takes no change at all: the sign-out says so, and gives no
// advice to delete what cannot be deleted there either. (Mounting a read-only file system for the
// check needs root, as in CI.)
TEST_F(AccountStartTest, ASignOutOnAReadOnlyFileSystemSaysSo) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  client_->api.base = "http://127.0.0.1:1";
  const std::string file = (dir_ / "account.json").string();
  // A mount namespace of this thread's own, which the threads it starts from here on share (a forked
  // child may not start threads under the thread sanitizer); the mount goes before the fixture does.
  ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
  ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
  ASSERT_EQ(::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "mode=0700"), 0);
  write_file(R"({"token":"OLD","email":"a@b.c","nick":null})");
  if (::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0) {
    sign_in("OLD");
    EXPECT_EQ(call_task("auth_logout"), R"({"ok":{"readOnly":true,"tokenKeptIn":")" + file + R"("}})");
    EXPECT_EQ(account_file(), R"({"token":"OLD","email":"a@b.c","nick":null})");
  } else {
    ADD_FAILURE() << "the file system could not be made read-only";
  }
  app().threads.stop();
  EXPECT_EQ(::umount2(dir_.c_str(), MNT_DETACH), 0);
}

// The session used is always that of the account shown. With a store that is locked (its unlock
// refused) a sign-out cannot remove the token and says so, and a sign-in cannot store its own; no later
// start, once the store is unlocked, pairs an address with another account's token.
TEST_F(AccountStartTest, TheSessionAlwaysBelongsToTheAccountShown) {
  script("POST /api/auth/verify", {200, "{}", {"Set-Cookie: vm_user=TB; Path=/"}});
  script("GET /api/auth/me", {200, R"({"email":"b@b.c"})"});
  client_->api.base = "http://127.0.0.1:1";
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    restart();
    client_->api.base = "http://127.0.0.1:1";
    replace_account(app(), *client_, Account{"TA", "a@b.c", std::nullopt});
    restart();
    start_account(app(), client_);
    ASSERT_TRUE(wait_for([&] { return session_token(app()) == "TA"; }));

    store_->set_locked(locked);
    EXPECT_EQ(call_task("auth_logout"), locked ? R"({"ok":{"keyringKept":true}})" : R"({"ok":null})");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "account.json"));
    restart();
    start_account(app(), client_);
    app().threads.stop();
    EXPECT_EQ(session_token(app()), "") << "a sign-out the store did not take still signs out";

    restart();
    client_->api.base = server_->origin();
    (void)call_task("auth_verify", R"({"email":"b@b.c","code":"1","agree":false})");
    store_->set_locked(false);
    restart();
    start_account(app(), client_);
    app().threads.stop();
    EXPECT_EQ(app().account.copy().token, locked ? "" : "TB");
    if (!locked) {
      EXPECT_EQ(app().account.copy().email, "b@b.c");
    }
    client_->api.base = "http://127.0.0.1:1";
    (void)call_task("auth_logout");
  }
}

// An item of an earlier version names no account: the first start takes it over for the account its
// account.json names, and only then; a file written since never takes such an item.
TEST_F(AccountStartTest, AnEarlierVersionsItemIsTakenOverOnce) {
  store_->set("LEGACY", "");
  write_file(R"({"email":"a@b.c","nick":null})");
  start_account(app(), client_);
  EXPECT_TRUE(wait_for([&] { return session_token(app()) == "LEGACY"; }));
  EXPECT_TRUE(
      wait_for([&] { return account_file() == R"({"email":"a@b.c","keyring":"per-account","nick":null})"; }));
  EXPECT_EQ(store_->items(), (std::map<std::string, std::string>{{"a@b.c", "LEGACY"}}));

  restart();
  store_->set(std::nullopt);
  store_->set("STRAY", "");
  start_account(app(), client_);
  app().threads.stop();
  EXPECT_EQ(session_token(app()), "");
}

// At quit the threads stop while a call waits on a store that does not answer (an unlock prompt nobody
// answers): the stop ends the start's look-up, a sign-in's save and a sign-out's removal alike, so the
// quit is not held up.
TEST_F(AccountStartTest, StoppingTheThreadsEndsACallWaitingOnTheStore) {
  client_->save_wait = std::chrono::milliseconds(100);
  script("POST /api/auth/verify", {200, "{}", {kCookie}});
  script("GET /api/auth/me", {200, R"({"nick":"kim"})"});
  const std::vector<std::pair<const char*, std::function<void()>>> waits = {
      {"start",
       [&] {
         write_file(R"({"email":"a@b.c","nick":null})");
         start_account(app(), client_);
       }},
      {"sign-in", [&] { (void)call_task("auth_verify", R"({"email":"a@b.c","code":"1","agree":false})"); }},
      {"sign-out",
       [&] {
         sign_in();
         (void)call_task("auth_logout");
       }},
  };
  for (const auto& [name, begin] : waits) {
    SCOPED_TRACE(name);
    restart();
    store_->hold(true);
    begin();
    ASSERT_TRUE(wait_for([&] { return store_->waiting() == 1; }));
    auto stopped = std::async(std::launch::async, [&] { app().threads.stop(); });
    const bool ended = stopped.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    store_->hold(false);  // a call that ignored the stop ends now, so the case does not hang
    EXPECT_TRUE(ended) << "the stop waited for the store";
  }
}

// After a sign-in and a round of commands, the token is nowhere but in the store and the session.
TEST_F(AccountTest, TheTokenLeaksNowhere) {
  script("POST /api/auth/verify", {200, "{}", {kCookie}});
  script("GET /api/auth/me", {200, R"({"email":"a@b.c","nick":"n"})"});
  script("GET /api/me/backup", {401, R"({"error":"unauthorized"})"});
  script("GET /api/me/designs", {200, R"({"items":[]})"});
  std::vector<std::string> seen;
  seen.push_back(call_task("auth_verify", R"({"email":"a@b.c","code":"1","agree":false})"));
  seen.push_back(call_task("sync_push"));
  seen.push_back(call_task("sync_pull"));
  seen.push_back(call_task("my_designs"));
  seen.push_back(call_task("auth_nick", R"({"nick":"x"})"));
  seen.push_back(call("get_all"));
  seen.push_back(account_file());
  for (const auto& e : shell_.events()) seen.push_back(e.payload);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
    std::ifstream in(entry.path());
    seen.push_back(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  EXPECT_EQ(session_token(app()), "T0K3N");
  for (const auto& text : seen) EXPECT_EQ(text.find("T0K3N"), std::string::npos) << text;
}

}  // namespace
}  // namespace vm::test
