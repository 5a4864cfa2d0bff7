// Reading the settings records straight from the text of settings.json, in one pass and without an
// intermediate tree. The text must be strict JSON: no BOM, comments, trailing commas, leading zeros,
// NaN or lone surrogates; members are taken in the order written, and a record member written twice
// fails while a repeated monitor key replaces the earlier entry.
#include <locale.h>

#include <bitset>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "base/utf8.h"
#include "settings/fields.h"
#include "settings/read_common.h"
#include "settings/settings_read.h"

namespace vm {
namespace {

using namespace readers;

// Deeper nesting than any settings document needs; it bounds the recursion that skipping an unknown
// member's value takes, so a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 128;

// Floating-point text is converted in the C locale: GTK sets the user's locale at start, and a
// decimal comma must not change how the file reads.
locale_t c_numeric_locale() {
  // Created on the first floating-point conversion, once even if threads race, and kept until the
  // process ends.
  static const locale_t loc = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// A cursor over text it does not own, so the viewed bytes must outlive it. A reader that fails
// leaves the reason in `error`, and callers pass the false straight up. The position only moves
// forward, except where refuse() puts it back to a value's start.
class Text {
 public:
  explicit Text(std::string_view s) : s_(s) {}

  std::string error;

  bool fail(std::string_view msg) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) {
      if (s_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    error = std::string(msg) + " at line " + std::to_string(line) + " column " + std::to_string(column);
    return false;
  }

  // Moves past blanks for good, so the position then stands on the byte returned. The cast keeps
  // bytes from 0x80 up positive, apart from the -1 for end of text.
  int peek() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
      ++pos_;
    return pos_ < s_.size() ? static_cast<unsigned char>(s_[pos_]) : -1;
  }
  bool at_end() { return peek() == -1; }
  void advance() { ++pos_; }

  // The caller must have seen the opening bracket, which is stepped over unchecked. The 128th open
  // container is accepted and the 129th fails. closes_at_once() and next() make the matching
  // leave() call when they take the closing bracket.
  bool enter() {
    if (++depth_ > kMaxDepth) return fail("recursion limit exceeded");
    ++pos_;
    return true;
  }
  void leave() { --depth_; }

  // Is the container empty? Consumes the closing bracket when it is. A comma right after the opening
  // bracket is a syntax error that the element reader reports.
  bool closes_at_once(char close) {
    if (peek() == close) {
      ++pos_;
      leave();
      return true;
    }
    return false;
  }

  // After an element: "," (more follow) or the closing bracket (done).
  bool next(char close, bool& done) {
    const int c = peek();
    if (c == ',') {
      ++pos_;
      // Looking past the comma catches "[1,]" here; "[1,,2]" passes and fails when the next
      // element is read.
      if (peek() == close) return fail("trailing comma");
      done = false;
      return true;
    }
    if (c == close) {
      ++pos_;
      leave();
      done = true;
      return true;
    }
    if (c == -1) return fail(close == '}' ? "EOF while parsing an object" : "EOF while parsing a list");
    return fail(close == '}' ? "expected `,` or `}`" : "expected `,` or `]`");
  }

  bool key(std::string& out) {
    const int c = peek();
    if (c == -1) return fail("EOF while parsing an object");
    if (c != '"') return fail("key must be a string");
    if (!string(out)) return false;
    if (peek() != ':') return fail(at_end() ? "EOF while parsing an object" : "expected `:`");
    ++pos_;
    return true;
  }

  // Compares only the word's own length: "nullx" matches, and the stray "x" is left for next() to
  // refuse.
  bool literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word)
      return fail(pos_ + word.size() > s_.size() ? "EOF while parsing a value" : "expected ident");
    pos_ += word.size();
    return true;
  }

