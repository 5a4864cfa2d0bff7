// The one JSON emitter of the system: every JSON text that Velmora writes (command answers, events,
// HTTP bodies, settings.json, account.json) goes through it, so that numbers and strings have one
// form everywhere. Nothing here throws: invalid UTF-8 in a text is written as U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// Compact text of a value: no whitespace, object keys in byte order (the order nlohmann keeps).
[[nodiscard]] std::string json_text(const nlohmann::json& v) noexcept;

// Pretty text of a value: two-space indentation, LF line breaks, no line break after the last bracket.
[[nodiscard]] std::string json_text_pretty(const nlohmann::json& v) noexcept;

// Appends the shortest text that reads back as the same double, always with a fraction part or an
// exponent (1.0, 0.35, 1e-7, 1.5e+16); null when the value is not finite.
void append_json_double(std::string& out, double v) noexcept;

// How a string is quoted. `json`: escaping only what JSON requires. `script`: a JSON string that can
// also stand in script source inside a page: "<" as \u003c (no "</script>" can end the script) and
// U+2028/U+2029 escaped (line terminators in older script grammars).
enum class JsonQuote { json, script };

// Appends a quoted JSON string.
void append_json_string(std::string& out, std::string_view s, JsonQuote quote = JsonQuote::json) noexcept;

// Streaming writer for records whose members keep their declaration order (settings.json, the
// compact change-detection text, account.json). The caller supplies a well-nested call sequence.
// A writer given a byte limit stops writing at the first step that takes the text past it: the text
// is then cut short, `full()` says so, and the caller must not use it (a document that large is
// refused whole, without building all of it first).
class JsonWriter {
 public:
  explicit JsonWriter(bool pretty, std::size_t max_bytes = static_cast<std::size_t>(-1)) noexcept
      : max_bytes_(max_bytes), pretty_(pretty) {}

  void begin_object() noexcept;
  void end_object() noexcept;
  void begin_array() noexcept;
  void end_array() noexcept;
  void key(std::string_view k) noexcept;

  void null() noexcept;
  void boolean(bool b) noexcept;
  void integer(std::int64_t n) noexcept;
  void unsigned_integer(std::uint64_t n) noexcept;
  void floating(double d) noexcept;
  void string(std::string_view s) noexcept;
  void value(const nlohmann::json& v) noexcept;  // any value, keys of its objects in byte order

  [[nodiscard]] bool full() const noexcept { return out_.size() > max_bytes_; }
  [[nodiscard]] const std::string& text() const noexcept { return out_; }
  [[nodiscard]] std::string take() noexcept { return std::move(out_); }

 private:
  void before_value() noexcept;
  void newline() noexcept;
  void close(char bracket) noexcept;

  struct Level {
    bool any = false;  // has the container written an element yet
  };
  std::string out_;
  std::vector<Level> levels_;
  bool after_key_ = false;
  std::size_t max_bytes_;
  bool pretty_;
};

}  // namespace vm
