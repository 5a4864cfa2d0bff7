// Now playing from the media players on the session bus (the MPRIS interfaces). Only names owned now
// are asked, with auto-start off, so a player is never launched. All players are asked at once and
// the whole pass has one deadline, so players that never answer cost that deadline once, however
// many there are.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/now_playing.h"

namespace vm::gtk {

// The player bus names among `names`: the spotify player first, then the others in name order.
[[nodiscard]] std::vector<std::string> mpris_players(std::vector<std::string> names);

// How long one pass may take: well under the 3 s between the now-playing sampler's passes.
inline constexpr std::chrono::milliseconds kNowPlayingDeadline{1500};

// The track of the first player in that order that is Playing with a non-empty title, among those
// that answered within `deadline`; none when no player plays or the bus cannot be asked. Blocks the
// calling thread (never the main thread) for `deadline` at most.
[[nodiscard]] std::optional<PlayingTrack> mpris_now_playing(
    GDBusConnection* bus, std::chrono::milliseconds deadline = kNowPlayingDeadline);

// The same on the session bus.
[[nodiscard]] std::optional<PlayingTrack> session_now_playing();

}  // namespace vm::gtk