  // Expects the position on the opening quote and leaves it after the closing one. Plain ASCII
  // runs are appended in one piece; whatever stops a run is dealt with before the next run starts.
  bool string(std::string& out) {
    out.clear();
    ++pos_;  // the opening quote
    for (;;) {
      const std::size_t start = pos_;
      while (pos_ < s_.size()) {
        const auto c = static_cast<unsigned char>(s_[pos_]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++pos_;
      }
      out.append(s_, start, pos_ - start);
      if (pos_ >= s_.size()) return fail("EOF while parsing a string");
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return fail("control character (\\u0000-\\u001F) found while parsing a string");
      if (c >= 0x80) {
        std::size_t bad = 0;
        const std::size_t len = utf8::sequence(s_, pos_, bad);
        if (len == 0) return fail("invalid unicode code point");
        out.append(s_, pos_, len);
        pos_ += len;
        continue;
      }
      if (!escape(out)) return false;
    }
  }

  // Checks the JSON grammar by hand, because strtod_l would also take "0x10", "inf" or "nan". The
  // caller must have seen a minus sign or a digit. A fraction or an exponent makes a Float even of
  // a whole value such as 1.0 or 1e2.
  bool number(Num& out) {
    const std::size_t start = pos_;
    const bool negative = s_[pos_] == '-';
    if (negative) ++pos_;
    auto digit = [&] { return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; };
    if (!digit()) return fail("invalid number");
    if (s_[pos_] == '0') {
      ++pos_;
      if (digit()) return fail("invalid number");
    } else {
      while (digit()) ++pos_;
    }
    bool integer = true;
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      integer = false;
      if (!digit()) return fail("invalid number");
      while (digit()) ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      integer = false;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (!digit()) return fail("invalid number");
      while (digit()) ++pos_;
    }
    const std::string_view token = s_.substr(start, pos_ - start);
    // An integer that fits is kept exactly, as Signed when it has a minus sign and as Unsigned
    // otherwise. One that does not fit falls through to the conversion below:
    // 18446744073709551616, one above the 64-bit unsigned maximum, becomes a Float.
    if (integer) {
      const char* first = token.data();
      const char* last = token.data() + token.size();
      if (!negative) {
        std::uint64_t u = 0;
        if (std::from_chars(first, last, u).ec == std::errc{}) {
          out = {Num::Unsigned, u, 0, 0};
          return true;
        }
      } else {
        std::int64_t i = 0;
        if (std::from_chars(first, last, i).ec == std::errc{}) {
          out = {Num::Signed, 0, i, 0};
          return true;
        }
      }
    }
    // strtod_l needs a terminating zero byte, which a view into the middle of the text does not
    // have.
    const std::string copy(token);
    const double d = strtod_l(copy.c_str(), nullptr, c_numeric_locale());
    // Overflow comes back as infinity, so "1e400" fails here, while "1e-400" merely shrinks to
    // about zero and is accepted.
    if (!std::isfinite(d)) return fail("number out of range");
    out = {Num::Float, 0, 0, d};
    return true;
  }

  // The words of a refusal: what stands at the current position. Scalars are read to name them.
  bool describe(std::string& found) {
    const int c = peek();
    Num n;
    std::string s;
    switch (c) {
      case -1:
        return fail("EOF while parsing a value");
      case '{':
        found = "map";
        return true;
      case '[':
        found = "sequence";
        return true;
      case 'n':
        found = "null";
        return literal("null");
      case 't':
        found = found_bool(true);
        return literal("true");
      case 'f':
        found = found_bool(false);
        return literal("false");
      case '"':
        if (!string(s)) return false;
        found = found_string(s);
        return true;
      default:
        if (c == '-' || (c >= '0' && c <= '9')) {
          if (!number(n)) return false;
          found = found_num(n);
          return true;
        }
        return fail("expected value");
    }
  }

  bool refuse(std::string_view expected) {
    // Callers have peeked, so this is the value's first byte; restoring it makes the message point
    // there and not behind a scalar that describe() has read. A malformed value reports its syntax
    // error instead.
    const std::size_t at = pos_;
    std::string found;
    if (!describe(found)) return false;
    pos_ = at;
    return fail(invalid_type(found, expected));
  }

