/*
 * Reads typed values from a call's JSON arguments and records a failure as text instead of
 * throwing. text() and boolean() get the member through required(), then check its type and use
 * describe_json to say what was found. A command reads what it needs, checks error() once, and
 * only then dereferences the results.
 */
#include "app/command_args.h"

#include "base/json_emit.h"

namespace vm {

namespace {
const nlohmann::json& object_or_empty(const nlohmann::json& args) {
  // Static, because args_ keeps a reference to it for the life of the reader.
  static const nlohmann::json kEmpty = nlohmann::json::object();
  return args.is_object() ? args : kEmpty;
}
}  // namespace

// The JSON is not copied, so the caller's value must outlive this object.
CommandArgs::CommandArgs(std::string command, const nlohmann::json& args)
    : command_(std::move(command)), args_(object_or_empty(args)) {}

void CommandArgs::fail(std::string_view key, std::string_view message) {
  if (error_) return;
  error_ = "invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + std::string(message);
}

const nlohmann::json* CommandArgs::required(std::string_view key) {
  auto it = args_.find(key);
  if (it == args_.end()) {
    fail(key, "command " + command_ + " missing required key " + std::string(key));
    return nullptr;
  }
  return &*it;
}

std::optional<std::string> CommandArgs::text(std::string_view key) {
  const nlohmann::json* v = required(key);
  if (!v) return std::nullopt;
  if (!v->is_string()) {
    // A number 5 under the key reads "invalid type: integer `5`, expected a string".
    fail(key, "invalid type: " + describe_json(*v) + ", expected a string");
    return std::nullopt;
  }
  return v->get_ref<const std::string&>();
}

std::optional<bool> CommandArgs::boolean(std::string_view key) {
  const nlohmann::json* v = required(key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) {
    fail(key, "invalid type: " + describe_json(*v) + ", expected a boolean");
    return std::nullopt;
  }
  return v->get<bool>();
}

std::optional<std::uint32_t> CommandArgs::optional_u32(std::string_view key) {
  auto it = args_.find(key);
  // An empty result alone does not tell a missing value from a bad one; only the bad one sets
  // error().
  if (it == args_.end() || it->is_null()) return std::nullopt;
  const nlohmann::json& v = *it;
  // The parser stores non-negative integers as unsigned, so -1 falls to the next branch and 1.5 to
  // the last. 4294967296 is unsigned but one above the limit, and fails here.
  if (v.is_number_unsigned()) {
    const auto n = v.get_ref<const nlohmann::json::number_unsigned_t&>();
    if (n <= 0xFFFFFFFFu) return static_cast<std::uint32_t>(n);
    fail(key, "invalid value: " + describe_json(v) + ", expected u32");
  } else if (v.is_number_integer()) {
    fail(key, "invalid value: " + describe_json(v) + ", expected u32");
  } else {
    fail(key, "invalid type: " + describe_json(v) + ", expected u32");
  }
  return std::nullopt;
}

std::string describe_json(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + json_text(v) + "`";
    case nlohmann::json::value_t::number_float: {
      std::string n;
      append_json_double(n, v.get<double>());
      return "floating point `" + n + "`";
    }
    case nlohmann::json::value_t::string: {
      std::string s = "string ";
      append_json_string(s, v.get_ref<const std::string&>());
      return s;
    }
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    // Left for the library's binary and discarded values.
    default:
      return "value";
  }
}

}  // namespace vm
