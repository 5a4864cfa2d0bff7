/*
 * Performs HTTPS requests with libcurl, following redirects itself instead of leaving them to the
 * library. perform checks the request, then runs one_hop for one transfer at a time, each on a new
 * handle, and tests every redirect target against the scheme and origin rules before going on.
 * Within a hop, on_header and on_body fill the Response through a shared Hop. All transfers poll
 * one process-wide abort flag from the progress callback. Separate helpers check header values and
 * choose a proxy from the environment.
 */
#include "platform/linux/https.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace vm::https {
namespace {

using Clock = std::chrono::steady_clock;

// Set by abort_all and not cleared here, so later calls to perform fail at once too. Atomic
// because the setter and the transfers may be on different threads.
std::atomic<bool> g_aborted{false};
constexpr const char* kAborted = "cancelled: Velmora is quitting";

// libcurl asks at least once a second, also while nothing arrives: a non-zero answer ends the transfer.
int on_progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return g_aborted.load() ? 1 : 0;
}

// parse_url lowercases scheme and host and fills in the port, so two origins can be compared as
// plain strings.
struct Url {
  std::string scheme, host, port;
  [[nodiscard]] std::string origin() const { return scheme + "://" + host + ":" + port; }
};

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::optional<Url> parse_url(const std::string& text) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  if (!u || curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
  Url out;
  auto part = [&](CURLUPart p, unsigned flags, std::string& dst) {
    char* v = nullptr;
    // curl_url_get hands out an allocated string, which is copied and then given back with
    // curl_free.
    if (curl_url_get(u.get(), p, &v, flags) != CURLUE_OK || !v) return false;
    dst = v;
    curl_free(v);
    return true;
  };
  // The default-port flag supplies 443 for an https address that names no port, so it has the same
  // origin as one written with :443.
  if (!part(CURLUPART_SCHEME, 0, out.scheme) || !part(CURLUPART_HOST, 0, out.host) ||
      !part(CURLUPART_PORT, CURLU_DEFAULT_PORT, out.port))
    return std::nullopt;
  out.scheme = lower(out.scheme);
  out.host = lower(out.host);
  return out;
}

#ifdef VM_TEST_BUILD
bool is_loopback_host(const std::string& host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}
#endif

// Whether a hop to `u` is allowed: https always; plain http only to loopback in a test build whose
// request asked for it and started on plain http (an https start never goes down to http).
bool scheme_allowed(const Url& u, const Request& r, const Url& first) {
  if (u.scheme == "https") return true;
#ifdef VM_TEST_BUILD
  if (u.scheme == "http" && r.allow_loopback_http && first.scheme == "http" && is_loopback_host(u.host))
    return true;
#else
  (void)r;
  (void)first;
#endif
  return false;
}

// State the two callbacks share during one transfer. It points at the Response in one_hop and must
// not outlive it.
struct Hop {
  Response* resp;
  std::size_t max_body;
  int block_status = 0;   // status of the header block being read
  bool answered = false;  // a final (non-1xx) header block has ended
  // Set when max_body ended the transfer, to tell that apart from a network error.
  bool capped = false;
};

// Gets one header line per call, including the status line and the closing blank line. One
// transfer can bring several blocks, say 103 and then 200; each status line empties the list, so
// the interim headers do not mix with the final ones.
size_t on_header(char* data, size_t size, size_t n, void* user) {
  auto* h = static_cast<Hop*>(user);
  const size_t len = size * n;
  std::string line(data, len);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    h->resp->headers.clear();
    h->answered = false;
    const auto sp = line.find(' ');
    // For "HTTP/1.1 404 Not Found" atoi reads from after the first space and stops at the next,
    // giving 404. Without a space the status is 0 and the block does not count as an answer.
    h->block_status = sp == std::string::npos ? 0 : std::atoi(line.c_str() + sp + 1);
  } else if (line.empty()) {
    // A 1xx block leaves answered false, so a connection lost right after it is reported as an
    // error.
    if (h->block_status >= 200) {
      h->answered = true;
      h->resp->status = h->block_status;
    }
  } else if (const auto colon = line.find(':'); colon != std::string::npos) {
    std::string value = line.substr(colon + 1);
    const auto first = value.find_first_not_of(" \t");
    value.erase(0, first == std::string::npos ? value.size() : first);
    h->resp->headers.push_back({line.substr(0, colon), std::move(value)});
  }
  return len;
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
  auto* h = static_cast<Hop*>(user);
  const size_t len = size * n;
  // A chunk that would pass the limit is dropped whole: with a limit of 100 and 90 bytes stored, a
  // chunk of 20 leaves the body at 90.
  if (h->resp->body.size() + len > h->max_body) {
    h->capped = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  h->resp->body.append(data, len);
  return len;
}

