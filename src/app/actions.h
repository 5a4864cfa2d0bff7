#pragma once
// Actions: what one click or key asks for, by name (tray item ids, shortcut names, the act command).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/events.h"
#include "platform/shell.h"

namespace vm {

struct App;

// Runs the action `name` (exact, case-sensitive); an unknown name does nothing else. Every call ends by
// building the tray menu again.
void act(App& app, const Contracts& desk, std::string_view name);
// Starts a countdown ("timer") or pomodoro ("pomo"), replacing any running one. Without minutes the
// settings give them; 0 minutes become 1.
void start_timer(App& app, const PageTargets& to, Tray& tray, const std::string& kind,
                 std::optional<std::uint32_t> minutes);
// Ends the ring when one is present, else the running timer.
void stop_timer(App& app, const PageTargets& to, Tray& tray);

}  // namespace vm
