// The HTTPS transport against loopback servers: real TLS with a certificate made here, our own redirect
// loop, the shared time limit, the body cap and the header checks.

#include "platform/linux/https.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "loopback_server.h"

namespace vm {
namespace {

using test::Conn;
using test::http_answer;
using test::HttpRequest;
using test::LoopbackServer;
using test::TestCert;

// Base request for the tests that talk to a loopback server without TLS. The three-second limit
// keeps a stuck transfer from stalling the run; tests about size or time override the fields they
// need.
https::Request plain(const std::string& url) {
  https::Request r;
  r.url = url;
  r.timeout = std::chrono::milliseconds(3000);
  r.allow_loopback_http = true;
  return r;
}

// Unwraps a result that should be a response. On an error it records a test failure without
// stopping and hands back a default Response, so the caller's next checks still run. The result is
// taken by value so that the response can be moved out of it.
https::Response answer(https::Result res) {
  if (const auto* err = std::get_if<std::string>(&res)) ADD_FAILURE() << "no answer: " << *err;
  auto* r = std::get_if<https::Response>(&res);
  return r ? std::move(*r) : https::Response{};
}

// The counterpart of answer() for expected failures. A response turns into a marker text, so a
// comparison with the wanted message fails readably.
std::string error_of(const https::Result& res) {
  const auto* err = std::get_if<std::string>(&res);
  return err ? *err : "<answered>";
}

// A port on which nothing listens.
int refused_port() {
  // The port number has to be read before reset() destroys the server. The handler can be null
  // because nobody sends this server a request.
  auto s = std::make_unique<LoopbackServer>(nullptr);
  const int p = s->port();
  s.reset();
  return p;
}

TEST(Https, TlsIsVerifiedAgainstTheGivenCaFileAndNeverSkipped) {
  const TestCert cert = TestCert::make();
  LoopbackServer server([](const HttpRequest&, Conn& c) { c.write(http_answer(200, "{\"ok\":1}")); }, &cert);
  https::Request r;
  r.url = server.origin() + "/x";
  r.timeout = std::chrono::milliseconds(5000);

  // With no ca_file set, nothing vouches for the certificate made above, so the handshake must
  // fail. The request count of zero shows that no HTTP request got through first.
  const std::string err = error_of(https::perform(r));
  EXPECT_NE(err.find("SSL certificate"), std::string::npos) << err;
  EXPECT_EQ(server.request_count(), 0u);

  // Nothing but the CA file changes between the two calls, so it alone accounts for the success.
  r.ca_file = cert.cert_file;
  const auto ok = answer(https::perform(r));
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "{\"ok\":1}");
  EXPECT_FALSE(ok.body_cut);
  ASSERT_EQ(server.request_count(), 1u);
}

TEST(Https, HttpsNeverFollowsARedirectDownToHttp) {
  const TestCert cert = TestCert::make();
  LoopbackServer target([](const HttpRequest&, Conn& c) { c.write(http_answer(200, "")); });
  LoopbackServer server(
      [&](const HttpRequest&, Conn& c) {
        c.write(http_answer(302, "", {"Location: " + target.origin() + "/"}));
      },
      &cert);
  https::Request r;
  r.url = server.origin() + "/";
  r.ca_file = cert.cert_file;
  // Plain HTTP to loopback is allowed here, so the refusal must come from the step down from https
  // and not from a general bar on http addresses.
  r.allow_loopback_http = true;
  EXPECT_EQ(error_of(https::perform(r)), "redirect to a non-https address refused");
  EXPECT_EQ(target.request_count(), 0u);
}

TEST(Https, SendsTheRequestAsGivenWithAnEmptyExpectAndCollectsTheAnswer) {
  LoopbackServer server([](const HttpRequest&, Conn& c) {
    // Two cookies under differently cased names with another header between them: header_values()
    // below must ignore case and keep both values in arrival order.
    c.write(http_answer(201, "done", {"Set-Cookie: a=1", "X-Other: y", "set-cookie: b=2; Path=/"}));
  });
  auto r = plain(server.origin() + "/p?q=1");
  r.method = "PUT";
  r.user_agent = "Agent/1";
  // The third member ties the Cookie to the first origin. There is no redirect here, so it must
  // still be sent.
  r.headers = {{"Content-Type", "application/json"}, {"Cookie", "k=v", true}};
  r.body = std::string(3 << 20, 'x');  // large enough that curl would otherwise ask for 100-continue
  const auto a = answer(https::perform(r));
  EXPECT_EQ(a.status, 201);
  EXPECT_EQ(a.body, "done");
  EXPECT_EQ(https::header_values(a, "SET-COOKIE"), (std::vector<std::string>{"a=1", "b=2; Path=/"}));

  const auto req = server.requests().at(0);
  EXPECT_EQ(req.method, "PUT");
  EXPECT_EQ(req.target, "/p?q=1");
  EXPECT_EQ(req.header("User-Agent"), "Agent/1");
  EXPECT_EQ(req.header("Cookie"), "k=v");
  EXPECT_EQ(req.header("Content-Type"), "application/json");
  EXPECT_FALSE(req.header("Expect"));
  // 3 << 20 is 3,145,728 bytes; the full count shows that the body arrived whole although no
  // Expect header was sent.
  EXPECT_EQ(req.body.size(), 3u << 20);

  // A GET carries no body and no Content-Type, whatever the caller gave.
  r.method = "GET";
  (void)answer(https::perform(r));
  // r still holds the large body and the Content-Type from the PUT, so their absence here is the
  // transport's doing.
  const auto get = server.requests().at(1);
  EXPECT_EQ(get.method, "GET");
  EXPECT_TRUE(get.body.empty());
  EXPECT_FALSE(get.header("Content-Type"));
}

TEST(Https, AnIllegalHeaderIsRefusedBeforeAnythingIsSentAndNotEchoed) {
  LoopbackServer server([](const HttpRequest&, Conn& c) { c.write(http_answer(200, "")); });
  // A line break that would start a header of its own, a control byte, and bytes outside ASCII.
  // The literals are split because a hex escape takes in every hex digit after it: "\x01cret"
  // would swallow the c.
  const std::vector<std::string> bad_tokens = {"secret\r\nX-Injected: 1",
                                               "se\x01"
                                               "cret",
                                               "s\xc3"
                                               "\xa9"
                                               "cret"};
  for (const std::string& bad : bad_tokens) {
    auto r = plain(server.origin() + "/");
    r.headers = {{"Cookie", "vm_user=" + bad}};
    const std::string err = error_of(https::perform(r));
    // Comparing the whole message, not searching in it, is what proves that the refused value is
    // not repeated there.
    EXPECT_EQ(err, "invalid header value");
  }
  EXPECT_EQ(server.request_count(), 0u);
}

TEST(Https, RedirectsAreFollowedByOurLoop) {
  // /n/<k> redirects to /n/<k-1>; /n/0 answers.
  LoopbackServer server([](const HttpRequest& q, Conn& c) {
    // substr(3) drops the "/n/" and leaves the number.
    const int k = std::stoi(q.target.substr(3));
    // The final answer echoes the method and body it was sent, so the client can tell from "GET:"
    // or "POST:doc" what the last hop carried.
    if (k == 0) return (void)c.write(http_answer(200, q.method + ":" + q.body));
    // A number from 100 up is itself the status to send and leads straight to /n/0; a smaller one
    // counts down by 302. So /n/307 answers 307 with /n/0, and /n/3 answers 302 with /n/2. The
    // Location has no host, so the client must resolve it against the current address.
    c.write(http_answer(k >= 100 ? k : 302, "", {"Location: /n/" + std::to_string(k >= 100 ? 0 : k - 1)}));
  });
  {
    // Ten redirects are the most that are followed, and /n/10 needs exactly ten to reach /n/0. The
    // url in the answer is the last address, not the one asked for.
    const auto a = answer(https::perform(plain(server.origin() + "/n/10")));
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.redirects, 10);
    EXPECT_EQ(a.url, server.origin() + "/n/0");
  }
  // One hop more ends in an error; the last 302 is not handed back as an answer.
  EXPECT_EQ(error_of(https::perform(plain(server.origin() + "/n/11"))), "Maximum (10) redirects followed");

