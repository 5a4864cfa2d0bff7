/*
 * Turns a shortcut text into a modifier mask and one X11 key symbol. parse_accelerator cuts the
 * text at each "+", trims and lower-cases the word, then asks modifier_of first and key_of second.
 * key_of tries the patterned names and falls back to the named_key table. The names in both tables
 * are lower case, so the lookups depend on that lowering having been done.
 */
#include "core/accelerator.h"

#include <array>
#include <string>
#include <utility>

#include "core/unicode_space.h"

namespace vm {

namespace {

// Changes only A-Z, whatever the locale, so the bytes of multi-byte UTF-8 characters pass through
// untouched.
std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::optional<std::uint32_t> modifier_of(const std::string& w) {
  static const std::array<std::pair<std::string_view, std::uint32_t>, 14> kMods{{
      {"commandorcontrol", kModControl},
      {"cmdorctrl", kModControl},
      {"commandorctrl", kModControl},
      {"cmdorcontrol", kModControl},
      {"control", kModControl},
      {"ctrl", kModControl},
      {"alt", kModAlt},
      {"option", kModAlt},
      {"altgr", kModAlt},
      {"shift", kModShift},
      {"super", kModSuper},
      {"command", kModSuper},
      {"cmd", kModSuper},
      {"meta", kModSuper},
  }};
  for (const auto& [name, bit] : kMods)
    if (w == name) return bit;
  return std::nullopt;
}

// X11 key symbols of the named keys (values of the X protocol's keysym table).
std::optional<std::uint32_t> named_key(const std::string& w) {
  static const std::array<std::pair<std::string_view, std::uint32_t>, 46> kKeys{{
      {"space", 0x20},
      {"tab", 0xff09},
      {"enter", 0xff0d},
      {"return", 0xff0d},
      {"escape", 0xff1b},
      {"esc", 0xff1b},
      {"backspace", 0xff08},
      {"delete", 0xffff},
      {"del", 0xffff},
      {"insert", 0xff63},
      {"home", 0xff50},
      {"end", 0xff57},
      {"pageup", 0xff55},
      {"pagedown", 0xff56},
      {"up", 0xff52},
      {"down", 0xff54},
      {"left", 0xff51},
      {"right", 0xff53},
      {"arrowup", 0xff52},
      {"arrowdown", 0xff54},
      {"arrowleft", 0xff51},
      {"arrowright", 0xff53},
      {"plus", 0x2b},
      {"minus", 0x2d},
      {"equal", 0x3d},
      {"comma", 0x2c},
      {"period", 0x2e},
      {"slash", 0x2f},
      {"backslash", 0x5c},
      {"semicolon", 0x3b},
      {"quote", 0x27},
      {"backquote", 0x60},
      {"bracketleft", 0x5b},
      {"bracketright", 0x5d},
      {"printscreen", 0xff61},
      {"scrolllock", 0xff14},
      {"pause", 0xff13},
      {"capslock", 0xffe5},
      {"numlock", 0xff7f},
      {"numpadadd", 0xffab},
      {"numpadsubtract", 0xffad},
      {"numpadmultiply", 0xffaa},
      {"numpaddivide", 0xffaf},
      {"numpaddecimal", 0xffae},
      {"numpadenter", 0xff8d},
      {"contextmenu", 0xff67},
  }};
  for (const auto& [name, sym] : kKeys)
    if (w == name) return sym;
  return std::nullopt;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::uint32_t> key_of(const std::string& w) {
  if (w.size() == 1) {
    const char c = w[0];
    // For these characters the X11 key symbol equals the ASCII code: "a" gives 0x61. A letter
    // yields its lower-case symbol even when Shift is among the modifiers.
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return static_cast<std::uint32_t>(c);
    static constexpr std::string_view kPunct = "-=,./\\;'`[]";
    if (kPunct.find(c) != std::string_view::npos) return static_cast<std::uint32_t>(c);
    return std::nullopt;
  }
  if (w.size() == 4 && w.starts_with("key") && w[3] >= 'a' && w[3] <= 'z')
    return static_cast<std::uint32_t>(w[3]);
  if (w.size() == 6 && w.starts_with("digit") && w[5] >= '0' && w[5] <= '9')
    return static_cast<std::uint32_t>(w[5]);
  // The keypad digits are consecutive symbols, so "numpad7" gives 0xffb0 + 7 = 0xffb7.
  if (w.size() == 7 && w.starts_with("numpad") && w[6] >= '0' && w[6] <= '9')
    return 0xffb0u + static_cast<std::uint32_t>(w[6] - '0');
  if (w.size() == 4 && w.starts_with("num") && w[3] >= '0' && w[3] <= '9')
    return 0xffb0u + static_cast<std::uint32_t>(w[3] - '0');
  // One-character words have returned above, so w[1] exists here. At most two digits remain, which
  // keeps stoi from throwing, and the test for a leading zero refuses "f0" and "f05". "f24" gives
  // 0xffbd + 24 = 0xffd5, while "f25" is refused.
  if (w.size() <= 3 && w[0] == 'f' && all_digits(std::string_view(w).substr(1)) && w[1] != '0') {
    const int n = std::stoi(w.substr(1));
    if (n >= 1 && n <= 24) return 0xffbdu + static_cast<std::uint32_t>(n);  // F1 = 0xffbe
    return std::nullopt;
  }
  return named_key(w);
}

}  // namespace

std::optional<Accelerator> parse_accelerator(std::string_view text) {
  // The plus key is written "Plus": every "+" separates two words, so an empty word is an error.
  Accelerator acc;
  bool have_key = false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t plus = text.find('+', start);
    // Without a further "+", plus is npos and the count is huge; substr clamps it to the end of
    // the text. After a trailing "+", start equals the size, which substr allows, and the empty
    // word is then refused.
    const std::string word = lower_ascii(trim_unicode_space(text.substr(start, plus - start)));
    if (word.empty() || have_key) return std::nullopt;  // the key is the last word
    if (auto m = modifier_of(word)) {
      // Combining with OR makes a repeated modifier harmless: "Ctrl+Control+A" gives the same mask
      // as "Ctrl+A".
      acc.mods |= *m;
    } else if (auto k = key_of(word)) {
      acc.keysym = *k;
      have_key = true;
    } else {
      return std::nullopt;
    }
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  // Text made of modifiers alone, such as "Ctrl+Alt", ends here; a lone key such as "F5" is
  // accepted.
  if (!have_key) return std::nullopt;
  return acc;
}

}  // namespace vm
