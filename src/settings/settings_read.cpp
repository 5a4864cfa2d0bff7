/*
 * Each reader ignores its argument and returns no value with a fixed error text, so callers
 * testing the result see failure.
 */
#include "settings/settings_read.h"
namespace vm {
ReadResult<Settings> settings_from_text(std::string_view) { return {std::nullopt, "not yet"}; }
ReadResult<Settings> settings_from_value_ref(const nlohmann::json&) { return {std::nullopt, "not yet"}; }
ReadResult<Settings> settings_from_value(nlohmann::json&&) { return {std::nullopt, "not yet"}; }
ReadResult<Look> look_from_value_ref(const nlohmann::json&) { return {std::nullopt, "not yet"}; }
}
