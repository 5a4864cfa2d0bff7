// A look at JSON text before it is parsed: how deeply it nests.
#pragma once

#include <string_view>

namespace vm {

// The deepest nesting a JSON text from a page may have.
inline constexpr int kMaxJsonNesting = 512;

// True when no array or object in `text` lies more than `limit` levels deep. Brackets inside strings
// do not count; the text need not be valid JSON. Copying, dumping or destroying a parsed value
// recurses once per level, so text that fails here must never be parsed into a value.
[[nodiscard]] bool json_nesting_within(std::string_view text, int limit) noexcept;

}  // namespace vm