  struct Row {
    std::string method;
    int status;
    std::string answer;
  };
  // POST becomes a GET without a body on 302 and 303, PUT on 303 alone. The other rows repeat the
  // method and the body.
  for (const auto& row : std::vector<Row>{{"POST", 302, "GET:"},
                                          {"POST", 303, "GET:"},
                                          {"PUT", 303, "GET:"},
                                          {"PUT", 302, "PUT:doc"},
                                          {"POST", 307, "POST:doc"},
                                          {"PUT", 308, "PUT:doc"}}) {
    auto r = plain(server.origin() + "/n/" + std::to_string(row.status));
    r.method = row.method;
    r.body = "doc";
    r.headers = {{"Content-Type", "text/plain"}};
    EXPECT_EQ(answer(https::perform(r)).body, row.answer) << row.method << " " << row.status;
    const auto last = server.requests().back();
    // An answer ends in 'c' just when it ends in "doc", that is, when the body was kept.
    // Content-Type must stay with the body and go with it.
    EXPECT_EQ(last.header("Content-Type").has_value(), row.answer.back() == 'c') << row.method << row.status;
  }
}

TEST(Https, FirstOriginHeadersStayOnTheFirstOriginAndARefusedHopIsNoAnswer) {
  LoopbackServer other([](const HttpRequest&, Conn& c) { c.write(http_answer(200, "other")); });
  const int dead = refused_port();
  LoopbackServer server([&](const HttpRequest& q, Conn& c) {
    if (q.target == "/same") return (void)c.write(http_answer(302, "", {"Location: /end"}));
    if (q.target == "/away")
      return (void)c.write(http_answer(302, "", {"Location: " + other.origin() + "/"}));
    if (q.target == "/dead")
      return (void)c.write(
          http_answer(302, "", {"Location: http://127.0.0.1:" + std::to_string(dead) + "/"}));
    c.write(http_answer(200, "end"));
  });
  auto r = plain(server.origin() + "/same");
  // Cookie is tied to the first origin by its flag; X-All is not and goes along on each hop.
  r.headers = {{"Cookie", "vm_user=T", true}, {"X-All", "1"}};
  EXPECT_EQ(answer(https::perform(r)).body, "end");
  EXPECT_EQ(server.requests().back().header("Cookie"), "vm_user=T");

  r.url = server.origin() + "/away";
  EXPECT_EQ(answer(https::perform(r)).body, "other");
  // The second server shares the host and differs in its port, which is enough to make it another
  // origin, so the Cookie is dropped.
  const auto there = other.requests().at(0);
  EXPECT_FALSE(there.header("Cookie"));
  EXPECT_EQ(there.header("X-All"), "1");

  // curl still knows the 302's status here; it must not pass for an answer.
  r.url = server.origin() + "/dead";
  // "onnect" matches the error text whether it says "Connect" or "connect".
  EXPECT_NE(error_of(https::perform(r)).find("onnect"), std::string::npos);
}

