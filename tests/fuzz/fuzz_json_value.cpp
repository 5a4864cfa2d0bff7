// Any JSON value as a page's settings argument, and any bytes as a text to emit: the value reader
// and the emitter must never crash, and the emitter must always produce JSON.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/json_emit.h"
#include "settings/settings_read.h"
#include "settings/settings_write.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::string quoted;
  vm::append_json_string(quoted, bytes);
  if (!nlohmann::json::accept(quoted)) std::abort();

  const nlohmann::json value = nlohmann::json::parse(bytes, nullptr, false);
  if (value.is_discarded()) return 0;
  const std::string emitted = vm::json_text(value);
  if (!nlohmann::json::accept(emitted) || !nlohmann::json::accept(vm::json_text_pretty(value))) std::abort();

  auto read = vm::settings_from_value_ref(value);
  if (read) {
    auto back = vm::settings_from_value_ref(vm::settings_to_value(*read.value));
    if (!back || !(*back.value == *read.value)) std::abort();
  }
  (void)vm::look_from_value_ref(value);
  return 0;
}
