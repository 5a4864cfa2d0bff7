#include "core/unicode_space.h"

#include <cstddef>
#include <optional>

namespace vm {

bool is_unicode_space(char32_t c) noexcept {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

namespace {

struct Decoded {
  char32_t cp;
  std::size_t len;
};

// Decodes the UTF-8 sequence that starts at `i`; nothing for a malformed one.
std::optional<Decoded> decode_at(std::string_view s, std::size_t i) noexcept {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len;
  char32_t cp;
  if (b0 < 0x80) return Decoded{b0, 1};
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; }
  else return std::nullopt;
  if (i + len > s.size()) return std::nullopt;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  return Decoded{cp, len};
}

// Start of the UTF-8 sequence that ends just before `end` (continuation bytes skipped back).
std::size_t start_before(std::string_view s, std::size_t end) noexcept {
  std::size_t i = end - 1;
  std::size_t steps = 0;
  while (i > 0 && steps < 3 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
    --i;
    ++steps;
  }
  return i;
}

}  // namespace

std::string_view trim_unicode_space(std::string_view s) noexcept {
  std::size_t b = 0;
  while (b < s.size()) {
    auto d = decode_at(s, b);
    if (!d || !is_unicode_space(d->cp)) break;
    b += d->len;
  }
  std::size_t e = s.size();
  while (e > b) {
    std::size_t st = start_before(s, e);
    auto d = decode_at(s, st);
    if (!d || st + d->len != e || !is_unicode_space(d->cp)) break;
    e = st;
  }
  return s.substr(b, e - b);
}

}  // namespace vm
