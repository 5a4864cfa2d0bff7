#pragma once
// The update manifest ("latest.json"):
//   {"version":"1.2.0","notes":"...","pub_date":"...",
//    "platforms":{"linux-x86_64":{"url":"https://...","signature":"<Base64 of the .minisig file>"}}}

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vm {

// The largest manifest read; anything longer is refused unread.
inline constexpr std::size_t kManifestMaxBytes = 256 * 1024;

// The entry of the platforms map that this build installs, e.g. "linux-x86_64".
[[nodiscard]] std::string_view update_platform();

struct UpdateOffer {
  std::string version;    // as the manifest gives it, without a leading "v"
  std::string url;        // https address of the package
  std::string signature;  // the .minisig text
};

struct ManifestRead {
  std::optional<UpdateOffer> offer;  // set when the manifest offers a version newer than `current`
  std::string error;                 // set when the manifest cannot be used
};

// Reads a manifest. A version that is not newer than `current` is no offer (and needs no package
// entry); a newer one needs an https package address and a well-formed Base64 signature.
[[nodiscard]] ManifestRead read_manifest(std::string_view text, std::string_view current);

// The version a package was signed for: the value of the one "version:X" field of its signature's
// trusted comment (fields are separated by blanks or tabs), without a leading "v". Nothing when the
// comment names no version or names more than one.
[[nodiscard]] std::optional<std::string> signed_version(std::string_view trusted_comment);

}  // namespace vm
