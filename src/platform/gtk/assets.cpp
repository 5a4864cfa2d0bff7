/*
 * Turns the address a page asks for into one entry of a sorted table of embedded files.
 * request_path strips the app prefix and any query or fragment, decodes the rest and accepts it
 * just when it names one plain file; find then searches the table for that exact text. Both answer
 * nothing rather than a near match.
 */
#include "platform/gtk/assets.h"

#include <algorithm>

namespace vm::assets {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // An escape needs two characters after the '%': in "a%4" i is 1 and i + 2 equals the size 3,
    // so the whole text is refused.
    if (i + 2 >= s.size()) return std::nullopt;
    const int hi = hex_value(s[i + 1]), lo = hex_value(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

}  // namespace

bool is_app_uri(std::string_view uri) {
  return uri.starts_with(kAppPrefix);
}

std::optional<std::string> request_path(std::string_view uri) {
  if (!is_app_uri(uri)) return std::nullopt;
  std::string_view raw = uri.substr(kAppPrefix.size());
  // find gives npos, the largest value, for a missing mark, so min picks the earlier mark or
  // leaves the text whole.
  raw = raw.substr(0, std::min(raw.find('?'), raw.find('#')));
  // Decoding first means an escaped "." or "/" is judged like the plain character.
  auto decoded = percent_decode(raw);
  if (!decoded) return std::nullopt;
  const std::string_view path = *decoded;
  if (path.empty() || path.back() == '/') return std::nullopt;
  if (path.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return std::nullopt;
  size_t start = 0;
  // For "a/b" the segments start at 0 and 2, and start then becomes 4, past the size 3, which ends
  // the loop.
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const auto seg = path.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return std::nullopt;
    start = end + 1;
  }
  return decoded;
}

const Asset* find(std::span<const Asset> table, std::string_view path) {
  // The binary search needs the table in this same byte order; it can stop at a neighbour of a
  // missing path, hence the equality check below.
  auto it = std::lower_bound(table.begin(), table.end(), path,
                             [](const Asset& a, std::string_view p) { return std::string_view(a.path) < p; });
  if (it == table.end() || std::string_view(it->path) != path) return nullptr;
  return &*it;
}

}  // namespace vm::assets
