/*
 * Builds an Updater from a configuration, asks the manifest address for a newer version and puts
 * that version's package in place of the executable. `make` refuses an unusable configuration, so
 * `check` and `install` can rely on a parsed key and an https manifest address. Both send their
 * requests through the HttpFetch handed to `make`; `https_fetch` builds one that goes over the
 * network. The offer that `check` returns is what `install` takes, and the executable is replaced
 * only after the signature, the signed version and the program test have passed.
 */
#include "update/updater.h"

#include <cstdlib>

#include "core/version.h"
#include "platform/linux/https.h"
#include "update/installer.h"
#include "update/program_check.h"

namespace vm {

namespace {

// Whether `url` is https with a path that ends in "/latest.json" (query and fragment aside).
bool manifest_url_ok(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.substr(0, scheme.size()) != scheme) return false;
  url.remove_prefix(scheme.size());
  url = url.substr(0, url.find_first_of("?#"));
  const auto slash = url.find('/');
  if (slash == 0 || slash == std::string_view::npos) return false;  // no host, or no path
  constexpr std::string_view tail = "/latest.json";
  // The length test must come first: with a shorter `url` the subtraction would wrap and `substr`
  // throw. "h/latest.json" just passes, 13 >= 1 + 12.
  return url.size() >= slash + tail.size() && url.substr(url.size() - tail.size()) == tail;
}

}  // namespace

HttpFetch https_fetch(std::string ca_file) {
  return [ca_file = std::move(ca_file)](const HttpGet& get) {
    https::Request r;
    r.url = get.url;
    r.headers.push_back({"Accept", get.accept});
    r.user_agent = "Velmora/" + std::string(kAppVersion);
    r.timeout = get.timeout;
    r.connect_timeout = get.stall.connect;
    r.low_speed_bytes = get.stall.low_speed_bytes;
    r.low_speed_time = get.stall.low_speed_time;
    r.max_body = get.max_bytes;
    // Read at each request, so a changed proxy variable counts from the next one on.
    const auto proxy = https::proxy_from_environment([](const char* n) { return std::getenv(n); });
    r.proxy = proxy.proxy;
    r.no_proxy = proxy.no_proxy;
    r.ca_file = ca_file;
    auto res = https::perform(r);
    // A failed transfer carries status 0, which is why callers must look at `error` before
    // `status`.
    if (auto* err = std::get_if<std::string>(&res)) return HttpAnswer{0, {}, std::move(*err)};
    auto& resp = std::get<https::Response>(res);
    if (resp.body_cut)
      return HttpAnswer{resp.status,
                        {},
                        resp.cut_reason.empty() ? "the answer was cut off or is too large" : resp.cut_reason};
    return HttpAnswer{resp.status, std::move(resp.body), {}};
  };
}

std::variant<Updater, std::string> Updater::make(const UpdateConfig& config, HttpFetch fetch) {
  // Tested before the address, so a build without updates gets this text and not a complaint about
  // https.
  if (config.manifest_url.empty() || config.public_key.empty())
    return std::string("Updates are not set up in this build");
  if (!manifest_url_ok(config.manifest_url))
    return std::string("The update address of this build must be https and end in /latest.json");
  // Parsing the key here makes a malformed one fail before any request is sent.
  auto key = minisign_key_from_file_base64(config.public_key);
  if (auto* err = std::get_if<std::string>(&key)) return std::move(*err);
  return Updater(config, std::get<MinisignKey>(key), std::move(fetch));
}

UpdateCheck Updater::check() const {
  const HttpAnswer a = fetch_(
      {config_.manifest_url, "application/json", kManifestMaxBytes, std::chrono::seconds(20), config_.stall});
  if (!a.error.empty()) return {std::nullopt, "Could not check for updates: " + a.error};
  // Neither offer nor error: the caller sees a successful check that found nothing.
  if (a.status == 204) return {};
  if (a.status != 200) return {std::nullopt, "Update check failed with status: " + std::to_string(a.status)};
  ManifestRead read = read_manifest(a.body, config_.current_version);
  return {std::move(read.offer), std::move(read.error)};
}

std::optional<std::string> Updater::install(const UpdateOffer& offer,
                                            const std::filesystem::path& executable) const {
  // A system install fails before anything is downloaded.
  if (auto err = check_replaceable(executable)) return err;
  const HttpAnswer a = fetch_(
      {offer.url, "application/octet-stream", kPackageMaxBytes, std::chrono::seconds(600), config_.stall});
  if (!a.error.empty()) return "Could not download the update: " + a.error;
  if (a.status < 200 || a.status > 299)
    return "Download request failed with status: " + std::to_string(a.status);
  // Verification covers the bytes in memory, and the same `a.body` goes to replace_executable, so
  // no file in between could differ from what was verified.
  if (auto err = minisign_verify(key_, offer.signature, a.body)) return err;
  // The manifest is not signed; the trusted comment is. Without this an old, validly signed package
  // could be offered as a new version.
  const auto comment = minisign_trusted_comment(offer.signature);
  const auto signed_for = comment ? signed_version(*comment) : std::nullopt;
  if (!signed_for) return std::string("The update signature does not name the version it was signed for");
  // The texts must match exactly: an offer of 2.0.0 whose package was signed for 1.4.0 stops here.
  // The cut to 64 characters keeps an overlong version from swelling the message.
  if (*signed_for != offer.version)
    return "The update package was signed for version " + signed_for->substr(0, 64) + ", not " +
           offer.version + " as the update manifest says";
  if (auto err = check_program(a.body, running_program_header())) return err;
  return replace_executable(executable, a.body);
}

}  // namespace vm
