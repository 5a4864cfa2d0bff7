#pragma once
// The updater: asks the manifest address whether a newer version exists, and downloads, verifies and
// installs its package. Made afresh for each check from the build configuration.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "update/manifest.h"
#include "update/minisign.h"

namespace vm {

// The largest package downloaded.
inline constexpr std::size_t kPackageMaxBytes = 256 * 1024 * 1024;

// When a request gives up before its overall limit: connecting (TCP and TLS) takes longer than
// `connect`, or fewer than `low_speed_bytes` per second arrive for `low_speed_time`.
struct StallLimits {
  std::chrono::seconds connect{15};
  long low_speed_bytes = 1024;
  std::chrono::seconds low_speed_time{30};
};

struct UpdateConfig {
  std::string manifest_url;     // https, path ending in "/latest.json"
  std::string public_key;       // Base64 of the two-line minisign public key file
  std::string current_version;  // the running version
  std::string ca_file;          // extra trusted certificates (test builds only)
  StallLimits stall;            // of the manifest and the package requests
};

// One GET over https. `error` is set when no whole answer arrived (no connection, the time limit, more
// than `max_bytes`, a redirect to another scheme); otherwise `status` and `body` hold the answer.
struct HttpGet {
  std::string url;
  std::string accept;  // the Accept header
  std::size_t max_bytes = 0;
  std::chrono::seconds timeout{20};
  StallLimits stall;
};
struct HttpAnswer {
  long status = 0;
  std::string body;
  std::string error;
};
using HttpFetch = std::function<HttpAnswer(const HttpGet&)>;

// The fetch of the running program: the shared HTTPS transport (https only, redirects too), with the
// proxy from the environment and, in test builds, `ca_file` trusted as well.
[[nodiscard]] HttpFetch https_fetch(std::string ca_file);

struct UpdateCheck {
  std::optional<UpdateOffer> offer;  // a newer version, when there is one
  std::string error;                 // set when the check failed
};

class Updater {
 public:
  // The updater for `config`, or the error text when the configuration cannot be used.
  [[nodiscard]] static std::variant<Updater, std::string> make(const UpdateConfig& config, HttpFetch fetch);

  // Fetches and reads the manifest. 204 means no update; any status but 200 and 204 is an error.
  [[nodiscard]] UpdateCheck check() const;

  // Downloads the offer's package, verifies its signature (which must be for the offer's version) and
  // that it is a program for this machine, and only then replaces `executable` with exactly the bytes
  // verified. Nothing on success, else the error text (and `executable` untouched).
  [[nodiscard]] std::optional<std::string> install(const UpdateOffer& offer,
                                                   const std::filesystem::path& executable) const;

 private:
  Updater(UpdateConfig config, MinisignKey key, HttpFetch fetch)
      : config_(std::move(config)), key_(key), fetch_(std::move(fetch)) {}

  UpdateConfig config_;
  MinisignKey key_;
  HttpFetch fetch_;
};

}  // namespace vm