// Colons, blanks and line breaks are not in the set, so a name cannot start another header line.
bool header_name_ok(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
  });
}

bool same_name(std::string_view a, std::string_view b) {
  return lower(std::string(a)) == lower(std::string(b));
}

// Owns the list. libcurl keeps only the pointer, so this object must live until the transfer is
// over.
struct CurlList {
  curl_slist* list = nullptr;
  ~CurlList() { curl_slist_free_all(list); }
  bool add(const std::string& line) {
    // A failed append returns null and leaves the old list intact, so the pointer is replaced only
    // on success.
    curl_slist* next = curl_slist_append(list, line.c_str());
    if (!next) return false;
    list = next;
    return true;
  }
};

// Zero leaves libcurl's default in place. The low-speed limit needs both parts: 100 bytes and 30
// seconds end a transfer that stays below 100 bytes a second for 30 seconds.
void set_stall_limits(CURL* c, const Request& r) {
  if (r.connect_timeout.count() > 0)
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connect_timeout.count()));
  if (r.low_speed_bytes > 0 && r.low_speed_time.count() > 0) {
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, r.low_speed_bytes);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(r.low_speed_time.count()));
  }
}

// One hop; sets `next_url` when the answer is a redirect to follow.
Result one_hop(const Request& r, const std::string& url, const std::string& method,
               const std::optional<std::string>& body, bool to_first_origin, long timeout_ms,
               std::string& next_url) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), curl_easy_cleanup);
  if (!h) return std::string("could not start a request");
  CURL* c = h.get();
  Response resp;
  resp.url = url;
  Hop hop{&resp, r.max_body};
  char errbuf[CURL_ERROR_SIZE] = {0};

  CurlList headers;
  for (const auto& hd : r.headers) {
    // Such headers stay behind when a redirect leads to another origin, and are sent again if a
    // later hop returns to the first.
    if (hd.first_origin_only && !to_first_origin) continue;
    // A redirect turned into a GET has lost its body, so the type describing it is left out.
    if (!body && same_name(hd.name, "Content-Type")) continue;
    if (!headers.add(hd.name + ": " + hd.value)) return std::string("out of memory");
  }
  // A name with nothing after the colon removes libcurl's own header, so an upload does not wait
  // for a 100 Continue.
  if (!headers.add("Expect:")) return std::string("out of memory");

  const bool plain_allowed =
#ifdef VM_TEST_BUILD
      r.allow_loopback_http;
#else
      false;
#endif
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, plain_allowed ? "http,https" : "https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
  // Redirects go back to perform, which must check the target before it is contacted.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);  // a proxy's answer is not the server's
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 256L * 1024);  // large answers (backups) in fewer calls
  curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout_ms);
  set_stall_limits(c, r);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  // Needed for on_progress to be called at all; without it abort_all could not stop a running
  // transfer.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
  // Set even when empty, unlike the options after it: libcurl takes an empty string as no proxy
  // and then ignores the proxy variables of the environment.
  curl_easy_setopt(c, CURLOPT_PROXY, r.proxy.c_str());
  if (!r.no_proxy.empty()) curl_easy_setopt(c, CURLOPT_NOPROXY, r.no_proxy.c_str());
  if (!r.user_agent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, r.user_agent.c_str());
  if (!r.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, r.ca_file.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &hop);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &hop);
  if (method == "GET") {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else {
    static const std::string kNone;
    const std::string& b = body ? *body : kNone;  // must outlive curl_easy_perform
    // An explicit size lets the body contain NUL bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(b.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, b.data());
    // POSTFIELDS has made this a POST; another method, such as PUT, replaces just the name in the
    // request line.
    if (method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  const CURLcode rc = curl_easy_perform(c);
  if (rc == CURLE_ABORTED_BY_CALLBACK) return std::string(kAborted);
  // Before a final header block there is only an error text to return. After one, even a broken
  // transfer returns the Response, marked as cut.
  if (!hop.answered) {
    if (rc == CURLE_OK) return std::string("the server sent no answer");
    return std::string(errbuf[0] ? errbuf : curl_easy_strerror(rc));
  }
  resp.body_cut = rc != CURLE_OK || hop.capped;
  // A body stopped by max_body gets no cut_reason, so the caller can tell the limit from a
  // failure.
  if (rc != CURLE_OK && !hop.capped) resp.cut_reason = errbuf[0] ? errbuf : curl_easy_strerror(rc);
  const int s = resp.status;
  if (s == 301 || s == 302 || s == 303 || s == 307 || s == 308) {
    char* loc = nullptr;
    // libcurl resolves a relative Location against the current address. Without a Location
    // next_url stays empty and perform returns the redirect answer itself.
    if (curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &loc) == CURLE_OK && loc) next_url = loc;
  }
  return resp;
}

}  // namespace

