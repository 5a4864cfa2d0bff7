// Package signatures made by the minisign tool, checked by our verifier; a few verdicts are cross-checked
// with `minisign -V` so the verifier and the tool agree on what a good signature is.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "update/minisign.h"
#include "update_fixture.h"

namespace vm {
namespace {

using test::minisign_accepts;
using test::minisign_sign;

MinisignKey key(const std::string& name) {
  auto k = minisign_key_from_file_base64(test::key_config(name));
  EXPECT_TRUE(std::holds_alternative<MinisignKey>(k)) << name;
  return std::holds_alternative<MinisignKey>(k) ? std::get<MinisignKey>(k) : MinisignKey{};
}

// Replaces line `n` (0-based) of a text.
std::string with_line(const std::string& text, int n, const std::string& line) {
  std::string out;
  int i = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto nl = text.find('\n', start);
    out += (i == n ? line : text.substr(start, nl - start)) + "\n";
    start = nl + 1;
    ++i;
  }
  return out;
}

class Verify : public ::testing::Test {
 protected:
  void SetUp() override {
    pkg_ = dir_.path() / "velmora";
    for (int i = 0; i < 5000; ++i) bytes_ += static_cast<char>((i * 7) & 0xff);  // zeros included
    test::put(pkg_, bytes_);
    good_ = minisign_sign(pkg_, "test", "version:1.2.0");
    ASSERT_FALSE(good_.empty()) << "minisign could not sign";
  }
  test::TempDir dir_;
  std::filesystem::path pkg_;
  std::string bytes_, good_;
};

TEST_F(Verify, AGoodSignatureIsAcceptedLikeMinisignDoes) {
  EXPECT_EQ(minisign_verify(key("test"), good_, bytes_), std::nullopt);
  EXPECT_TRUE(minisign_accepts(pkg_, good_, "test"));
  // Windows line ends in the signature file change nothing.
  std::string crlf;
  for (char c : good_) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(minisign_verify(key("test"), crlf, bytes_), std::nullopt);
}

TEST_F(Verify, AnyChangedByteFailsLikeMinisignDoes) {
  for (std::size_t at : {std::size_t{0}, std::size_t{2500}, bytes_.size() - 1}) {
    std::string changed = bytes_;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);  // XOR: a real change even where the byte is 0
    EXPECT_EQ(minisign_verify(key("test"), good_, changed), "The update signature does not match the package")
        << at;
  }
  EXPECT_EQ(minisign_verify(key("test"), good_, bytes_ + "x"),
            "The update signature does not match the package");
  std::string changed = bytes_;
  changed[100] = static_cast<char>(changed[100] ^ 0x80);
  test::put(dir_.path() / "changed", changed);
  EXPECT_FALSE(minisign_accepts(dir_.path() / "changed", good_, "test"));
}

TEST_F(Verify, AnAlteredTrustedCommentFailsLikeMinisignDoes) {
  const std::string altered = with_line(good_, 2, "trusted comment: version:9.9.9");
  EXPECT_EQ(minisign_verify(key("test"), altered, bytes_),
            "The update signature's trusted comment was changed");
  EXPECT_FALSE(minisign_accepts(pkg_, altered, "test"));
}

TEST_F(Verify, AnotherKeyIsRefused) {
  const std::string other = minisign_sign(pkg_, "other", "version:1.2.0");
  EXPECT_EQ(minisign_verify(key("test"), other, bytes_), "The update was signed with another key");
  // The same key id over another key's bytes: the signature itself must still fail.
  MinisignKey forged = key("other");
  forged.id = key("test").id;
  EXPECT_EQ(minisign_verify(forged, good_, bytes_), "The update signature does not match the package");
}

TEST_F(Verify, TheLegacyFormIsRefusedThoughMinisignAcceptsIt) {
  const std::string legacy = minisign_sign(pkg_, "test", "version:1.2.0", true);
  ASSERT_FALSE(legacy.empty());
  EXPECT_TRUE(minisign_accepts(pkg_, legacy, "test"));
  EXPECT_EQ(minisign_verify(key("test"), legacy, bytes_),
            "The update signature uses the legacy minisign form, which is not accepted");
}

TEST_F(Verify, MalformedSignaturesAreErrors) {
  const std::string malformed = "The update signature is not a minisign signature";
  const std::string cases[] = {
      "",
      "untrusted comment: x\n",
      with_line(good_, 0, "comment: x"),
      with_line(good_, 1, "RUR!!notbase64"),
      with_line(good_, 1, "RURhYmM="),  // three bytes, not 74
      with_line(good_, 2, "trusted: x"),
      with_line(good_, 3, "AAAA"),
      good_ + "extra line\n",
      good_ + "\n",
      with_line(good_, 1, test::to_base64("XX" + std::string(72, 'a'))),  // unknown algorithm
  };
  for (const auto& c : cases) EXPECT_EQ(minisign_verify(key("test"), c, bytes_), malformed) << c;
}

TEST(VerifyKey, MalformedKeysAreErrors) {
  const std::string pub = test::slurp(test::kUpdateKeys / "test.pub");
  const std::string key_line = pub.substr(pub.find('\n') + 1);
  const std::string cases[] = {
      "",
      "not base64 at all",
      test::to_base64(key_line),                                     // the key line alone
      test::to_base64("comment: x\n" + key_line),                    // not an untrusted comment
      test::to_base64("untrusted comment: x\nRWRhYmM=\n"),           // too short
      test::to_base64(test::slurp(test::kUpdateKeys / "test.key")),  // the secret key file
      test::to_base64(pub + "\n"),                                   // a third line
  };
  for (const auto& c : cases) {
    const auto k = minisign_key_from_file_base64(c);
    ASSERT_TRUE(std::holds_alternative<std::string>(k)) << c;
    EXPECT_EQ(std::get<std::string>(k), "The update public key of this build is not a minisign public key");
  }
}

}  // namespace
}  // namespace vm
