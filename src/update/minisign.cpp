/*
 * Reads minisign key and signature files and checks a package against them with libsodium. Both
 * file kinds are split into lines first, and their Base64 lines decode to a two-byte algorithm, an
 * eight-byte key id and then the key or signature. minisign_verify forms a chain: the first
 * signature covers the package's digest, the second covers the first signature and the trusted
 * comment. Decoding and verifying both go through ready(), so the library is started before its
 * first use.
 */
#include "update/minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace vm {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

// Lines of a text file: "\n" ends a line (a "\r" before it is dropped); one final line end is allowed.
std::vector<std::string_view> text_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    // Without a further "\n", `nl` is npos and substr takes the rest.
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // This break ends the loop for a last line without "\n": npos + 1 wraps to 0, so nothing would
    // be removed below.
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// sodium_init gives 0 on the first start, 1 when already started and -1 on failure. The static
// runs it once, even with several threads, and a failure is remembered.
bool ready() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

}  // namespace

std::optional<std::string> base64_decode(std::string_view b64) {
  if (!ready()) return std::nullopt;
  // Four characters carry three bytes; the extra three cover the division's rounding down. For 56
  // characters this reserves 45 bytes, of which a 42-byte key record uses 42.
  std::string out(b64.size() / 4 * 3 + 3, '\0');
  std::size_t len = 0;
  const char* end = nullptr;
  // The null ignore list makes blanks and line breaks invalid. Since `end` is passed, the decoder
  // may stop early and still report success, so it must also have reached the end of the input.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), b64.data(), b64.size(),
                        nullptr, &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != b64.data() + b64.size())
    return std::nullopt;
  out.resize(len);
  return out;
}

std::optional<std::string> minisign_trusted_comment(std::string_view signature_file) {
  const auto lines = text_lines(signature_file);
  // Only the shape is checked here: a forged comment is returned just like a genuine one.
  if (lines.size() != 4 || !starts_with(lines[2], kTrusted)) return std::nullopt;
  return std::string(lines[2].substr(kTrusted.size()));
}

std::variant<MinisignKey, std::string> minisign_key_from_file_base64(std::string_view b64) {
  const std::string bad = "The update public key of this build is not a minisign public key";
  const auto file = base64_decode(b64);
  if (!file) return bad;
  // The lines are views into `file`, which must outlive them.
  const auto lines = text_lines(*file);
  if (lines.size() != 2 || !starts_with(lines[0], kUntrusted)) return bad;
  const auto raw = base64_decode(lines[1]);
  // 42 bytes are 2 for "Ed", 8 for the key id and 32 for the key; the copies below rely on this
  // size.
  if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0) return bad;
  MinisignKey key;
  std::memcpy(key.id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

std::optional<std::string> minisign_verify(const MinisignKey& key, std::string_view signature_file,
                                           std::string_view data) {
  const std::string malformed = "The update signature is not a minisign signature";
  if (!ready()) return "The signature library could not start";
  const auto lines = text_lines(signature_file);
  if (lines.size() != 4 || !starts_with(lines[0], kUntrusted) || !starts_with(lines[2], kTrusted))
    return malformed;
  const auto sig = base64_decode(lines[1]);
  const auto global = base64_decode(lines[3]);
  // 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature. The fixed offsets
  // below depend on these size checks.
  if (!sig || sig->size() != 74 || !global || global->size() != crypto_sign_BYTES) return malformed;

  const std::string_view algorithm(sig->data(), 2);
  if (algorithm == "Ed") return "The update signature uses the legacy minisign form, which is not accepted";
  if (algorithm != "ED") return malformed;
  // The id is no proof of anything; comparing it first gives a wrong key its own error text.
  if (std::memcmp(sig->data() + 2, key.id.data(), key.id.size()) != 0)
    return "The update was signed with another key";

  const auto* sig64 = reinterpret_cast<const unsigned char*>(sig->data() + 10);
  // The digest must be the full 64 bytes, as that is the message the signature was made over.
  unsigned char digest[crypto_generichash_BYTES_MAX];
  crypto_generichash_state st;
  crypto_generichash_init(&st, nullptr, 0, sizeof digest);
  crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  crypto_generichash_final(&st, digest, sizeof digest);
  if (crypto_sign_verify_detached(sig64, digest, sizeof digest, key.key.data()) != 0)
    return "The update signature does not match the package";

  // The global signature covers the file signature and the trusted comment.
  const std::string_view comment = lines[2].substr(kTrusted.size());
  // The signed message is the 64 raw signature bytes, without algorithm and key id, followed
  // directly by the comment without its prefix or line end.
  std::string signed_part(sig->data() + 10, crypto_sign_BYTES);
  signed_part.append(comment);
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(signed_part.data()),
                                  signed_part.size(), key.key.data()) != 0)
    return "The update signature's trusted comment was changed";
  return std::nullopt;
}

}  // namespace vm
