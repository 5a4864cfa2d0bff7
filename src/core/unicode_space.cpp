/*
 * Trims by decoding whole code points inward from each end until one is not a space. The result is
 * a view into the caller's bytes and lives only as long as they do.
 */
#include "core/unicode_space.h"

#include <cstddef>
#include <optional>

#include "base/utf8.h"

namespace vm {

bool is_unicode_space(char32_t c) noexcept {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

namespace {

// Start of the UTF-8 sequence that ends just before `end` (continuation bytes skipped back).
std::size_t start_before(std::string_view s, std::size_t end) noexcept {
  // Needs end > 0, which the loop condition e > b ensures. A UTF-8 sequence has at most three
  // continuation bytes, hence the limit.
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
    auto d = utf8::decode(s, b);
    if (!d || !is_unicode_space(d->cp)) break;
    b += d->len;
  }
  std::size_t e = s.size();
  while (e > b) {
    std::size_t st = start_before(s, e);
    auto d = utf8::decode(s, st);
    // The sequence must end exactly at e: for 0x20 0x80 the space decodes with length 1, so the
    // stray byte stops the trim.
    if (!d || st + d->len != e || !is_unicode_space(d->cp)) break;
    e = st;
  }
  return s.substr(b, e - b);
}

}  // namespace vm