// Another host (127.0.0.2 on the same port), another port, or another name for the same server are
// other origins: with same_origin_only set, a redirect there is no answer and reaches nobody.
TEST(Https, SameOriginOnlyRefusesARedirectToAnyOtherOrigin) {
  const TestCert cert = TestCert::make();
  const auto foreign = [](const HttpRequest&, Conn& c) {
    c.write(http_answer(200, "foreign", {"Set-Cookie: vm_user=FORGED"}));
  };
  LoopbackServer server(
      [](const HttpRequest& q, Conn& c) {
        // What follows "/to/" becomes the Location as it stands: "/to//end" gives "/end". The
        // status is 307 so that a followed redirect would repeat the POST with its body at the new
        // address.
        if (q.target.starts_with("/to/"))
          return (void)c.write(http_answer(307, "", {"Location: " + q.target.substr(4)}));
        c.write(http_answer(200, "end"));
      },
      &cert);
  // Takes the port of the first server, which must therefore exist already, so that the host alone
  // differs. The next server differs in its port.
  LoopbackServer other_host(foreign, &cert, "127.0.0.2", server.port());
  LoopbackServer other_port(foreign, &cert);
  const std::string port = std::to_string(server.port());
  auto r = [&](const std::string& location) {
    https::Request q;
    q.url = server.origin() + "/to/" + location;
    q.method = "POST";
    q.body = "code";
    q.ca_file = cert.cert_file;
    q.timeout = std::chrono::milliseconds(5000);
    q.same_origin_only = true;
    return q;
  };
  // The third address leads back to the first server under another name. Origins are compared as
  // written, not by where they lead.
  for (const std::string& location :
       {other_host.origin() + "/", other_port.origin() + "/", "https://localhost:" + port + "/end"}) {
    EXPECT_EQ(error_of(https::perform(r(location))), "redirect to another origin refused") << location;
  }
  EXPECT_EQ(other_host.request_count() + other_port.request_count(), 0u);
  EXPECT_EQ(server.request_count(), 3u);  // only the first hops

  // A bare path and the full spelling of the first origin both count as the same origin and are
  // followed.
  for (const std::string& location : {std::string("/end"), "https://127.0.0.1:" + port + "/end"}) {
    const auto a = answer(https::perform(r(location)));
    EXPECT_EQ(a.body, "end") << location;
    EXPECT_EQ(a.redirects, 1);
  }
  // Without the flag the same redirect reaches the second host: the fixture really is another host.
  auto open = r(other_host.origin() + "/");
  open.same_origin_only = false;
  EXPECT_EQ(answer(https::perform(open)).body, "foreign");
  EXPECT_EQ(other_host.request_count(), 1u);
}

