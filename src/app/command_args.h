#pragma once
// Reading command arguments with the error texts pages receive:
//   invalid args `KEY` for command `CMD`: MESSAGE
// where MESSAGE for a missing key is "command CMD missing required key KEY".

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vm {

// The argument object of one call, read in place. Anything but an object reads as an empty object, so
// every required argument is then missing.
class CommandArgs {
 public:
  CommandArgs(std::string command, const nlohmann::json& args);

  // A failed read leaves its error text here; the first failure wins.
  [[nodiscard]] const std::optional<std::string>& error() const { return error_; }

  // The raw member, or null when missing (error set for a required one).
  [[nodiscard]] const nlohmann::json* required(std::string_view key);
  [[nodiscard]] std::optional<std::string> text(std::string_view key);
  [[nodiscard]] std::optional<bool> boolean(std::string_view key);
  // Optional unsigned 32-bit: missing or null gives none; a fraction, negative or too large fails.
  [[nodiscard]] std::optional<std::uint32_t> optional_u32(std::string_view key);
  // Records a reader's own message for `key`.
  void fail(std::string_view key, std::string_view message);

 private:
  std::string command_;
  const nlohmann::json& args_;
  std::optional<std::string> error_;
};

// How a JSON value is described in a type error ("integer `5`", "string \"x\"", "map", ...).
[[nodiscard]] std::string describe_json(const nlohmann::json& v);

}  // namespace vm
