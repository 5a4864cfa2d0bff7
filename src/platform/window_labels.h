#pragma once
// The labels of the application's windows, in one place. A label is a role, alone for the windows that
// exist once ("main", "mini") or followed by "-" and a monitor's label for the ones made per monitor
// ("clock-m0", "wall-m1", "saver-m0", "ident-m2"). A window's role is its label up to the first "-".

#include <string>
#include <string_view>

namespace vm::labels {

// Roles, and the labels of the windows that exist once.
inline constexpr std::string_view kMain = "main";    // the settings window
inline constexpr std::string_view kMini = "mini";    // the small floating clock
inline constexpr std::string_view kClock = "clock";  // a clock window on a monitor
inline constexpr std::string_view kWall = "wall";    // a clock as the wallpaper of a monitor
inline constexpr std::string_view kSaver = "saver";  // the screen saver on a monitor
inline constexpr std::string_view kIdent = "ident";  // the card that names a monitor

// "clock-" and the like: the start of every label of a role made per monitor.
[[nodiscard]] inline std::string prefix(std::string_view role) {
  return std::string(role) + "-";
}

// The label of a role's window on one monitor ("clock-m0").
[[nodiscard]] inline std::string on_monitor(std::string_view role, std::string_view monitor) {
  return prefix(role) + std::string(monitor);
}

// The role of a label: everything up to its first "-".
[[nodiscard]] inline std::string_view role_of(std::string_view label) {
  return label.substr(0, label.find('-'));
}

}  // namespace vm::labels
