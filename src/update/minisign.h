#pragma once
// Checks detached minisign signatures with libsodium. Only the pre-hashed form ("ED": Ed25519 over the
// BLAKE2b-512 digest of the file) is accepted, so a signature always covers a fixed-size digest; the
// legacy form that signs the whole file ("Ed") is refused.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vm {

struct MinisignKey {
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 32> key{};
};

// Reads a public key given as the Base64 text of the whole two-line key file ("untrusted comment: ...",
// then the Base64 of "Ed" + key id + key). The key, or an error text.
[[nodiscard]] std::variant<MinisignKey, std::string> minisign_key_from_file_base64(std::string_view b64);

// Checks `signature_file` (the four-line .minisig text) for `data` against `key`: the key id, the
// signature of the file's digest, and the global signature over that signature and the trusted comment.
// Nothing when all hold, else an error text.
[[nodiscard]] std::optional<std::string> minisign_verify(const MinisignKey& key,
                                                         std::string_view signature_file,
                                                         std::string_view data);

// The trusted comment of a well-formed signature file (the text after "trusted comment: "); nothing
// when the file does not have the four-line shape. Trust it only after minisign_verify passed.
[[nodiscard]] std::optional<std::string> minisign_trusted_comment(std::string_view signature_file);

// Standard Base64 (with padding) to bytes; nothing when the text is not exactly that.
[[nodiscard]] std::optional<std::string> base64_decode(std::string_view b64);

}  // namespace vm
