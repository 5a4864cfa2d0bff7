#pragma once
// Global shortcuts: the bindings of the settings registered with the desktop, and a press running its
// action.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hotkeys.h"
#include "platform/shell.h"

namespace vm {

struct App;

// Makes the registered shortcuts match the settings; answers the names of the bindings that failed,
// in the order main, clocks, mini, pomo, timer, stop, next, saver.
[[nodiscard]] std::vector<std::string> register_shortcuts(App& app, Hotkeys& hotkeys);
// A registered shortcut fired: runs its action on a press.
void on_shortcut(App& app, const Contracts& desk, std::uint32_t id, bool pressed);

}  // namespace vm
