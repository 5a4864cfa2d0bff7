/*
 * Appends JSON text to a string, from single numbers and strings up to whole document trees. The
 * writer's calls go through one separator step, which uses the stack of open containers and the
 * after-key flag to decide on commas and line breaks, so begin, key, value and end calls must come
 * in document order. The tree walk is built on those same calls, and the two text functions run it
 * on a fresh writer. Once the writer is full, its calls add nothing more.
 */
#include "base/json_emit.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/utf8.h"

namespace vm {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

void append_unsigned(std::string& out, std::uint64_t n) noexcept {
  // A 64-bit number takes at most 20 characters, so the conversion always fits.
  std::array<char, 24> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), n);
  out.append(buf.data(), r.ptr);
}

void append_signed(std::string& out, std::int64_t n) noexcept {
  std::array<char, 24> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), n);
  out.append(buf.data(), r.ptr);
}

}  // namespace

void append_json_double(std::string& out, double v) noexcept {
  // JSON has no form for NaN or infinity.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // Zero is handled apart because the magnitude test below would send it to the exponent form; the
  // sign of a negative zero is kept.
  if (v == 0) {
    out += std::signbit(v) ? "-0.0" : "0.0";
    return;
  }
  // The shortest round-trip digits, taken from the scientific form "d.ddde[+-]xx".
  std::array<char, 64> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific);
  std::string_view sci(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
  const bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  const auto e_pos = sci.find('e');
  // 123.45 arrives as 1.2345e+02, which leaves the digits 12345 and the exponent 2.
  std::string digits;
  for (char c : sci.substr(0, e_pos))
    if (c != '.') digits += c;
  int exp10 = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());

  if (negative) out += '-';
  const double mag = std::fabs(v);
  // Plain notation covers 1e-5 up to, but not including, 1e16. Outside that range the exponent is
  // written with its sign and no padding, as in 1e+16 or 1.5e-7.
  if (mag >= 1e-5 && mag < 1e16) {
    if (exp10 >= 0) {
      const auto int_len = static_cast<std::size_t>(exp10) + 1;
      // 1500 has digits 15 and exponent 3, so int_len is 4: two zeros fill it up, and the .0 keeps
      // it recognisable as a floating-point number. 123.45 is split after its third digit instead.
      if (digits.size() <= int_len) {
        out += digits;
        out.append(int_len - digits.size(), '0');
        out += ".0";
      } else {
        out.append(digits, 0, int_len);
        out += '.';
        out.append(digits, int_len);
      }
    } else {
      out += "0.";
      // 0.00123 has digits 123 and exponent -3, so two zeros follow the point.
      out.append(static_cast<std::size_t>(-exp10 - 1), '0');
      out += digits;
    }
    return;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1);
  }
  out += 'e';
  out += exp10 < 0 ? '-' : '+';
  append_unsigned(out, static_cast<std::uint64_t>(exp10 < 0 ? -exp10 : exp10));
}

void append_json_string(std::string& out, std::string_view s, JsonQuote quote) noexcept {
  const bool script = quote == JsonQuote::script;
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\r':
          out += "\\r";
          break;
        default:
          if (c < 0x20 || (script && c == '<')) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    std::size_t bad = 0;
    const std::size_t len = utf8::sequence(s, i, bad);
    // Length 0 marks an invalid sequence: one replacement character stands for its `bad` bytes.
    // The loop relies on `bad` being at least 1 to move on.
    if (len == 0) {
      out += kReplacement;
      i += bad;
    } else if (script && len == 3 && s.compare(i, 2, "\xe2\x80") == 0 &&
               (s[i + 2] == '\xa8' || s[i + 2] == '\xa9')) {
      // Older JavaScript takes these two characters as line ends inside a string literal, though
      // JSON allows them.
      out += s[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
      i += len;
    } else {
      out.append(s, i, len);
      i += len;
    }
  }
  out += '"';
}

void JsonWriter::newline() noexcept {
  if (!pretty_) return;
  out_ += '\n';
  out_.append(levels_.size() * 2, ' ');
}

void JsonWriter::before_value() noexcept {
  // The comma and line break were already written in front of the key, so its value follows
  // directly.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (levels_.empty()) return;
  if (levels_.back().any) out_ += ',';
  levels_.back().any = true;
  newline();
}

