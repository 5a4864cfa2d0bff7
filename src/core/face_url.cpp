/*
 * Builds the clock page's query in one fixed order: role, language and switches, then the face,
 * the time zone and the display mode. Role, language, design code and time zone go through
 * percent_encode; a built-in face name is appended as it is, because face_index has just matched
 * it against the fixed list. Raw design text is first turned into URL-safe characters by
 * base64url.
 */
#include "core/face_url.h"

namespace vm {

std::optional<std::size_t> face_index(std::string_view face) {
  for (std::size_t i = 0; i < kBuiltinFaces.size(); ++i) {
    if (kBuiltinFaces[i] == face) return i;
  }
  return std::nullopt;
}

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Without the unsigned cast a byte from 0x80 up could be negative, and c >> 4 would index
    // before kHex. Byte 0xEA becomes "%EA".
    const auto c = static_cast<unsigned char>(ch);
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.' || c == '~';
    if (keep) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string base64url(std::string_view bytes) {
  static constexpr char kAlpha[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes form 24 bits, cut into four 6-bit indexes: "Man" is 0x4D616E, giving 19, 22, 5,
    // 46 and so "TWFu".
    const unsigned n = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += kAlpha[n >> 18 & 63];
    out += kAlpha[n >> 12 & 63];
    out += kAlpha[n >> 6 & 63];
    out += kAlpha[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  // Leftover bytes are padded with zero bits only as far as the last character needs: "M" gives
  // "TQ" and "Ma" gives "TWE".
  if (rest == 1) {
    const unsigned n = at(i) << 16;
    out += kAlpha[n >> 18 & 63];
    out += kAlpha[n >> 12 & 63];
  } else if (rest == 2) {
    const unsigned n = at(i) << 16 | at(i + 1) << 8;
    out += kAlpha[n >> 18 & 63];
    out += kAlpha[n >> 12 & 63];
    out += kAlpha[n >> 6 & 63];
  }
  return out;
}

std::string face_url(const Look& look, std::string_view role, std::string_view lang) {
  // Role and language are escaped too: face_path passes whatever role text a page sent.
  std::string url = "face.html?role=";
  url += percent_encode(role);
  url += "&lang=";
  url += percent_encode(lang);
  url += look.h24 ? "&h24=1" : "&h24=0";
  url += look.sec ? "&sec=1" : "&sec=0";
  url += look.date ? "&date=1" : "&date=0";

  const std::string_view face = look.face;
  // substr clamps, so a face shorter than two characters is fine here. A face that is neither a
  // "d:" design nor built in adds no parameter at all.
  if (face.substr(0, 2) == "d:") {
    const std::string_view rest = face.substr(2);
    // A stored design code goes as it is; raw design JSON is wrapped as a "j" code.
    std::string code;
    // The first character alone decides. JSON text such as "{}" starts with neither letter, so
    // "d:{}" becomes "&d=je30"; an empty rest becomes "&d=j".
    if (!rest.empty() && (rest[0] == 'j' || rest[0] == 'z')) {
      code = rest;
    } else {
      code = "j";
      code += base64url(rest);
    }
    url += "&d=";
    url += percent_encode(code);
  } else if (face_index(face)) {
    url += "&face=";
    url += face;
  }
  if (!look.tz.empty()) {
    url += "&tz=";
    url += percent_encode(look.tz);
  }
  url += role == "mini" ? "&transparent=1" : "&embed=1";
  return url;
}

}  // namespace vm
