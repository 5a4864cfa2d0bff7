// Reading the settings document from its three inputs: the text of settings.json, a JSON value sent
// by a page, and the backup's entry. One set of rules: a missing member takes its default, a key that
// names no member is skipped, a member of the wrong type or a number out of range fails the whole read,
// and an array listing the members in declaration order stands in for an object.
#pragma once

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace vm {

// A read either gives the record or the message of its first failure.
template <class T>
struct ReadResult {
  std::optional<T> value;
  std::string error;
  [[nodiscard]] explicit operator bool() const noexcept { return value.has_value(); }
};

// The bytes of settings.json: strict JSON, one document, nothing after it but whitespace.
[[nodiscard]] ReadResult<Settings> settings_from_text(std::string_view text);
// A value from a page (read without being changed).
[[nodiscard]] ReadResult<Settings> settings_from_value_ref(const nlohmann::json& v);
// One Look from a page (the `look` argument of face_path).
[[nodiscard]] ReadResult<Look> look_from_value_ref(const nlohmann::json& v);

}  // namespace vm
