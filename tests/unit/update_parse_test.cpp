// Versions and the update manifest: which versions count as newer, which manifests are refused, and
// which version a signature's trusted comment names.
#include <gtest/gtest.h>

#include <string>

#include "update/manifest.h"
#include "update/minisign.h"
#include "update/semver.h"
#include "update_fixture.h"

namespace vm {
namespace {

// Reduces compare_semver's result to -1, 0 or 1 so that a table row can hold the expected order as
// a plain int.
int cmp(const char* a, const char* b) {
  const auto x = parse_semver(a), y = parse_semver(b);
  EXPECT_TRUE(x && y) << a << " / " << b;
  // EXPECT_TRUE records a failure but does not stop the function, so this return keeps an empty
  // optional from being dereferenced. 99 is outside -1..1 and so matches no row's expected value.
  if (!x || !y) return 99;
  const auto c = compare_semver(*x, *y);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Numbers compare by value, not as text: 0.10.0 is above 0.9.9, and beta.2 is below beta.11. Among
// pre-releases a numeric part sorts below a word, and when one is a prefix of the other the longer
// is higher. A leading v and the build part after + do not count.
TEST(SemVer, ComparesByNumbersWithPreReleasesBelowTheirRelease) {
  struct Case {
    const char *a, *b;
    int want;
  } cases[] = {
      {"0.1.1", "0.1.0", 1},
      {"0.10.0", "0.9.9", 1},
      {"1.0.0", "0.99.99", 1},
      {"2.0.0", "10.0.0", -1},
      {"1.0.0-beta", "1.0.0", -1},
      {"1.0.0-alpha", "1.0.0-beta", -1},
      {"1.0.0-beta.2", "1.0.0-beta.11", -1},
      {"1.0.0-1", "1.0.0-alpha", -1},
      {"1.0.0-rc.1", "1.0.0-rc.1.1", -1},
      {"v1.2.0", "1.2.0", 0},
      {"1.2.0+build.7", "1.2.0", 0},
      {"0.1.0", "0.1.0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(cmp(c.a, c.b), c.want) << c.a << " vs " << c.b;
}

TEST(SemVer, RefusesWhatIsNotAVersion) {
  // Leading zeros are refused in the pre-release part too, and spaces are not trimmed. The
  // twenty-digit number does not fit in 64 bits, so it must be refused rather than wrap.
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-01", "1.2.3-a..b",
                          "99999999999999999999.0.0", " 1.2.3", "1.2.3 ", "-1.2.3"})
    EXPECT_FALSE(parse_semver(bad)) << '"' << bad << '"';
}

// The entry is pasted in as raw JSON, so a caller can pass an object or null. It is keyed by
// update_platform(), so the lookup succeeds on whichever platform runs the tests.
std::string manifest(const std::string& version, const std::string& entry) {
  return R"({"version":")" + version + R"(","notes":"n","pub_date":"2026-05-01T12:00:00Z","platforms":{")" +
         std::string(update_platform()) + R"(":)" + entry + "}}";
}

// Only shaped like a signature: read_manifest decodes the Base64 around it and hands the text on
// without verifying it.
const std::string kSig = "untrusted comment: c\nRUR...\ntrusted comment: t\nAAA=\n";
// Built from kSig during initialization, so it must stay below it in this file.
const std::string kEntry =
    R"({"url":"https://example.test/p","signature":")" + test::to_base64(kSig) + R"("})";

TEST(Manifest, ANewerVersionIsOfferedWithItsPackage) {
  const ManifestRead r = read_manifest(manifest("v1.2.0", kEntry), "0.1.0");
  ASSERT_TRUE(r.offer) << r.error;
  EXPECT_EQ(r.offer->version, "1.2.0");
  EXPECT_EQ(r.offer->url, "https://example.test/p");
  EXPECT_EQ(r.offer->signature, kSig);
}

// The null package would be an error for a newer version; the empty error here shows that the
// version is compared first. No offer with an empty error means there is nothing to install.
TEST(Manifest, AVersionThatIsNotNewerIsNoOffer) {
  for (const char* v : {"0.1.0", "0.0.9", "0.1.0-rc.1"}) {
    const ManifestRead r = read_manifest(manifest(v, "null"), "0.1.0");
    EXPECT_FALSE(r.offer) << v;
    EXPECT_EQ(r.error, "") << v;
  }
}

TEST(Manifest, UnusableManifestsAnswerAClearError) {
  const std::string plat(update_platform());
  // The spaces in the first row are legal JSON before a valid manifest, so only the size can
  // refuse it. Later rows use 1.2.0, newer than 0.1.0, to get past the version check, and QQ== is
  // valid Base64, leaving the address as the fault.
  struct Case {
    std::string text, error;
  } cases[] = {
      {std::string(kManifestMaxBytes + 1, ' ') + manifest("1.2.0", kEntry),
       "The update manifest is too large"},
      {"<html>not json</html>", "The update manifest is not a JSON object"},
      {"[1,2]", "The update manifest is not a JSON object"},
      {R"({"platforms":{}})", "The update manifest has no version"},
      {R"({"version":120})", "The update manifest has no version"},
      {manifest("1.2", kEntry), "The update manifest has an invalid version: 1.2"},
      {R"({"version":"1.2.0"})", "The update manifest has no package for " + plat},
      {R"({"version":"1.2.0","platforms":{"windows-x86_64":{}}})",
       "The update manifest has no package for " + plat},
      {manifest("1.2.0", R"({"signature":"QQ=="})"), "The update manifest has no package address"},
      {manifest("1.2.0", R"({"url":"https://example.test/p"})"), "The update manifest has no signature"},
      {manifest("1.2.0", R"({"url":"http://example.test/p","signature":"QQ=="})"),
       "The update package address is not https"},
      {manifest("1.2.0", R"({"url":"file:///tmp/p","signature":"QQ=="})"),
       "The update package address is not https"},
      {manifest("1.2.0", R"({"url":"https://example.test/p","signature":"not base64!"})"),
       "The update signature in the manifest is not Base64"},
  };
  for (const auto& c : cases) {
    const ManifestRead r = read_manifest(c.text, "0.1.0");
    // Cut to 80 characters because the first row is longer than kManifestMaxBytes.
    EXPECT_FALSE(r.offer) << c.text.substr(0, 80);
    EXPECT_EQ(r.error, c.error) << c.text.substr(0, 80);
  }
}

// Fields are split at tabs and spaces, and the name must match exactly, including case. A second
// version field gives no answer even when both agree, and a leading v is dropped from the result.
TEST(SignedVersion, IsTheOneVersionFieldOfTheTrustedComment) {
  struct Case {
    const char* comment;
    std::optional<std::string> want;
  } cases[] = {
      {"version:1.2.0", "1.2.0"},
      {"timestamp:1765000000\tfile:velmora\tversion:v1.2.0", "1.2.0"},
      {"  version:1.2.0-beta.1  ", "1.2.0-beta.1"},
      {"timestamp:1765000000\tfile:velmora\thashed", std::nullopt},  // minisign's default comment
      {"version:", std::nullopt},
      {"version:1.2.0 version:1.1.0", std::nullopt},
      {"version:1.2.0 version:1.2.0", std::nullopt},
      {"myversion:1.2.0", std::nullopt},
      {"Version:1.2.0", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(signed_version(c.comment), c.want) << c.comment;
}

}  // namespace
}  // namespace vm
