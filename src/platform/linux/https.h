#pragma once
// One HTTPS request over libcurl: a fresh connection per call, redirects followed by our own loop so
// the caller decides which headers go to which host, one overall time limit shared by every hop, a
// byte cap on the answer's body, and TLS verification always on.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vm::https {

struct Header {
  std::string name;
  std::string value;
  // Sent only to hops whose origin (scheme, host, port) equals the first URL's: a session cookie.
  bool first_origin_only = false;
};

struct Request {
  std::string method = "GET";  // sent as given; GET never carries a body
  std::string url;
  std::vector<Header> headers;  // an empty `Expect:` is always added
  std::optional<std::string> body;
  std::string user_agent;
  std::chrono::milliseconds timeout{20000};  // from the first byte of DNS to the last body byte, all hops
  std::size_t max_body = static_cast<std::size_t>(-1);
  int max_redirects = 10;
  // Follow a redirect only to the first URL's origin (scheme, host, port); one elsewhere fails with no
  // answer, so nothing (a cookie, a status) is ever taken from another origin.
  bool same_origin_only = false;
  // The proxy to use ("" = none, and the environment is not consulted) and the hosts reached directly.
  std::string proxy;
  std::string no_proxy;
  // The certificates to trust instead of the system store (PEM); empty = the system store. Only test
  // code and test builds set it (the account client reads it from the environment in test builds only).
  std::string ca_file;
  // Test builds only: allow plain http to a loopback host when the first URL is such an address.
  bool allow_loopback_http = false;
  // Each hop gives up when connecting (TCP and TLS) takes longer than `connect_timeout`, or when fewer
  // than `low_speed_bytes` per second arrive for `low_speed_time`. Zero: no such limit.
  std::chrono::milliseconds connect_timeout{0};
  long low_speed_bytes = 0;
  std::chrono::seconds low_speed_time{0};
};

struct Response {
  int status = 0;
  std::vector<Header> headers;  // the final answer's header lines, in order, names as sent
  std::string body;
  // The body is not the whole answer: over the cap, cut by the time limit or by a connection failure.
  // `body` then holds what arrived before the cut.
  bool body_cut = false;
  // Why the body was cut, when it was cut by anything but the byte cap (the transport's words).
  std::string cut_reason;
  std::string url;  // the address that gave the final answer
  int redirects = 0;
};

// The answer, or a text saying why none arrived (DNS, connect, TLS, time limit, too many redirects, a
// refused redirect, an illegal header). The text never contains header values.
using Result = std::variant<Response, std::string>;

// Call once at start-up before any thread starts (later calls do nothing).
void global_init();

// The application is quitting: every transfer under way ends within about a second, and every later
// request fails at once, so the threads waiting on them can be joined.
void abort_all();

[[nodiscard]] Result perform(const Request& request);

// True when every byte is TAB or 0x20..0x7E: what a header value may hold.
[[nodiscard]] bool header_value_ok(std::string_view v) noexcept;

// The values of the final answer's headers named `name` (ASCII case-insensitive), in order.
[[nodiscard]] std::vector<std::string> header_values(const Response& r, std::string_view name);

// The proxy chosen from the environment: the first set and valid of ALL_PROXY, all_proxy, HTTPS_PROXY,
// https_proxy, HTTP_PROXY, http_proxy; NO_PROXY (or no_proxy) lists the hosts reached directly.
struct ProxyChoice {
  std::string proxy;
  std::string no_proxy;
  bool operator==(const ProxyChoice&) const = default;
};
[[nodiscard]] ProxyChoice proxy_from_environment(const std::function<const char*(const char*)>& getenv);
[[nodiscard]] bool proxy_address_ok(const std::string& proxy);

}  // namespace vm::https
