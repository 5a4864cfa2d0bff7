// Looking up embedded files by the address a page asked for.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/gtk/asset_types.h"

namespace vm::assets {

inline constexpr std::string_view kScheme = "velmora";
inline constexpr std::string_view kAppOrigin = "velmora://app";
inline constexpr std::string_view kAppPrefix = "velmora://app/";

// The file path that an app-scheme address names: the part after "velmora://app/" up to any
// query or fragment. Nothing when the address is not an app address or the path is not one
// exact file name (empty, a directory, "." or ".." segments, empty segments, a backslash, a NUL,
// or percent-escapes, which the table never contains).
std::optional<std::string> request_path(std::string_view uri);

// The entry with exactly that path in `table`, or null.
const Asset* find(std::span<const Asset> table, std::string_view path);

// The entry in the embedded table.
inline const Asset* find(std::string_view path) {
  return find(embedded_table(), path);
}

// Whether the address is a page of this application (the only pages the bridge serves).
bool is_app_uri(std::string_view uri);

}  // namespace vm::assets
