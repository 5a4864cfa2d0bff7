#include "settings/settings_write.h"
namespace vm {
nlohmann::json settings_to_value(const Settings&) { return nlohmann::json::object(); }
nlohmann::json widgets_to_value(const Widgets&) { return nlohmann::json::object(); }
nlohmann::json look_to_value(const Look&) { return nlohmann::json::object(); }
std::string settings_to_pretty_json(const Settings&) { return "{}"; }
std::string settings_to_compact_json(const Settings&) { return "{}"; }
}
