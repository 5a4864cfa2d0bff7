/*
 * Queries session_now_playing() afresh on each call and keeps no state.
 */
#include "platform/gtk/session_now_playing.h"

#include "platform/gtk/mpris.h"

namespace vm::gtk {

std::optional<PlayingTrack> SessionNowPlaying::now_playing() {
  return session_now_playing();
}

}  // namespace vm::gtk