  // Any well-formed value, taken and dropped (the value of a key that names no member).
  bool skip() {
    // Bad syntax inside an unknown member still fails the document, but a key repeated within a
    // skipped object passes. Containers are handled first because describe() would leave them
    // unread.
    const int c = peek();
    if (c == '{') {
      if (!enter()) return false;
      if (closes_at_once('}')) return true;
      std::string k;
      for (bool done = false; !done;) {
        if (!key(k) || !skip() || !next('}', done)) return false;
      }
      return true;
    }
    if (c == '[') {
      if (!enter()) return false;
      if (closes_at_once(']')) return true;
      for (bool done = false; !done;) {
        if (!skip() || !next(']', done)) return false;
      }
      return true;
    }
    std::string ignored;
    return describe(ignored);
  }

 private:
  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // All four bytes must be there before the first is read. "00e9" runs through 0, 0, 14 and 14 *
  // 16 + 9 = 233.
  bool hex4(unsigned& out) {
    if (pos_ + 4 > s_.size()) return fail("EOF while parsing a string");
    out = 0;
    for (int k = 0; k < 4; ++k) {
      const int h = hex(s_[pos_ + static_cast<std::size_t>(k)]);
      if (h < 0) return fail("invalid escape");
      out = out * 16 + static_cast<unsigned>(h);
    }
    pos_ += 4;
    return true;
  }

