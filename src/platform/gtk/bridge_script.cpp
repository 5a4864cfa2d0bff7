#include "platform/gtk/bridge_script.h"

#include <cstdio>
#include <string>

#include "platform/gtk/assets.h"

namespace vm::gtk {

std::string js_string_literal(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '<':
        out += "\\u003c";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xa8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xa9)) {
          out += static_cast<unsigned char>(text[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += "\"";
  return out;
}

std::string bridge_script(std::string_view label) {
  std::string config = "{\"label\":" + js_string_literal(label);
  config += ",\"origin\":" + js_string_literal(assets::kAppOrigin);
  config += ",\"drag\":" + js_string_literal(kCmdStartDragging);
  config += ",\"open\":" + js_string_literal(kCmdOpenUrl);
  config += ",\"early\":" + std::to_string(kEarlyEvents) + "}";
  return std::string(bridge_source()) + "(" + config + ");\n";
}

}  // namespace vm::gtk
