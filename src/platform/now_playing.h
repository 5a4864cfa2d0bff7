#pragma once
// The media players on the desktop. Called from a worker thread.

#include <optional>
#include <string>

namespace vm {

// A track that a media player on the desktop is playing now.
struct PlayingTrack {
  std::string title;
  std::string artist;  // several artists joined with ", "; may be empty
  std::string app;     // the player's name
  bool operator==(const PlayingTrack&) const = default;
};

class NowPlaying {
 public:
  virtual ~NowPlaying() = default;

  // The track of the first player that is playing (the spotify player first, then the others by
  // name); none when none plays. Asks only players that run now, never starts one, and waits a short
  // time at most for each.
  virtual std::optional<PlayingTrack> now_playing() = 0;
};

}  // namespace vm
