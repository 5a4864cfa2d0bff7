#pragma once
// The account server client: one request to the account server and the error text of an answer.

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vm {

inline constexpr std::string_view kAccountUserAgent = "VelmoraDesktop/0.1.0";
inline constexpr std::size_t kAccountBodyCap = 31'457'280;
inline constexpr int kAccountJsonDepth = 512;

struct ApiConfig {
  std::string base;  // https origin, no path, no trailing slash
  std::chrono::milliseconds timeout{20000};
  std::string ca_file;  // test builds only
};

// The build's account server (test builds: VM_ACCOUNT_ORIGIN and VM_TEST_CA_FILE from the environment).
[[nodiscard]] ApiConfig account_api_config();

struct ApiResponse {
  std::optional<std::string> token;  // from the answer's vm_user cookie; may be present and empty
  nlohmann::json body;               // null when empty, unreadable or not JSON
  std::uint16_t status = 0;
  // The whole body arrived and is empty or JSON text (null included). False when it was cut, too
  // large, not UTF-8, nested too deeply or not JSON: a backup download in that state must not be
  // replaced.
  bool body_readable = false;
};

// The answer, or "network: ..." when none arrived.
using ApiResult = std::variant<ApiResponse, std::string>;

// Blocking; never call it on the main thread. "GET" and "PUT" are themselves, any other method POST.
[[nodiscard]] ApiResult api_request(const ApiConfig& config, std::string_view method, std::string_view path,
                                    std::string_view token, const std::optional<nlohmann::json>& body);

// The same with the body already written: PUT and POST send `body_text` as it stands, GET sends none.
// For a caller that must know the exact size of what goes up.
[[nodiscard]] ApiResult api_request_text(const ApiConfig& config, std::string_view method,
                                         std::string_view path, std::string_view token,
                                         std::string body_text);

// The answer's `error` when the body is an object whose `error` is a string, else "http_<status>".
[[nodiscard]] std::string api_error_text(const ApiResponse& r);

// The session token from an answer's Set-Cookie values, in order.
[[nodiscard]] std::optional<std::string> token_from_set_cookies(const std::vector<std::string>& values);

// JSON text to a value; empty text is a readable null. `readable` false (and null) for text that is
// not UTF-8, not JSON, deeper than kAccountJsonDepth, or that names a member twice in one object (the
// value would silently lose one).
struct ParsedBody {
  nlohmann::json value;
  bool readable = false;
};
[[nodiscard]] ParsedBody parse_body(std::string_view text);

}  // namespace vm
