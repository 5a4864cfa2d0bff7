#include "settings/settings_file.h"
namespace vm {
std::filesystem::path settings_dir() { return {}; }
Settings load_settings(const std::filesystem::path&) { return {}; }
bool write_settings_file(const std::filesystem::path&, const Settings&) noexcept { return false; }
std::mutex& settings_write_mutex() noexcept { static std::mutex m; return m; }
void save_settings(const std::filesystem::path&, std::mutex&, const Settings&) {}
bool save_settings_if_changed(const std::filesystem::path&, std::mutex&, const Settings&, std::string&) { return false; }
}
