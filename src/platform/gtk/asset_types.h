// The embedded page files and the rules for naming them. Header-only and free of GTK so the
// build-time generator and the unit tests share exactly the rules the app serves with.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace vm::assets {

struct Asset {
  const char* path;  // relative to the page tree, '/'-separated, no leading '/'
  const char* mime;
  const char* data;
  std::size_t size;
};

inline std::string_view extension_of(std::string_view path) {
  auto slash = path.rfind('/');
  auto dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

// Only lower-case extensions are mapped: the page tree is ours, and a mistyped name should fail
// loudly as an unknown type rather than be guessed.
inline const char* mime_for_path(std::string_view path) {
  struct Row {
    std::string_view ext;
    const char* mime;
  };
  static constexpr Row rows[] = {
      {"html", "text/html"},        {"htm", "text/html"},       {"js", "text/javascript"},
      {"mjs", "text/javascript"},   {"css", "text/css"},        {"json", "application/json"},
      {"svg", "image/svg+xml"},     {"png", "image/png"},       {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},       {"gif", "image/gif"},       {"webp", "image/webp"},
      {"avif", "image/avif"},       {"ico", "image/x-icon"},    {"woff2", "font/woff2"},
      {"woff", "font/woff"},        {"ttf", "font/ttf"},        {"otf", "font/otf"},
      {"mp3", "audio/mpeg"},        {"wav", "audio/wav"},       {"ogg", "audio/ogg"},
      {"m4a", "audio/mp4"},         {"txt", "text/plain"},      {"map", "application/json"},
      {"wasm", "application/wasm"}, {"xml", "application/xml"}, {"webmanifest", "application/manifest+json"},
  };
  const auto ext = extension_of(path);
  for (const auto& r : rows)
    if (r.ext == ext) return r.mime;
  return "application/octet-stream";
}

inline bool is_text_mime(std::string_view mime) {
  return mime.starts_with("text/") || mime == "application/json" || mime == "image/svg+xml" ||
         mime == "application/xml" || mime == "application/manifest+json";
}

// The generated table, sorted by path.
std::span<const Asset> embedded_table();

}  // namespace vm::assets
