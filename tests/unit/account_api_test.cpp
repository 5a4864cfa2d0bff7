// api_request and api_error_text against the loopback account server.

#include "account_fixture.h"

namespace vm::test {
namespace {

using json = nlohmann::json;

// Calls api_request directly and unwraps its result, which is either an ApiResponse or the text of
// a network error. Each helper expects one of the two outcomes and makes the other show up in the
// test's output.
class ApiTest : public AccountTest {
 protected:
  // An HTTP error status still counts as an answer here; just a network error fails the test. That
  // failure is not fatal: the caller goes on with an empty ApiResponse.
  ApiResponse ok(std::string_view method, std::string_view path, std::string_view token = "",
                 std::optional<json> body = std::nullopt) {
    auto r = api_request(client_->api, method, path, token, body);
    if (auto* e = std::get_if<std::string>(&r)) {
      ADD_FAILURE() << *e;
      return {};
    }
    return std::get<ApiResponse>(r);
  }
  // The marker stands in for an error text when the server did answer, so the caller's comparison
  // fails with a readable value.
  std::string failure(std::string_view path, std::string_view token = "") {
    auto r = api_request(client_->api, "GET", path, token, std::nullopt);
    auto* e = std::get_if<std::string>(&r);
    return e ? *e : "<answered>";
  }
};

TEST_F(ApiTest, RequestsHaveTheExactShape) {
  script("GET /g", {});
  script("POST /p", {});
  script("PUT /p", {});
  struct Row {
    std::string method, token;
    std::optional<json> body;
    std::string wire_method, wire_body;
  };
  const std::vector<Row> rows = {
      {"GET", "", json{{"x", 1}}, "GET", ""},
      {"POST", "t", std::nullopt, "POST", "{}"},
      {"PUT", "t", json{{"b", 1}, {"a", "x\"y\x01"}, {"e", json::array()}}, "PUT",
       "{\n  \"a\": \"x\\\"y\\u0001\",\n  \"b\": 1,\n  \"e\": []\n}"},
      {"get", "", std::nullopt, "POST", "{}"},
  };
  for (const auto& row : rows) {
    // Scripts are keyed by method and path, so the path follows the method on the wire: the "get"
    // row arrives as a POST and needs /p.
    const std::string path = row.wire_method == "GET" ? "/g" : "/p";
    (void)ok(row.method, path, row.token, row.body);
    const auto q = requests().back();
    SCOPED_TRACE(row.method + " " + row.token);
    EXPECT_EQ(q.method, row.wire_method);
    EXPECT_EQ(q.body, row.wire_body);
    EXPECT_EQ(q.header("User-Agent"), "VelmoraDesktop/0.1.0");
    // Counting the headers also catches a cookie sent twice, and one sent with an empty token.
    EXPECT_EQ(q.header_count("Cookie"), row.token.empty() ? 0 : 1);
    if (!row.token.empty()) {
      EXPECT_EQ(q.header("Cookie"), "vm_user=" + row.token);
    }
    EXPECT_EQ(q.header("Content-Type"), row.wire_method == "GET"
                                            ? std::nullopt
                                            : std::optional<std::string>("application/json; charset=utf-8"));
    // With an Expect header the client could hold back the body until the server sends an interim
    // answer, so none may go out.
    EXPECT_FALSE(q.header("Expect"));
  }
}

TEST(ApiToken, ComesFromTheFirstQualifyingSetCookie) {
  using V = std::vector<std::string>;
  // The cookie name is matched by case and must come first in the header, after blanks at most.
  // The value runs to the semicolon and keeps a trailing blank, as in "abc ". An empty value is a
  // token of its own, unlike no token, and a value with non-ASCII bytes is passed over for the
  // next header.
  const std::vector<std::pair<V, std::optional<std::string>>> rows = {
      {{"other=1", "vm_user=v; Path=/"}, "v"},     {{"vm_user=;Path=/"}, ""},
      {{"vm_user=abc ; Path=/"}, "abc "},          {{"VM_USER=x"}, std::nullopt},
      {{"a=1; vm_user=x"}, std::nullopt},          {{"  vm_user=first", "vm_user=second"}, "first"},
      {{"vm_user=n\xc3\xa9", "vm_user=ok"}, "ok"}, {{}, std::nullopt},
  };
  for (const auto& [values, want] : rows) EXPECT_EQ(token_from_set_cookies(values), want) << values.size();
}

TEST_F(ApiTest, TokenIsTakenFromTheFinalAnswerOnly) {
  script("GET /redir", {302, "", {"Location: /final", "Set-Cookie: vm_user=fromredirect"}});
  script("GET /final", {200, "{}", {"Set-Cookie: a=1", "Set-Cookie: vm_user=T2; HttpOnly"}});
  EXPECT_EQ(ok("GET", "/final").token, "T2");
  // The final answer now sets no cookie, so a token after the redirect could come from the 302
  // alone; nullopt shows that its header was not read.
  script("GET /final", {200, "{}", {}});
  EXPECT_EQ(ok("GET", "/redir").token, std::nullopt);
}

// An open redirect on the account server must not let another host set the session or stand in for
// the backup: over real TLS, with a second loopback host that the test CA also covers.
TEST_F(ApiTest, AnswersFromAnotherOriginAreNeverTaken) {
  const TestCert cert = TestCert::make();
  use_tls(cert);
  // This host would answer any request with a valid 200 and a session cookie, so a client that
  // followed the redirect would appear to succeed. It shares the account server's port number,
  // which leaves the host to tell the two origins apart.
  LoopbackServer elsewhere(
      [](const HttpRequest&, Conn& c) {
        c.write(http_answer(200, R"({"email":"x@y.z"})", {"Set-Cookie: vm_user=FORGED; Path=/"}));
      },
      &cert, "127.0.0.2", server_->port());
  const std::string away = "Location: " + elsewhere.origin();
  script("GET /api/auth/me", {200, R"({"email":"a@b.c"})"});
  script("GET /api/me/backup", {200, "null"});

  // A 307 or 308 keeps the method and the body, so following this one would hand the email and the
  // code to the other host.
  script("POST /api/auth/verify", {307, "", {away + "/api/auth/verify"}});
  const std::string reply = call_task("auth_verify", R"({"email":"a@b.c","code":"123456","agree":false})");
  EXPECT_TRUE(reply.starts_with(R"({"err":"network: )")) << reply;
  EXPECT_EQ(session_token(app()), "");
  EXPECT_FALSE(store_->token());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "account.json"));

