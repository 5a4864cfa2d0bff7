// The shared emitter: number and string forms, pretty and compact layout, and robustness against
// values that came from outside.
#include "base/json_emit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vm {
namespace {

using nlohmann::json;

// The emitter appends, so each call starts from an empty string to see the text of one number
// alone.
std::string dbl(double d) {
  std::string s;
  append_json_double(s, d);
  return s;
}

TEST(JsonEmit, DoubleForms) {
  // A whole number keeps ".0" so that it reads back as floating point. Plain notation runs from
  // 0.00001 to just below 1e16; beyond that comes an exponent, with a sign in both directions:
  // 9.9e-6 and 1e+16. JSON has no form for NaN or infinity, hence null.
  const struct {
    double value;
    const char* text;
  } rows[] = {
      {1.0, "1.0"},
      {0.35, "0.35"},
      {123.0, "123.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {-2.5, "-2.5"},
      {0.00001, "0.00001"},
      {0.000012345, "0.000012345"},
      {0.0000099, "9.9e-6"},
      {1e-7, "1e-7"},
      {1e15, "1000000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e+16"},
      {1.5e16, "1.5e+16"},
      {2e300, "2e+300"},
      {-1.5e-300, "-1.5e-300"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123456.789, "123456.789"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::nan(""), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(dbl(r.value), r.text) << r.text;
    // Null does not convert back to a double, so the non-finite rows skip this. The comparison
    // treats -0.0 and 0.0 as equal; the text check above tells them apart.
    if (std::isfinite(r.value)) {
      // The text must read back as the very same double.
      EXPECT_EQ(json::parse(dbl(r.value)).get<double>(), r.value) << r.text;
    }
  }
}

TEST(JsonEmit, StringEscapes) {
  // The inputs are std::string because one row begins with a NUL byte and needs its explicit
  // length of 4. DEL, the slash and U+2028 pass through unescaped. A three-byte character missing
  // its last byte gives one U+FFFD, but the encoded surrogate gives three, because A0 cannot
  // follow ED and each byte then counts alone.
  const struct {
    std::string in;
    const char* out;
  } rows[] = {
      {"plain / text", R"("plain / text")"},
      {"q\"b\\", R"("q\"b\\")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"한글 ü \xe2\x80\xa8 😀", "\"한글 ü \xe2\x80\xa8 😀\""},
      {"</script>", R"("</script>")"},
      // Ill-formed UTF-8: each maximal ill-formed subpart becomes one U+FFFD.
      {"a\xff"
       "b",
       "\"a\xef\xbf\xbd"
       "b\""},
      {"\xc3", "\"\xef\xbf\xbd\""},
      {"\xe2\x82"
       "x",
       "\"\xef\xbf\xbd"
       "x\""},
      {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},                  // an encoded surrogate
      {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},                                  // an overlong solidus
      {"\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // above U+10FFFF
  };
  for (const auto& r : rows) {
    std::string s;
    append_json_string(s, r.in);
    EXPECT_EQ(s, r.out);
    // Whatever went in, what comes out is JSON that a strict reader accepts.
    EXPECT_TRUE(json::accept(s)) << s;
  }
}

TEST(JsonEmit, ScriptStringsCannotEndTheScript) {
  // Script quoting also escapes '<', U+2028 and U+2029. U+202A shares their first two bytes and
  // stays raw, so the third byte must decide. The last row ends after those two bytes, which
  // become one U+FFFD.
  const struct {
    std::string in;
    const char* out;
  } rows[] = {
      {"clock-m0", R"("clock-m0")"},
      {"a\"b\\c</script>\n", R"("a\"b\\c\u003c/script>\n")"},
      {"\xe2\x80\xa8|\xe2\x80\xa9|\xe2\x80\xaa", "\"\\u2028|\\u2029|\xe2\x80\xaa\""},
      {"<\xe2\x80", "\"\\u003c\xef\xbf\xbd\""},
  };
  for (const auto& r : rows) {
    std::string s;
    append_json_string(s, r.in, JsonQuote::script);
    EXPECT_EQ(s, r.out);
    // With no '<' in the text, it can form neither a closing script tag nor the start of an HTML
    // comment.
    EXPECT_EQ(s.find('<'), std::string::npos) << s;
    EXPECT_TRUE(json::accept(s)) << s;
  }
}

TEST(JsonEmit, ValueLayout) {
  // Keys come out in byte order: "A" before "a", and "é" last because its first byte is above
  // ASCII. The number is the largest unsigned 64-bit value and must not pass through a double,
  // which would round it.
  json v =
      json::parse(R"({"b":[1,-2,1.0,{"z":null,"a":true}],"a":{},"é":[],"A":"x","n":18446744073709551615})");
  EXPECT_EQ(json_text(v),
            R"({"A":"x","a":{},"b":[1,-2,1.0,{"a":true,"z":null}],"n":18446744073709551615,"é":[]})");
  // Each level indents by two spaces, empty containers stay on one line, and no newline follows
  // the last brace.
  EXPECT_EQ(json_text_pretty(v),
            "{\n"
            "  \"A\": \"x\",\n"
            "  \"a\": {},\n"
            "  \"b\": [\n"
            "    1,\n"
            "    -2,\n"
            "    1.0,\n"
            "    {\n"
            "      \"a\": true,\n"
            "      \"z\": null\n"
            "    }\n"
            "  ],\n"
            "  \"n\": 18446744073709551615,\n"
            "  \"é\": []\n"
            "}");
  EXPECT_EQ(json_text(json(0.35)), "0.35");
  EXPECT_EQ(json_text(json(std::nan(""))), "null");
  EXPECT_EQ(json_text(json()), "null");
  EXPECT_EQ(json_text_pretty(json::array()), "[]");
}

TEST(JsonEmit, NeverThrowsOnOutsideValues) {
  // A string holding invalid UTF-8 makes nlohmann's own dump throw; ours writes U+FFFD.
  json v = {{"k\xff", "v\xfe"}};
  EXPECT_EQ(json_text(v), "{\"k\xef\xbf\xbd\":\"v\xef\xbf\xbd\"}");
  // Deep nesting is written without recursion.
  json deep = json::array();
  // Points at the innermost array so far. Each array gets a single element, so the pointer is not
  // invalidated by a later push.
  json* cur = &deep;
  for (int i = 0; i < 100000; ++i) {
    cur->push_back(json::array());
    cur = &cur->back();
  }
  const std::string text = json_text(deep);
  // 100,000 nested arrays and the outer one make 100,001 bracket pairs, 200,002 characters.
  EXPECT_EQ(text.size(), 2u * 100001u);
  EXPECT_EQ(text.substr(0, 3), "[[[");
  // JSON has no binary type, so the bytes are written as an array of numbers.
  EXPECT_EQ(json_text(json::binary({1, 2})), "[1,2]");
}

TEST(JsonEmit, WriterKeepsCallOrder) {
  // The writer emits tokens as they are called, so "z" stays before "a", where json_text() would
  // sort them. It places the commas and colons itself; the caller gives a key before each member
  // and closes containers innermost first.
  JsonWriter w(false);
  w.begin_object();
  w.key("z");
  w.integer(-1);
  w.key("a");
  w.begin_array();
  w.unsigned_integer(7);
  w.floating(2.0);
  w.end_array();
  w.end_object();
  EXPECT_EQ(w.text(), R"({"z":-1,"a":[7,2.0]})");
}

}  // namespace
}  // namespace vm
