// Trimming by the Unicode White_Space property, for texts that users type into the main window
// (times of day, accelerators) where a no-break or ideographic space is as blank as an ASCII one.
#pragma once

#include <string_view>

namespace vm {

// True for the code points of the Unicode White_Space property.
[[nodiscard]] bool is_unicode_space(char32_t c) noexcept;

// `s` without Unicode white space at either end. Bytes that are not valid UTF-8 are never space.
[[nodiscard]] std::string_view trim_unicode_space(std::string_view s) noexcept;

}  // namespace vm