TEST(Https, TheBodyCapAndTheTimeLimitCutTheBodyButKeepTheStatus) {
  LoopbackServer server([](const HttpRequest& q, Conn& c) {
    if (q.target == "/slow-body") {
      // Promises ten bytes, sends five and then outlasts the client's 300 ms, so time runs out
      // after the status has arrived.
      c.write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12345");
      return c.sleep_ms(3000);
    }
    if (q.target == "/silent") return c.sleep_ms(3000);
    c.write(http_answer(200, std::string(1000, 'b')));
  });
  auto r = plain(server.origin() + "/big");
  // A body exactly as long as the cap is not cut; with a cap of 999 the same 1000 bytes are.
  r.max_body = 1000;
  {
    const auto a = answer(https::perform(r));
    EXPECT_FALSE(a.body_cut);
    EXPECT_EQ(a.body.size(), 1000u);
  }
  r.max_body = 999;
  {
    const auto a = answer(https::perform(r));
    EXPECT_TRUE(a.body_cut);
    EXPECT_EQ(a.status, 200);
  }
  r.url = server.origin() + "/slow-body";
  r.timeout = std::chrono::milliseconds(300);
  {
    const auto a = answer(https::perform(r));
    EXPECT_TRUE(a.body_cut);
    EXPECT_EQ(a.status, 200);
  }
  r.url = server.origin() + "/silent";
  // Without a status line there is nothing to return, so here the time limit gives an error, not a
  // cut answer.
  EXPECT_NE(error_of(https::perform(r)).find("timed out"), std::string::npos);
}

