// Now playing from the media players on the session bus (the MPRIS interfaces). Only names owned now
// are asked, with auto-start off and a short timeout per call, so a player is never launched and a
// player that does not answer delays a pass by one timeout at most.
#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace vm::gtk {

// The player bus names among `names`: the spotify player first, then the others in name order.
[[nodiscard]] std::vector<std::string> mpris_players(std::vector<std::string> names);

// The track of the first player in that order that is Playing with a non-empty title; none when no
// player plays or the bus cannot be asked.
[[nodiscard]] std::optional<PlayingTrack> mpris_now_playing(GDBusConnection* bus, int timeout_ms = 500);

// The same on the session bus.
[[nodiscard]] std::optional<PlayingTrack> session_now_playing();

}  // namespace vm::gtk
