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
// A value taken over by the read (the backup's entry).
[[nodiscard]] ReadResult<Settings> settings_from_value(nlohmann::json&& v);
// One Look from a page (the `look` argument of face_path).
[[nodiscard]] ReadResult<Look> look_from_value_ref(const nlohmann::json& v);

// Member index: the member's number in declaration order, or nothing when the key (compared byte for
// byte) names no member.
[[nodiscard]] std::optional<std::size_t> settings_field_index(std::string_view key) noexcept;
[[nodiscard]] std::optional<std::size_t> general_field_index(std::string_view key) noexcept;
[[nodiscard]] std::optional<std::size_t> look_field_index(std::string_view key) noexcept;
[[nodiscard]] std::optional<std::size_t> layout_field_index(std::string_view key) noexcept;
[[nodiscard]] std::optional<std::size_t> monitor_cfg_field_index(std::string_view key) noexcept;
[[nodiscard]] std::optional<std::size_t> mini_field_index(std::string_view key) noexcept;
[[nodiscard]] std::optional<std::size_t> fullscreen_field_index(std::string_view key) noexcept;
[[nodiscard]] std::optional<std::size_t> schedule_field_index(std::string_view key) noexcept;
[[nodiscard]] std::optional<std::size_t> saver_field_index(std::string_view key) noexcept;
[[nodiscard]] std::optional<std::size_t> widgets_field_index(std::string_view key) noexcept;
[[nodiscard]] std::optional<std::size_t> shortcuts_field_index(std::string_view key) noexcept;
[[nodiscard]] std::optional<std::size_t> alarm_field_index(std::string_view key) noexcept;
[[nodiscard]] std::optional<std::size_t> timers_field_index(std::string_view key) noexcept;

}  // namespace vm
