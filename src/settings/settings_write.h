// Writing the settings document: the file form, the compact change-detection form and the JSON value
// that goes to the pages and the backup.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/json_emit.h"
#include "settings/settings.h"

namespace vm {

// The JSON value form: every record an object with its keys in byte order; opacity a float (null when
// not finite); absent optional numbers null.
[[nodiscard]] nlohmann::json settings_to_value(const Settings& s);
// The text of that value (compact, keys in byte order), written straight from the records: a large
// document is never held twice, once as records and once as a JSON tree.
[[nodiscard]] std::string settings_value_text(const Settings& s);
// The same into a writer, as one value of a larger text.
void write_settings_value(JsonWriter& w, const Settings& s);
// The nine members of Widgets as an object (sent in every face payload).
[[nodiscard]] nlohmann::json widgets_to_value(const Widgets& w);

// The text of settings.json: members in declaration order, two-space indentation, no final line break.
[[nodiscard]] std::string settings_to_pretty_json(const Settings& s);
// The same text when it takes at most `max_bytes` bytes; none, without writing all of it, when larger.
[[nodiscard]] std::optional<std::string> settings_to_pretty_json(const Settings& s, std::size_t max_bytes);
// The same document without any whitespace, for the tick's change detection; never stored.
[[nodiscard]] std::string settings_to_compact_json(const Settings& s);

}  // namespace vm
