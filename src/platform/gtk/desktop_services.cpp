// The shell's desktop services. Until a service has its implementation here, it reports honest
// absence: no tray, every shortcut refused, no login item, no idle source, no keep-awake.
#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/gtk_shell_impl.h"

namespace vm::gtk {

std::optional<std::string> GtkShell::create_tray(const TrayMenu&, const std::string&) {
  return std::string("no tray icon on this desktop");
}
bool GtkShell::tray_exists() { return false; }
bool GtkShell::set_tray_menu(const TrayMenu&) { return false; }
bool GtkShell::set_tray_title(const std::optional<std::string>&) { return false; }
bool GtkShell::set_tray_tooltip(const std::string&) { return false; }

std::vector<std::optional<std::uint32_t>> GtkShell::register_hotkeys(const std::vector<std::string>& accels) {
  return std::vector<std::optional<std::uint32_t>>(accels.size());
}
void GtkShell::unregister_all_hotkeys() {}

bool GtkShell::autostart_enable(const std::vector<std::string>&) { return false; }
bool GtkShell::autostart_disable() { return false; }
std::optional<bool> GtkShell::autostart_enabled() { return std::nullopt; }

std::optional<double> GtkShell::idle_seconds() { return std::nullopt; }
void GtkShell::set_keep_awake(bool) {}

}  // namespace vm::gtk
