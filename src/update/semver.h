#pragma once
// Version texts of the form MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD], compared by their numbers.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;  // dot-separated pre-release identifiers; empty for a release
};

// Reads "1.2.3", "v1.2.3", "1.2.3-beta.2" or "1.2.3+build.5" (the build part is ignored). Nothing for
// any other text, including leading zeros and numbers that do not fit 64 bits.
[[nodiscard]] std::optional<SemVer> parse_semver(std::string_view text);

// Numeric fields first; a pre-release sorts below its release; pre-release identifiers compare
// numerically when both are numbers, numbers below words, words by their bytes.
[[nodiscard]] std::strong_ordering compare_semver(const SemVer& a, const SemVer& b);

}  // namespace vm
