// What the value reader and the text reader share: the number model, the range checks and the
// failure messages, so both inputs report a refused value in the same words.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "base/json_emit.h"

namespace vm::readers {

// A JSON number as the JSON readers classify it: an integer without fraction or exponent that fits
// u64 is unsigned, else one that fits i64 is signed, everything else is floating point.
struct Num {
  enum Kind { Unsigned, Signed, Float } kind = Unsigned;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;
};

inline std::string invalid_type(std::string_view found, std::string_view expected) {
  std::string m = "invalid type: ";
  m += found;
  m += ", expected ";
  m += expected;
  return m;
}

inline std::string found_bool(bool b) {
  return b ? "boolean `true`" : "boolean `false`";
}
inline std::string found_string(std::string_view s) {
  std::string m = "string ";
  append_json_string(m, s);
  return m;
}
inline std::string found_float(double d) {
  std::string m = "floating point `";
  append_json_double(m, d);
  return m + "`";
}
inline std::string found_num(const Num& n) {
  switch (n.kind) {
    case Num::Unsigned:
      return "integer `" + std::to_string(n.u) + "`";
    case Num::Signed:
      return "integer `" + std::to_string(n.i) + "`";
    case Num::Float:
      break;
  }
  return found_float(n.f);
}

// Integers are taken only when they fit the member's width; floating-point numbers are refused even
// when whole, so 10.0 never becomes 10.
template <class T>
bool int_from_num(const Num& n, T& out, std::string_view expected, std::string& err) {
  using L = std::numeric_limits<T>;
  bool fits = false;
  if (n.kind == Num::Float) {
    err = invalid_type(found_num(n), expected);
    return false;
  }
  if (n.kind == Num::Unsigned) {
    fits = n.u <= static_cast<std::uint64_t>(L::max());
    if (fits) out = static_cast<T>(n.u);
  } else if (n.i >= 0) {
    fits = static_cast<std::uint64_t>(n.i) <= static_cast<std::uint64_t>(L::max());
    if (fits) out = static_cast<T>(n.i);
  } else {
    fits = L::is_signed && n.i >= static_cast<std::int64_t>(L::min());
    if (fits) out = static_cast<T>(n.i);
  }
  if (!fits) err = "invalid value: " + found_num(n) + ", expected " + std::string(expected);
  return fits;
}

inline double double_from_num(const Num& n) {
  switch (n.kind) {
    case Num::Unsigned:
      return static_cast<double>(n.u);
    case Num::Signed:
      return static_cast<double>(n.i);
    case Num::Float:
      break;
  }
  return n.f;
}

inline constexpr std::string_view kBoolean = "a boolean";
inline constexpr std::string_view kString = "a string";
inline constexpr std::string_view kSequence = "a sequence";
inline constexpr std::string_view kMap = "a map";

}  // namespace vm::readers
