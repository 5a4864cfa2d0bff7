// The now-playing sampler: every 3 s, while the media widget is on and a desk window exists, asks the
// desktop's media players what plays and sends the "media" desk event when the answer changed.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/shell.h"
#include "sysinfo/sampler.h"

namespace vm {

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
