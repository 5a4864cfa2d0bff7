// The one UTF-8 decoder and the white-space trimmer built on it.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include "core/unicode_space.h"

namespace vm {
namespace {

TEST(Utf8, DecodesWellFormedAndRefusesOverlongsSurrogatesAndTruncation) {
  struct Case {
    const char* text;
    char32_t cp;  // 0: refused
    std::size_t len;
  } cases[] = {
      {"A", U'A', 1},
      {"\xC2\xA0", 0xA0, 2},
      {"\xE3\x80\x80", 0x3000, 3},
      {"\xF0\x9F\x95\x90", 0x1F550, 4},
      {"\xC0\xA0", 0, 0},          // overlong U+0020
      {"\xE0\x80\xA0", 0, 0},      // overlong U+0020 in three bytes
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // above U+10FFFF
      {"\xE3\x80", 0, 0},          // cut short
      {"\x80", 0, 0},              // a lone continuation byte
  };
  for (const auto& c : cases) {
    const auto d = utf8::decode(c.text, 0);
    if (c.cp == 0) {
      EXPECT_FALSE(d) << c.text;
      EXPECT_FALSE(utf8::valid(c.text)) << c.text;
    } else {
      ASSERT_TRUE(d) << c.text;
      EXPECT_EQ(d->cp, c.cp);
      EXPECT_EQ(d->len, c.len);
      EXPECT_TRUE(utf8::valid(c.text));
    }
  }
}

TEST(Utf8, TrimsUnicodeSpaceButNeverAnOverlongForm) {
  EXPECT_EQ(trim_unicode_space("\xC2\xA0 Ctrl+A\xE3\x80\x80\t"), "Ctrl+A");
  EXPECT_EQ(trim_unicode_space("\xC0\xA0x\xC0\xA0"), "\xC0\xA0x\xC0\xA0")
      << "an overlong space is not a space";
  EXPECT_EQ(trim_unicode_space(" \xE0\x80\xA0"), "\xE0\x80\xA0");
  EXPECT_EQ(trim_unicode_space("\xE2\x80\x8A"), "");  // U+200A hair space
}

}  // namespace
}  // namespace vm
