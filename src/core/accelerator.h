// Accelerator texts of the global shortcuts ("CommandOrControl+Alt+C") as X11 key symbols and modifier
// masks (the Accelerator of platform/hotkeys.h). Pure: the GTK layer turns the key symbol into a key code
// and grabs it.
#pragma once

#include <optional>
#include <string_view>

#include "platform/hotkeys.h"

namespace vm {

// Modifier words and one key joined by "+", matched without regard to letter case; blanks around each
// word are allowed. Modifiers: CommandOrControl (CmdOrCtrl), Control (Ctrl), Alt (Option), Shift, Super
// (Command, Cmd, Meta). Keys: A-Z, 0-9, F1-F24, the arrows, Space, Tab, Enter, Escape, Backspace,
// Delete, Insert, Home, End, PageUp, PageDown, common punctuation, the DOM key codes (KeyA, Digit1) and
// Numpad0-9. Nothing when the text is not one such accelerator (no key, two keys, unknown word).
[[nodiscard]] std::optional<Accelerator> parse_accelerator(std::string_view text);

}  // namespace vm
