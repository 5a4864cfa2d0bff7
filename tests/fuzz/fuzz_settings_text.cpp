// Any bytes as settings.json: the reader must neither crash nor hang, and whatever it accepts must
// survive every writer and read back equal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/json_emit.h"
#include "settings/settings_read.h"
#include "settings/settings_write.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto first = vm::settings_from_text(text);
  if (!first) return 0;
  const vm::Settings& doc = *first.value;
  const std::string compact = vm::settings_to_compact_json(doc);

  auto pretty = vm::settings_from_text(vm::settings_to_pretty_json(doc));
  if (!pretty || !(*pretty.value == doc)) std::abort();
  auto again = vm::settings_from_text(compact);
  if (!again || vm::settings_to_compact_json(*again.value) != compact) std::abort();

  // The value form, as a page or the backup would hand it back.
  const nlohmann::json value =
      nlohmann::json::parse(vm::json_text(vm::settings_to_value(doc)), nullptr, false);
  if (value.is_discarded()) std::abort();
  auto from_value = vm::settings_from_value_ref(value);
  if (!from_value || vm::settings_to_compact_json(*from_value.value) != compact) std::abort();
  return 0;
}
