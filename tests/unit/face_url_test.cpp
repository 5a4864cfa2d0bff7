/*
 * Pins down the address a clock page is opened with, given a look, a role and a language. A table
 * compares whole addresses, so the order of query keys is fixed too. The remaining tests cover the
 * helpers for escaping, base64url and the index of built-in faces.
 */
#include "core/face_url.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

Look look_with(std::string face, std::string tz = "") {
  Look l;
  l.face = std::move(face);
  l.tz = std::move(tz);
  return l;
}

// The face text decides the key: a built-in name gives face=, a "d:" text gives d=, and anything
// else ("Flip", "p:paper") gives neither. Raw JSON {"v":1} is base64url text eyJ2IjoxfQ with a "j"
// in front; an empty design leaves just "j". The mini role ends in transparent=1 where the others
// end in embed=1, and tz appears when it is not empty.
TEST(FaceUrl, Table) {
  Look off = look_with("flip");
  off.h24 = off.sec = off.date = false;
  Look named = look_with("analog");
  named.name = "My clock";  // never sent
  struct Case {
    Look look;
    std::string role, lang, want;
  } cases[] = {
      {Look{}, "clock", "en", "face.html?role=clock&lang=en&h24=1&sec=1&date=1&face=flip&embed=1"},
      {Look{}, "mini", "en", "face.html?role=mini&lang=en&h24=1&sec=1&date=1&face=flip&transparent=1"},
      {Look{}, "wall", "ko", "face.html?role=wall&lang=ko&h24=1&sec=1&date=1&face=flip&embed=1"},
      {Look{}, "saver", "en", "face.html?role=saver&lang=en&h24=1&sec=1&date=1&face=flip&embed=1"},
      {off, "clock", "en", "face.html?role=clock&lang=en&h24=0&sec=0&date=0&face=flip&embed=1"},
      {named, "clock", "en", "face.html?role=clock&lang=en&h24=1&sec=1&date=1&face=analog&embed=1"},
      {look_with("d:zAbC-_"), "clock", "en",
       "face.html?role=clock&lang=en&h24=1&sec=1&date=1&d=zAbC-_&embed=1"},
      {look_with("d:jeyJ2IjoxfQ"), "clock", "en",
       "face.html?role=clock&lang=en&h24=1&sec=1&date=1&d=jeyJ2IjoxfQ&embed=1"},
      // Raw design JSON after "d:" travels as a "j" code.
      {look_with("d:{\"v\":1}"), "clock", "en",
       "face.html?role=clock&lang=en&h24=1&sec=1&date=1&d=jeyJ2IjoxfQ&embed=1"},
      {look_with("d:"), "clock", "en", "face.html?role=clock&lang=en&h24=1&sec=1&date=1&d=j&embed=1"},
      {look_with("Flip"), "clock", "en", "face.html?role=clock&lang=en&h24=1&sec=1&date=1&embed=1"},
      {look_with("p:paper"), "clock", "en", "face.html?role=clock&lang=en&h24=1&sec=1&date=1&embed=1"},
      {look_with("flip", "Asia/Seoul"), "clock", "en",
       "face.html?role=clock&lang=en&h24=1&sec=1&date=1&face=flip&tz=Asia%2FSeoul&embed=1"},
      // Role and language are escaped like the other texts: a page cannot add query keys through them.
      {Look{}, "x&face=serif", "en",
       "face.html?role=x%26face%3Dserif&lang=en&h24=1&sec=1&date=1&face=flip&embed=1"},
      {look_with("d:z&x=1#"), "clock", "en",
       "face.html?role=clock&lang=en&h24=1&sec=1&date=1&d=z%26x%3D1%23&embed=1"},
  };
  // The face is printed on a mismatch to tell which row failed.
  for (const auto& c : cases) EXPECT_EQ(face_url(c.look, c.role, c.lang), c.want) << c.look.face;
}

TEST(FaceUrl, PercentEncodeAndBase64) {
  EXPECT_EQ(percent_encode(""), "");
  EXPECT_EQ(percent_encode("a b/~"), "a%20b%2F~");
  EXPECT_EQ(percent_encode("AZaz09-_.~"), "AZaz09-_.~");
  // Escaping works on bytes: one two-byte UTF-8 letter gives two escapes.
  EXPECT_EQ(percent_encode("\xC3\xA9"), "%C3%A9");
  EXPECT_EQ(base64url(""), "");
  // Padding is left off: plain base64 would give "YQ==".
  EXPECT_EQ(base64url("a"), "YQ");
  EXPECT_EQ(base64url("ab"), "YWI");
  EXPECT_EQ(base64url("abc"), "YWJj");
  // The bits split into 62, 63 and 60, which are "-", "_" and "8"; the first two are where this
  // alphabet differs from plain base64.
  EXPECT_EQ(base64url("\xFB\xFF"), "-_8");
}

TEST(FaceUrl, FaceIndexWalksTheBuiltinList) {
  EXPECT_EQ(face_index("minimal"), 0u);
  EXPECT_EQ(face_index("serif"), 12u);
  // Names match by exact case, and a miss gives no index rather than 0, which is a real face.
  EXPECT_EQ(face_index("Serif"), std::nullopt);
  EXPECT_EQ(face_index("d:j"), std::nullopt);
}

}  // namespace
}  // namespace vm
