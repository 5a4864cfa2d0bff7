#pragma once
// The clock page address: face.html with a query that names the face, the role and the language.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace vm {

// The built-in faces in their fixed order (the next-design action walks it).
inline constexpr std::array<std::string_view, 13> kBuiltinFaces{
    "minimal", "flip", "analog", "aurora", "nixie", "word", "swiss",
    "alarm",   "lcd",  "dots",   "sky",    "rings", "serif"};

// Position of `face` in kBuiltinFaces (byte for byte), or none.
[[nodiscard]] std::optional<std::size_t> face_index(std::string_view face);

// Every byte but A-Z a-z 0-9 - _ . ~ as %XX (upper-case hex).
[[nodiscard]] std::string percent_encode(std::string_view text);
// URL-safe Base64 without padding.
[[nodiscard]] std::string base64url(std::string_view bytes);

// "face.html?role=..&lang=..&h24=..&sec=..&date=..[&d=..|&face=..][&tz=..]&(transparent|embed)=1".
// The same inputs always give the same bytes: the window code compares addresses to decide reloads.
[[nodiscard]] std::string face_url(const Look& look, std::string_view role, std::string_view lang);

}  // namespace vm
