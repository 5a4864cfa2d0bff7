#include "account/api.h"

#include <cstdlib>

#include "base/json_emit.h"
#include "base/json_nesting.h"
#include "base/utf8.h"
#include "platform/linux/https.h"

#ifndef VM_ACCOUNT_ORIGIN
#define VM_ACCOUNT_ORIGIN "https://velmora.app"
#endif

namespace vm {
namespace {

using json = nlohmann::json;

bool is_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t bad = 0;
    const std::size_t n = utf8::sequence(s, i, bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Counts the object keys of JSON text without building a value.
struct KeyCount final : nlohmann::json_sax<json> {
  std::size_t count = 0;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override {
    ++count;
    return true;
  }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
};

// The members of every object in `v`; the depth is bounded by the nesting check before parsing.
std::size_t member_count(const json& v) {
  std::size_t n = 0;
  if (v.is_object()) {
    n += v.size();
    for (const auto& m : v) n += member_count(m);
  } else if (v.is_array()) {
    for (const auto& m : v) n += member_count(m);
  }
  return n;
}

}  // namespace

ApiConfig account_api_config() {
  ApiConfig c;
  c.base = VM_ACCOUNT_ORIGIN;
#ifdef VM_TEST_BUILD
  if (const char* o = std::getenv("VM_ACCOUNT_ORIGIN"); o && *o) c.base = o;
  if (const char* ca = std::getenv("VM_TEST_CA_FILE"); ca && *ca) c.ca_file = ca;
#endif
  return c;
}

ParsedBody parse_body(std::string_view text) {
  // A whole answer with nothing in it says there is nothing (a backup never made): null, read fine.
  // A body that was cut off never reaches this point.
  if (text.empty()) return {nullptr, true};
  if (!is_utf8(text) || !json_nesting_within(text, kAccountJsonDepth)) return {};
  json v = json::parse(text, nullptr, false);
  if (v.is_discarded()) return {};
  // The parser keeps the last of a repeated member: fewer members in the value than keys in the text
  // tells. (Two plain passes cost a fraction of the parser's callback form on a large backup.)
  KeyCount keys;
  if (!json::sax_parse(text, &keys) || keys.count != member_count(v)) return {};
  return {std::move(v), true};
}

std::optional<std::string> token_from_set_cookies(const std::vector<std::string>& values) {
  for (const auto& raw : values) {
    if (!https::header_value_ok(raw)) continue;
    const auto first = raw.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    const auto last = raw.find_last_not_of(" \t");
    const std::string v = raw.substr(first, last - first + 1);
    if (!v.starts_with("vm_user=")) continue;
    const std::string rest = v.substr(8);
    return rest.substr(0, rest.find(';'));
  }
  return std::nullopt;
}

ApiResult api_request(const ApiConfig& config, std::string_view method, std::string_view path,
                      std::string_view token, const std::optional<json>& body) {
  std::string text;
  if (method != "GET") text = json_text_pretty(body.value_or(json::object()));
  return api_request_text(config, method, path, token, std::move(text));
}

ApiResult api_request_text(const ApiConfig& config, std::string_view method, std::string_view path,
                           std::string_view token, std::string body_text) {
  https::Request r;
  r.method = method == "GET" ? "GET" : method == "PUT" ? "PUT" : "POST";
  r.url = config.base + std::string(path);
  r.user_agent = std::string(kAccountUserAgent);
  r.timeout = config.timeout;
  r.max_body = kAccountBodyCap;
  r.same_origin_only = true;  // a session or a result from any other host would be forged
  r.ca_file = config.ca_file;
  r.allow_loopback_http = true;  // honoured by test builds only
  const auto proxy = https::proxy_from_environment([](const char* n) { return std::getenv(n); });
  r.proxy = proxy.proxy;
  r.no_proxy = proxy.no_proxy;
  if (!token.empty()) r.headers.push_back({"Cookie", "vm_user=" + std::string(token), true});
  if (r.method != "GET") {
    r.headers.push_back({"Content-Type", "application/json; charset=utf-8"});
    r.body = std::move(body_text);
  }

  https::Result res = https::perform(r);
  if (auto* err = std::get_if<std::string>(&res)) return "network: " + *err;
  const auto& resp = std::get<https::Response>(res);
  ApiResponse out;
  out.status = static_cast<std::uint16_t>(resp.status);
  out.token = token_from_set_cookies(https::header_values(resp, "set-cookie"));
  if (!resp.body_cut) {
    auto parsed = parse_body(resp.body);
    out.body = std::move(parsed.value);
    out.body_readable = parsed.readable;
  }
  return out;
}

std::string api_error_text(const ApiResponse& r) {
  if (r.body.is_object()) {
    const auto it = r.body.find("error");
    if (it != r.body.end() && it->is_string()) return it->get<std::string>();
  }
  return "http_" + std::to_string(r.status);
}

}  // namespace vm
