#include "platform/gtk/bridge_script.h"

#include <string>

#include "base/json_emit.h"
#include "platform/gtk/assets.h"

namespace vm::gtk {

namespace {

// `text` as a string literal in the script.
std::string script_string(std::string_view text) {
  std::string out;
  append_json_string(out, text, JsonQuote::script);
  return out;
}

}  // namespace

std::string bridge_script(std::string_view label) {
  std::string config = "{\"label\":" + script_string(label);
  config += ",\"origin\":" + script_string(assets::kAppOrigin);
  config += ",\"drag\":" + script_string(kCmdStartDragging);
  config += ",\"open\":" + script_string(kCmdOpenUrl);
  config += ",\"early\":" + std::to_string(kEarlyEvents) + "}";
  // bridge.js is one expression statement; bound to a name inside a scope of its own, it is called
  // without leaving that name where the page could see it.
  return "(() => {\nconst install = " + std::string(bridge_source()) + "install(" + config + ");\n})();\n";
}

}  // namespace vm::gtk