void global_init() {
  // Concurrent first callers wait here until the one initialisation is finished.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returns without waiting: running transfers end at their next progress call, so perform may still
// be busy for a moment.
void abort_all() {
  g_aborted = true;
}

// Tab and printable ASCII pass, as does an empty value. CR and LF are refused because they would
// let a value add header lines.
bool header_value_ok(std::string_view v) noexcept {
  return std::all_of(v.begin(), v.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 0x20 && c <= 0x7E);
  });
}

// Repeated headers give one entry each, in the order received.
std::vector<std::string> header_values(const Response& r, std::string_view name) {
  std::vector<std::string> out;
  for (const auto& h : r.headers)
    if (same_name(h.name, name)) out.push_back(h.value);
  return out;
}

// An HTTP error status such as 404 still yields a Response; an error text means that no usable
// answer came or a rule refused the request.
Result perform(const Request& r) {
  global_init();
  if (g_aborted) return std::string(kAborted);
  for (const auto& h : r.headers)
    if (!header_name_ok(h.name) || !header_value_ok(h.value)) return std::string("invalid header value");
  if (!header_value_ok(r.user_agent)) return std::string("invalid header value");

  const auto first = parse_url(r.url);
  if (!first) return std::string("malformed address");
  if (!scheme_allowed(*first, r, *first)) return std::string("only https addresses are allowed");

  // Fixed once for all hops: of a 10000 ms timeout, a first hop that takes 4000 leaves 6000 for
  // the next.
  const auto deadline = Clock::now() + r.timeout;
  std::string url = r.url, method = r.method;
  // A GET drops a given body. Other methods get an empty one when none is given, so one_hop keeps
  // their Content-Type.
  std::optional<std::string> body = method == "GET" ? std::nullopt : std::optional(r.body.value_or(""));
  for (int redirects = 0;; ++redirects) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return "Operation timed out after " + std::to_string(r.timeout.count()) + " milliseconds";
    const auto here = parse_url(url);
    if (!here) return std::string("malformed redirect address");
    std::string next;
    Result res =
        one_hop(r, url, method, body, here->origin() == first->origin(), static_cast<long>(left), next);
    auto* resp = std::get_if<Response>(&res);
    if (!resp || next.empty()) {
      if (resp) resp->redirects = redirects;
      return res;
    }
    // With max_redirects at 1 the first redirect passes, since 0 >= 1 is false, and a second ends
    // the call with an error.
    if (redirects >= r.max_redirects)
      return "Maximum (" + std::to_string(r.max_redirects) + ") redirects followed";
    const auto target = parse_url(next);
    if (!target) return std::string("malformed redirect address");
    // Both tests compare with the first address, not the previous hop, so a chain cannot drift
    // away step by step.
    if (!scheme_allowed(*target, r, *first)) return std::string("redirect to a non-https address refused");
    if (r.same_origin_only && target->origin() != first->origin())
      return std::string("redirect to another origin refused");
    // 303 asks for a GET; a POST answered by 301/302 becomes a GET as browsers do; 307/308 keep both.
    const int s = resp->status;
    // A PUT answered by 302 matches neither case and keeps its method and body.
    if ((s == 303 && method != "HEAD") || ((s == 301 || s == 302) && method == "POST")) {
      method = "GET";
      body.reset();
    }
    url = std::move(next);
  }
}

bool proxy_address_ok(const std::string& proxy) {
  if (proxy.empty()) return false;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  // An address without a scheme is given a default one for this check. The second flag lets the
  // parser accept the socks schemes, and the list below then decides.
  if (!u || curl_url_set(u.get(), CURLUPART_URL, proxy.c_str(),
                         CURLU_DEFAULT_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return false;
  char* scheme = nullptr;
  char* host = nullptr;
  bool ok = curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host;
  if (ok) {
    static const char* const kSchemes[] = {"http", "https", "socks4", "socks4a", "socks5", "socks5h"};
    const std::string s = lower(scheme);
    ok = std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](const char* k) { return s == k; });
  }
  // curl_free accepts null, so this also covers a lookup that failed before host was filled.
  curl_free(scheme);
  curl_free(host);
  return ok;
}

// The first usable name in list order wins; a malformed ALL_PROXY is passed over and HTTPS_PROXY
// can still apply. With none usable, proxy stays as ProxyChoice initialises it.
ProxyChoice proxy_from_environment(const std::function<const char*(const char*)>& getenv) {
  ProxyChoice out;
  for (const char* name :
       {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) {
    const char* v = getenv(name);
    if (v && *v && proxy_address_ok(v)) {
      out.proxy = v;
      break;
    }
  }
  // Taken as it stands, and also when no proxy was found.
  for (const char* name : {"NO_PROXY", "no_proxy"}) {
    const char* v = getenv(name);
    if (v && *v) {
      out.no_proxy = v;
      break;
    }
  }
  return out;
}

}  // namespace vm::https