  // `cp` must be no surrogate and at most 0x10FFFF, which escape() ensures. The lead byte carries
  // the top bits and each later byte six more: 0xE9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 |
  // 0x29).
  static void put_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool escape(std::string& out) {
    ++pos_;  // the backslash
    if (pos_ >= s_.size()) return fail("EOF while parsing a string");
    const char e = s_[pos_++];
    switch (e) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return fail("invalid escape");
    }
    unsigned cp = 0;
    if (!hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone trailing surrogate in hex escape");
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (s_.substr(pos_, 2) != "\\u") return fail("lone leading surrogate in hex escape");
      pos_ += 2;
      unsigned low = 0;
      if (!hex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return fail("lone leading surrogate in hex escape");
      // Each half of the pair gives ten bits: D83D and DE00 make 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    put_utf8(out, cp);
    return true;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

// Declared ahead because the alarm and monitor readers call it for their records, while the record
// reader in turn calls them.
template <class R>
requires fields::IsRecord<R>
bool read(Text& t, R& out);

// `out` is set from the first letter before the word is checked, so it may change on failure; the
// record reader allows for this by filling a local record.
bool read(Text& t, bool& out) {
  const int c = t.peek();
  if (c == 't' || c == 'f') {
    out = c == 't';
    return t.literal(out ? "true" : "false");
  }
  return t.refuse(kBoolean);
}

bool read(Text& t, std::string& out) {
  if (t.peek() == '"') return t.string(out);
  return t.refuse(kString);
}

bool is_number_start(int c) {
  return c == '-' || (c >= '0' && c <= '9');
}

// A value that is no number is refused at its start, but a number that does not convert to T is
// reported at the position behind it, since number() has already consumed it.
template <class T>
bool read_int(Text& t, T& out, std::string_view expected) {
  if (!is_number_start(t.peek())) return t.refuse(expected);
  Num n;
  if (!t.number(n)) return false;
  std::string err;
  if (!int_from_num(n, out, expected, err)) return t.fail(err);
  return true;
}

bool read(Text& t, std::uint32_t& out) {
  return read_int(t, out, "u32");
}
bool read(Text& t, std::uint64_t& out) {
  return read_int(t, out, "u64");
}
bool read(Text& t, std::int64_t& out) {
  return read_int(t, out, "i64");
}

bool read(Text& t, double& out) {
  if (!is_number_start(t.peek())) return t.refuse("f64");
  Num n;
  if (!t.number(n)) return false;
  out = double_from_num(n);
  return true;
}

// The first letter decides: "n" can only begin null, and everything else must be an integer. The
// message names a 32-bit type, so T should be one.
template <class T>
bool read(Text& t, std::optional<T>& out) {
  if (t.peek() == 'n') {
    out.reset();
    return t.literal("null");
  }
  T n{};
  if (!read_int(t, n, std::is_signed_v<T> ? "i32" : "u32")) return false;
  out = n;
  return true;
}

bool read(Text& t, std::vector<bool>& out) {
  if (t.peek() != '[') return t.refuse(kSequence);
  if (!t.enter()) return false;
  std::vector<bool> days;
  if (!t.closes_at_once(']')) {
    for (bool done = false; !done;) {
      // Elements go through a plain bool because std::vector<bool> packs bits and has no bool& to
      // hand to read().
      bool b = false;
      if (!read(t, b)) return false;
      days.push_back(b);
      if (!t.next(']', done)) return false;
    }
  }
  out = std::move(days);
  return true;
}

bool read(Text& t, std::vector<Alarm>& out) {
  if (t.peek() != '[') return t.refuse(kSequence);
  if (!t.enter()) return false;
  std::vector<Alarm> alarms;
  if (!t.closes_at_once(']')) {
    for (bool done = false; !done;) {
      Alarm a;
      if (!read(t, a)) return false;
      alarms.push_back(std::move(a));
      if (!t.next(']', done)) return false;
    }
  }
  out = std::move(alarms);
  return true;
}

bool read(Text& t, std::map<std::string, MonitorCfg>& out) {
  if (t.peek() != '{') return t.refuse(kMap);
  if (!t.enter()) return false;
  std::map<std::string, MonitorCfg> monitors;
  if (!t.closes_at_once('}')) {
    std::string k;
    for (bool done = false; !done;) {
      MonitorCfg m;
      if (!t.key(k) || !read(t, m)) return false;
      monitors.insert_or_assign(k, std::move(m));  // a repeated key: the later entry wins
      if (!t.next('}', done)) return false;
    }
  }
  out = std::move(monitors);
  return true;
}

// Reads a record from an object by name or from an array by position. Members the text leaves out
// keep the values of R{}. A local record is filled and moved to `out` at the end, so failure
// leaves `out` untouched.
template <class R>
requires fields::IsRecord<R>
bool read(Text& t, R& out) {
  constexpr std::size_t n = fields::count<R>;
  // with_member turns a run-time index into a typed member; this generic lambda then lets overload
  // resolution choose the reader for that type.
  auto member = [&t](auto& m) { return read(t, m); };
  const int c = t.peek();
  R r{};
  if (c == '{') {
    if (!t.enter()) return false;
    if (!t.closes_at_once('}')) {
      std::bitset<n> seen;
      std::string k;
      for (bool done = false; !done;) {
        if (!t.key(k)) return false;
        const auto index = fields::index_of<R>(k);
        if (!index) {
          if (!t.skip()) return false;
        } else {
          // Tested before the value is read, so the second value of a repeated field is never
          // stored.
          if (seen.test(*index))
            return t.fail("duplicate field `" + std::string(fields::name_of<R>(*index)) + "`");
          seen.set(*index);
          if (!fields::with_member(r, *index, member)) return false;
        }
        if (!t.next('}', done)) return false;
      }
    }
  } else if (c == '[') {
    if (!t.enter()) return false;
    if (!t.closes_at_once(']')) {
      std::size_t i = 0;
      for (bool done = false; !done; ++i) {
        // For a record of two numbers, "[1,2,3]" fails at the third element, whereas "[1]" sets
        // the first and leaves the second at its default.
        if (i >= n) return t.fail("trailing characters");
        if (!fields::with_member(r, i, member) || !t.next(']', done)) return false;
      }
    }
  } else {
    return t.refuse(fields::Record<R>::expecting);
  }
  out = std::move(r);
  return true;
}

// The result gets either a value or an error. Only blanks may follow the value, so "{} {}" fails
// as a whole although its first object was read.
template <class T>
ReadResult<T> read_text(std::string_view text) {
  ReadResult<T> result;
  Text t(text);
  T value{};
  if (!read(t, value)) {
    result.error = std::move(t.error);
  } else if (!t.at_end()) {
    t.fail("trailing characters");
    result.error = std::move(t.error);
  } else {
    result.value = std::move(value);
  }
  return result;
}

}  // namespace

ReadResult<Settings> settings_from_text(std::string_view text) {
  return read_text<Settings>(text);
}

}  // namespace vm
