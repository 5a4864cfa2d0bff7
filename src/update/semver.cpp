/*
 * Parses version texts strictly and orders them. parse_semver peels the text from its end, first
 * the build part, then the pre-release, until three numbers remain. compare_semver relies on the
 * parser having refused leading zeros, which lets it compare numeric identifiers as text.
 */
#include "update/semver.h"

#include <algorithm>
#include <charconv>

namespace vm {

namespace {

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number without a leading zero ("0" itself is fine) that fits 64 bits.
std::optional<std::uint64_t> number(std::string_view s) {
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t v = 0;
  // Digits alone may still be too large: 18446744073709551616 is one past the limit and reports an
  // error here.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Empty pieces are kept, so "1..2" gives three and an empty text gives one. That is how "1.2.3-"
// and "1.2.3+" get refused by identifier_ok.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

bool identifier_ok(std::string_view id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
  if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
  // The build part goes first because it may hold a dash: in "1.2.3+a-b" that dash starts no
  // pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    for (auto id : split(text.substr(plus + 1), '.'))
      if (!identifier_ok(id)) return std::nullopt;
    text = text.substr(0, plus);
  }
  SemVer v;
  // The first dash separates; later ones belong to identifiers, so "1.2.3-rc-1.2" has the
  // identifiers "rc-1" and "2".
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto id : split(text.substr(dash + 1), '.')) {
      // Numeric identifiers follow the rules of number(), so "beta.01" is refused, while "0a"
      // counts as a word and passes.
      if (!identifier_ok(id) || (all_digits(id) && !number(id))) return std::nullopt;
      v.pre.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  const auto parts = split(text, '.');
  if (parts.size() != 3) return std::nullopt;
  const auto major = number(parts[0]), minor = number(parts[1]), patch = number(parts[2]);
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

std::strong_ordering compare_semver(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  if (a.pre.empty() != b.pre.empty())  // a release is above its pre-releases
    return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  // Only the shared positions are compared here; the lengths decide at the end.
  const std::size_t n = std::min(a.pre.size(), b.pre.size());
  for (std::size_t i = 0; i < n; ++i) {
    // For beta.2 against beta.10 the words tie, then "2" is shorter than "10" and so ranks lower.
    const bool an = all_digits(a.pre[i]), bn = all_digits(b.pre[i]);
    std::strong_ordering c = std::strong_ordering::equal;
    if (an && bn) {
      c = a.pre[i].size() <=> b.pre[i].size();  // no leading zeros, so longer is larger
      if (c == 0) c = a.pre[i] <=> b.pre[i];
    } else if (an != bn) {
      c = an ? std::strong_ordering::less : std::strong_ordering::greater;
    } else {
      c = a.pre[i] <=> b.pre[i];
    }
    if (c != 0) return c;
  }
  // All shared identifiers are equal, so the longer list ranks higher: beta is below beta.1.
  return a.pre.size() <=> b.pre.size();
}

}  // namespace vm