TEST(Https, OneTimeLimitCoversEveryHop) {
  LoopbackServer server([](const HttpRequest& q, Conn& c) {
    // Each hop stays well under the 500 ms limit, but the seven answers from /6 to /0 need about
    // 1050 ms. Only a limit shared by the hops can run out.
    c.sleep_ms(150);
    const int k = std::stoi(q.target.substr(1));
    c.write(http_answer(k ? 302 : 200, "", {"Location: /" + std::to_string(k - 1)}));
  });
  auto r = plain(server.origin() + "/6");
  r.timeout = std::chrono::milliseconds(500);
  EXPECT_NE(error_of(https::perform(r)).find("timed out"), std::string::npos);
  // Three hops take 450 ms, so time runs out during the fourth; a limit that started afresh on
  // each hop would let all seven requests through.
  EXPECT_LT(server.request_count(), 5u);
}

TEST(Https, ProxyComesFromTheEnvironmentInOrder) {
  struct Row {
    std::map<std::string, std::string> env;
    https::ProxyChoice want;
  };
  // ALL_PROXY comes before HTTPS_PROXY, and NO_PROXY before no_proxy. An empty value, an ftp
  // address or a malformed one is passed over for the next variable, while "b:2" is taken without
  // a scheme. no_proxy is reported even when no proxy is found.
  const std::vector<Row> rows = {
      {{}, {}},
      {{{"ALL_PROXY", "http://a:1"}, {"HTTPS_PROXY", "http://b:2"}}, {"http://a:1", ""}},
      {{{"ALL_PROXY", "ftp://a:1"}, {"https_proxy", "b:2"}}, {"b:2", ""}},
      {{{"all_proxy", ""}, {"http_proxy", "socks5h://c:3"}, {"NO_PROXY", "x"}, {"no_proxy", "y"}},
       {"socks5h://c:3", "x"}},
      {{{"HTTP_PROXY", "::bad::"}, {"no_proxy", "y"}}, {"", "y"}},
  };
  for (const auto& row : rows) {
    // The lookup is passed in, so the real environment plays no part. Null means unset, as with
    // getenv, and differs from a variable set to the empty string. The pointers stay valid because
    // they point into the row.
    const auto got = https::proxy_from_environment([&](const char* n) -> const char* {
      auto it = row.env.find(n);
      return it == row.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(got.proxy, row.want.proxy);
    EXPECT_EQ(got.no_proxy, row.want.no_proxy);
  }
}

// Quitting ends a transfer that would otherwise wait out its whole time limit, and refuses new ones, so
// the threads waiting on them can be joined at once.
TEST(Https, AbortAllEndsTheTransferUnderWayAndRefusesTheNext) {
  // Atomic because the handler sets it while the test thread polls it. Waiting for it makes
  // abort_all() hit a transfer already under way, not one yet to begin.
  std::atomic<bool> asked{false};
  LoopbackServer server([&](const HttpRequest&, Conn& c) {
    asked = true;
    c.write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12");
    c.sleep_ms(60000);  // the rest never comes
  });
  auto r = plain(server.origin() + "/slow");
  r.timeout = std::chrono::minutes(10);
  std::string error;
  // error is written by this thread and read only after join(), so it needs no lock.
  std::thread transfer([&] { error = error_of(https::perform(r)); });
  while (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  https::abort_all();
  transfer.join();  // within about a second; the time limit is ten minutes
  // A status and two body bytes had arrived, yet an abort gives an error, unlike the time limit,
  // which returns the cut body.
  EXPECT_EQ(error, "cancelled: Velmora is quitting");
  // The refusal outlasts the aborted transfer and nothing here lifts it, so tests sharing this
  // process must do their transfers before this one.
  EXPECT_EQ(error_of(https::perform(plain(server.origin() + "/next"))), "cancelled: Velmora is quitting");
  EXPECT_EQ(server.request_count(), 1u);
}

}  // namespace
}  // namespace vm