// The level is popped before the line break, which lines the bracket up with the line that opened
// the container. An empty container gets no break and stays {} or [].
void JsonWriter::close(char bracket) noexcept {
  const bool any = !levels_.empty() && levels_.back().any;
  if (!levels_.empty()) levels_.pop_back();
  if (any) newline();
  out_ += bracket;
}

void JsonWriter::begin_object() noexcept {
  if (full()) return;
  before_value();
  out_ += '{';
  levels_.push_back({});
}
void JsonWriter::end_object() noexcept {
  // A full writer leaves out closing brackets too, so text that reached the limit can end with
  // containers still open.
  if (full()) return;
  close('}');
}
void JsonWriter::begin_array() noexcept {
  if (full()) return;
  before_value();
  out_ += '[';
  levels_.push_back({});
}
void JsonWriter::end_array() noexcept {
  if (full()) return;
  close(']');
}

void JsonWriter::key(std::string_view k) noexcept {
  if (full()) return;
  // The key takes the separator for the whole pair; the flag set below stops the value from adding
  // a second one.
  before_value();
  append_json_string(out_, k);
  out_ += pretty_ ? ": " : ":";
  after_key_ = true;
}

void JsonWriter::null() noexcept {
  if (full()) return;
  before_value();
  out_ += "null";
}
void JsonWriter::boolean(bool b) noexcept {
  if (full()) return;
  before_value();
  out_ += b ? "true" : "false";
}
void JsonWriter::integer(std::int64_t n) noexcept {
  if (full()) return;
  before_value();
  append_signed(out_, n);
}
void JsonWriter::unsigned_integer(std::uint64_t n) noexcept {
  if (full()) return;
  before_value();
  append_unsigned(out_, n);
}
void JsonWriter::floating(double d) noexcept {
  if (full()) return;
  before_value();
  append_json_double(out_, d);
}
void JsonWriter::string(std::string_view s) noexcept {
  if (full()) return;
  before_value();
  append_json_string(out_, s);
}

void JsonWriter::value(const nlohmann::json& root) noexcept {
  using json = nlohmann::json;
  using vt = json::value_t;
  // An explicit stack rather than recursion: values that came from outside may nest very deeply.
  struct Frame {
    // Frames point into the caller's tree, which must not change during the walk.
    const json* container;
    json::const_iterator it;
  };
  std::vector<Frame> stack;
  const json* v = &root;
  for (;;) {
    if (full()) return;
    // Null here means that a container has just ended and there is only its parent to go on with.
    if (v != nullptr) {
      switch (v->type()) {
        case vt::null:
        case vt::discarded:
          null();
          break;
        case vt::boolean:
          boolean(v->get_ref<const json::boolean_t&>());
          break;
        case vt::number_integer:
          integer(v->get_ref<const json::number_integer_t&>());
          break;
        case vt::number_unsigned:
          unsigned_integer(v->get_ref<const json::number_unsigned_t&>());
          break;
        case vt::number_float:
          floating(v->get_ref<const json::number_float_t&>());
          break;
        case vt::string:
          string(v->get_ref<const json::string_t&>());
          break;
        case vt::binary:
          begin_array();
          // JSON has no binary type, so the bytes become an array of numbers, 0 to 255.
          for (auto byte : v->get_ref<const json::binary_t&>()) unsigned_integer(byte);
          end_array();
          break;
        case vt::object:
          begin_object();
          stack.push_back({v, v->cbegin()});
          break;
        case vt::array:
          begin_array();
          stack.push_back({v, v->cbegin()});
          break;
      }
    }
    v = nullptr;
    // A scalar root ends here on the first turn, a container root once its own frame is popped.
    if (stack.empty()) return;
    Frame& top = stack.back();
    if (top.it == top.container->cend()) {
      if (top.container->is_object())
        end_object();
      else
        end_array();
      stack.pop_back();
      continue;
    }
    if (top.container->is_object()) key(top.it.key());
    v = &*top.it;
    // Advance before the next turn: a nested container pushes a frame, which may move the vector's
    // storage and leave `top` dangling.
    ++top.it;
  }
}

std::string json_text(const nlohmann::json& v) noexcept {
  JsonWriter w(false);
  w.value(v);
  return w.take();
}

std::string json_text_pretty(const nlohmann::json& v) noexcept {
  JsonWriter w(true);
  w.value(v);
  return w.take();
}

}  // namespace vm
