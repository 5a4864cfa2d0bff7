// UTF-8 well-formedness by the table of the Unicode standard (no overlongs, no surrogates, nothing
// above U+10FFFF); the one decoder of the program: the emitter replaces ill-formed bytes, the text
// reader and the desktop-entry writer refuse them, the white-space trimmer never counts them as space.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vm::utf8 {

// Length of the well-formed sequence that starts at s[i], or 0 with `bad` set to the length of the
// maximal ill-formed subpart there (what one U+FFFD stands for).
inline std::size_t sequence(std::string_view s, std::size_t i, std::size_t& bad) noexcept {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return 1;
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    bad = 1;
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) {
      bad = k;
      return 0;
    }
    const auto c = static_cast<unsigned char>(s[i + k]);
    const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    if (c < l || c > h) {
      bad = k;
      return 0;
    }
  }
  return need + 1;
}

struct Decoded {
  char32_t cp;
  std::size_t len;
};

// The code point of the well-formed sequence at s[i] and its length; nothing for an ill-formed one.
inline std::optional<Decoded> decode(std::string_view s, std::size_t i) noexcept {
  std::size_t bad = 0;
  const std::size_t len = sequence(s, i, bad);
  if (len == 0) return std::nullopt;
  const auto b0 = static_cast<unsigned char>(s[i]);
  char32_t cp = len == 1 ? b0 : (b0 & (0x7Fu >> len));
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
  return Decoded{cp, len};
}

// Whether all of `s` is well-formed UTF-8.
inline bool valid(std::string_view s) noexcept {
  for (std::size_t i = 0, bad = 0; i < s.size();) {
    const std::size_t len = sequence(s, i, bad);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// The first `max_chars` characters of `s` as well-formed UTF-8: each ill-formed subpart becomes one
// U+FFFD and counts as one character, and a cut never splits a character.
inline std::string cut(std::string_view s, std::size_t max_chars) {
  std::string out;
  out.reserve(std::min(s.size(), max_chars * 4));
  for (std::size_t i = 0, n = 0; i < s.size() && n < max_chars; ++n) {
    std::size_t bad = 0;
    const std::size_t len = sequence(s, i, bad);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      i += bad;
    } else {
      out.append(s, i, len);
      i += len;
    }
  }
  return out;
}

}  // namespace vm::utf8
