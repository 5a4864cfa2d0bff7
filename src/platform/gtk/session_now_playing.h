// Now playing as the shell offers it: the media players on the session bus (mpris.h).
#pragma once

#include <optional>

#include "platform/now_playing.h"

namespace vm::gtk {

class SessionNowPlaying final : public NowPlaying {
 public:
  std::optional<PlayingTrack> now_playing() override;
};

}  // namespace vm::gtk