  // The push needs a session first. Its download is answered by the account server itself, so the
  // redirect met here is that of the upload.
  sign_in();
  script("PUT /api/me/backup", {308, "", {away + "/api/me/backup"}});
  const std::string pushed = call_task("sync_push");
  EXPECT_TRUE(pushed.starts_with(R"({"err":"network: )")) << pushed;
  EXPECT_EQ(live().synced, 0);
  // Covers both attempts above: neither the sign-in nor the upload got as far as a request to the
  // other host.
  EXPECT_EQ(elsewhere.request_count(), 0u);

  // Within the origin a redirect is still followed, with the cookie.
  script("PUT /api/me/backup", {308, "", {"Location: /api/me/backup2"}});
  script("PUT /api/me/backup2", {200, "{}"});
  EXPECT_EQ(call_task("sync_push"), "{\"ok\":" + std::to_string(clock_.now_ms()) + "}");
  EXPECT_EQ(requests().back().header("Cookie"), "vm_user=T0K3N");
}

TEST_F(ApiTest, BodiesAndErrorTexts) {
  client_->api.timeout = std::chrono::milliseconds(60000);  // 30 MiB bodies on a busy machine
  // Two bytes short of the cap, so that the enclosing brackets bring the body to exactly
  // kAccountBodyCap; the row with one more blank goes one byte over.
  const std::string cap(kAccountBodyCap - 2, ' ');
  std::string deep(1'000'000, '[');
  deep += std::string(1'000'000, ']');
  struct Row {
    Script answer;
    json body;
    bool readable;
    std::string error_text;
  };
  // A null body has two meanings, and body_readable tells them apart: true for "null" or an empty
  // answer, false for one that could not be read. The error text is the "error" member if that is
  // a string, even an empty one, and otherwise "http_" with the status, whatever the status is.
  const std::vector<Row> rows = {
      {{502, "<html>bad gateway</html>", {"Content-Type: text/html"}}, nullptr, false, "http_502"},
      {{429, R"({"error":"rate_limited"})"}, {{"error", "rate_limited"}}, true, "rate_limited"},
      {{400, R"({"error":5})"}, {{"error", 5}}, true, "http_400"},
      {{400, R"({"error":""})"}, {{"error", ""}}, true, ""},
      {{200, "null"}, nullptr, true, "http_200"},
      {{200, ""}, nullptr, true, "http_200"},  // nothing there, which is not a body cut short
      {{200, "[" + cap + "]"}, json::array(), true, "http_200"},
      {{200, "[" + cap + " ]"}, nullptr, false, "http_200"},  // one byte over the cap
      {{200, "\"\xff\""}, nullptr, false, "http_200"},
      {{200, deep}, nullptr, false, "http_200"},
      // A member named twice, at any depth, would be read as its last one.
      {{200, R"({"designs":[1],"designs":[]})"}, nullptr, false, "http_200"},
      {{200, R"({"storage":{"a":{"k":1,"k":1}}})"}, nullptr, false, "http_200"},
      {{200, R"([{"a":1},{"a":2,"b":{"a":3}}])"},
       json::parse(R"([{"a":1},{"a":2,"b":{"a":3}}])"),
       true,
       "http_200"},
      {Script::raw_answer("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"a\":", 0), nullptr, false,
       "http_200"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    script("GET /b", rows[i].answer);
    const auto r = ok("GET", "/b");
    // A raw answer carries its status in its own text, 200 in the one such row. That row promises
    // 50 bytes and sends 5, yet still counts as an answer with a status, not as a network error.
    EXPECT_EQ(r.status, rows[i].answer.raw.empty() ? rows[i].answer.status : 200);
    EXPECT_EQ(r.body, rows[i].body);
    EXPECT_EQ(r.body_readable, rows[i].readable);
    EXPECT_EQ(api_error_text(r), rows[i].error_text);
  }
}

TEST_F(ApiTest, NoAnswerIsANetworkErrorThatNeverEchoesTheToken) {
  script("GET /silent", Script::raw_answer(" ", 3000));  // a byte that is no answer, then silence
  const std::string silent = failure("/silent");
  EXPECT_TRUE(silent.starts_with("network: ")) << silent;
  const std::size_t before = server_->request_count();
  // A line break in the token would start a header of its own. Such values are refused with a
  // fixed text that leaves the token out, and the unchanged request count shows that nothing was
  // sent.
  for (const std::string& token : std::vector<std::string>{"a\r\nX-Injected: 1", "tok\x01"})
    EXPECT_EQ(failure("/any", token), "network: invalid header value");
  EXPECT_EQ(server_->request_count(), before);
  client_->api.base = "http://127.0.0.1:1";
  EXPECT_TRUE(failure("/x").starts_with("network: "));
}

}  // namespace
}  // namespace vm::test
