// Accelerator texts of the global shortcuts ("CommandOrControl+Alt+C") as X11 key symbols and modifier
// masks. Pure: the GTK layer turns the key symbol into a key code and grabs it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vm {

// Modifier bits, equal to the X11 core protocol masks so the platform layer can pass them on as they are.
inline constexpr std::uint32_t kModShift = 1u << 0;
inline constexpr std::uint32_t kModControl = 1u << 2;
inline constexpr std::uint32_t kModAlt = 1u << 3;    // Mod1
inline constexpr std::uint32_t kModSuper = 1u << 6;  // Mod4

struct Accelerator {
  std::uint32_t mods = 0;
  std::uint32_t keysym = 0;  // X11 key symbol (lower-case for letters)
  bool operator==(const Accelerator&) const = default;
};

// Modifier words and one key joined by "+", matched without regard to letter case; blanks around each
// word are allowed. Modifiers: CommandOrControl (CmdOrCtrl), Control (Ctrl), Alt (Option), Shift, Super
// (Command, Cmd, Meta). Keys: A-Z, 0-9, F1-F24, the arrows, Space, Tab, Enter, Escape, Backspace,
// Delete, Insert, Home, End, PageUp, PageDown, common punctuation, the DOM key codes (KeyA, Digit1) and
// Numpad0-9. Nothing when the text is not one such accelerator (no key, two keys, unknown word).
[[nodiscard]] std::optional<Accelerator> parse_accelerator(std::string_view text);

}  // namespace vm
