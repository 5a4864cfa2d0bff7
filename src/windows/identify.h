#pragma once
// Identify cards: a numbered card on every monitor for a few seconds, so the user can tell the entries
// of the monitor list apart.

#include <chrono>
#include <string>

#include "core/monitors.h"
#include "platform/windows.h"

namespace vm {

struct App;

// The card page address for the monitor numbered `n` (from 1).
[[nodiscard]] std::string ident_url(std::size_t n, const std::string& monitor_name);
[[nodiscard]] WindowSpec ident_window_spec(std::size_t n, const MonitorInfo& monitor);

// Puts a card on each monitor that has none yet; each card is destroyed `life` after its creation.
// The closer aims at the window instance, so a later card with the same label is never hit.
void identify(App& app, Windows& windows, MonitorSource& monitor_source,
              std::chrono::milliseconds life = std::chrono::seconds(3));

}  // namespace vm
