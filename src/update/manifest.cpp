/*
 * Turns the text of an update manifest into an offer or an error, and picks the signed version out
 * of a signature's trusted comment. read_manifest goes from cheap checks to specific ones: size,
 * JSON shape, the two versions, and for a newer version the package entry of this platform. The
 * signature is merely decoded here; minisign_verify is what checks it against a key.
 */
#include "update/manifest.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "update/minisign.h"
#include "update/semver.h"

namespace vm {

namespace {

ManifestRead fail(std::string text) {
  return ManifestRead{std::nullopt, std::move(text)};
}

// The pointer refers into `obj`, so it is valid only while the parsed document lives. A missing
// member and one that is not a string both give null.
const std::string* text_member(const nlohmann::json& obj, const char* name) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(name);
  return it != obj.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

bool is_https(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  // Refuses the bare scheme and keeps url[i] below within range.
  if (url.size() <= scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  return true;
}

std::string_view without_v(std::string_view v) {
  return !v.empty() && (v[0] == 'v' || v[0] == 'V') ? v.substr(1) : v;
}

}  // namespace

std::optional<std::string> signed_version(std::string_view trusted_comment) {
  constexpr std::string_view field = "version:";
  std::optional<std::string> found;
  // Each turn cuts one token off the front: "file:a version:v1.2.0" gives "file:a", which is
  // skipped, then "version:v1.2.0", which leaves "1.2.0".
  while (!trusted_comment.empty()) {
    const auto start = trusted_comment.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    trusted_comment.remove_prefix(start);
    const auto end = trusted_comment.find_first_of(" \t");
    const std::string_view token = trusted_comment.substr(0, end);
    trusted_comment.remove_prefix(token.size());
    if (token.substr(0, field.size()) != field) continue;
    if (found) return std::nullopt;  // two versions: neither is the one signed for
    found = std::string(without_v(token.substr(field.size())));
  }
  // A bare "version:" or "version:v" names no version.
  if (found && found->empty()) return std::nullopt;
  return found;
}

std::string_view update_platform() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux-unknown";
#endif
}

ManifestRead read_manifest(std::string_view text, std::string_view current) {
  if (text.size() > kManifestMaxBytes) return fail("The update manifest is too large");
  // With `false` a syntax error gives a discarded value instead of an exception.
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("The update manifest is not a JSON object");

  const std::string* version = text_member(doc, "version");
  if (!version) return fail("The update manifest has no version");
  const auto offered = parse_semver(*version);
  if (!offered) return fail("The update manifest has an invalid version: " + version->substr(0, 64));
  const auto running = parse_semver(current);
  if (!running) return fail("The running version is invalid: " + std::string(current));
  // Neither offer nor error is set here, which is how a caller tells "nothing newer" from a
  // failure.
  if (compare_semver(*offered, *running) <= 0) return {};

  const nlohmann::json* entry = nullptr;
  if (const auto p = doc.find("platforms"); p != doc.end() && p->is_object())
    if (const auto e = p->find(std::string(update_platform())); e != p->end() && e->is_object()) entry = &*e;
  if (!entry) return fail("The update manifest has no package for " + std::string(update_platform()));
  const std::string* url = text_member(*entry, "url");
  const std::string* signature = text_member(*entry, "signature");
  if (!url) return fail("The update manifest has no package address");
  if (!signature) return fail("The update manifest has no signature");
  if (!is_https(*url)) return fail("The update package address is not https");
  auto sig_text = base64_decode(*signature);
  if (!sig_text) return fail("The update signature in the manifest is not Base64");

  // The strings are copied because `version` and `url` point into `doc`, which ends with this
  // call.
  UpdateOffer offer{std::string(without_v(*version)), *url, std::move(*sig_text)};
  return ManifestRead{std::move(offer), {}};
}

}  // namespace vm
