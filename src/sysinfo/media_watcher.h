// The now-playing sampler: every 3 s, while the media widget is on and a desk window exists, asks the
// desktop's media players what plays and sends the "media" desk event when the answer changed.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/now_playing.h"
#include "sysinfo/sampler.h"

namespace vm {

// Track texts come from any program on the session bus: each is cut to this many characters, as
// well-formed UTF-8, before it is compared, sent to the pages or shown in a window title.
inline constexpr std::size_t kMaxTrackText = 512;

// `track` with its title, artist and player name cut to kMaxTrackText characters.
[[nodiscard]] PlayingTrack cut_track_texts(PlayingTrack track);

// The "media" payload: {"now": {app, artist, playing: true, title} or null, "t": "media"}.
[[nodiscard]] nlohmann::json media_sample_to_value(const std::optional<PlayingTrack>& now);

class MediaWatcher {
 public:
  using Query = std::function<std::optional<PlayingTrack>()>;
  MediaWatcher(Query query, SamplerLinks links) : query_(std::move(query)), links_(std::move(links)) {}

  // One pass: nothing is asked or sent unless the widget `media` is on and a desk window exists, and
  // then the memory of the last sample is forgotten, so the next pass sends what plays. Otherwise
  // the answer is sent when it is the first or differs from the last one sent. Answers whether it sent.
  bool pass();
  // A desk page has just loaded and shows no track yet: the next pass sends whatever it finds. Any thread.
  void forget() { forget_ = true; }

 private:
  Query query_;
  SamplerLinks links_;
  std::atomic<bool> forget_{false};
  bool sent_ = false;
  std::optional<PlayingTrack> last_;
};

// Starts the watcher's thread. False when no thread could start.
[[nodiscard]] bool start_media_watcher(BackgroundThreads& owner, std::shared_ptr<MediaWatcher> watcher,
                                       std::function<bool()> stopping);

}  // namespace vm
