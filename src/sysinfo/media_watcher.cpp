/*
 * Asks for the playing track on a sampler thread and emits it to the desk when it differs from the
 * last one sent; forget_ is the one piece of state that other threads set.
 */
#include "sysinfo/media_watcher.h"

#include <chrono>

#include "base/utf8.h"

namespace vm {

using nlohmann::json;

PlayingTrack cut_track_texts(PlayingTrack track) {
  for (std::string* text : {&track.title, &track.artist, &track.app}) *text = utf8::cut(*text, kMaxTrackText);
  return track;
}

json media_sample_to_value(const std::optional<PlayingTrack>& now) {
  json out{{"t", "media"}, {"now", nullptr}};
  if (now)
    out["now"] = json{{"title", now->title}, {"artist", now->artist}, {"app", now->app}, {"playing", true}};
  return out;
}

bool MediaWatcher::pass() {
  const Widgets w = links_.widgets();
  if (!w.media || !links_.any_desk_window()) {
    // A window opened after this pause must be told what plays even when it did not change.
    sent_ = false;
    last_.reset();
    return false;
  }
  // exchange() reads and clears in one step, so a forget() that arrives later stays set for the
  // next pass.
  if (forget_.exchange(false)) {
    sent_ = false;
    last_.reset();
  }
  std::optional<PlayingTrack> now = query_();
  if (now) now = cut_track_texts(std::move(*now));
  // sent_ is needed beside last_, because an empty last_ can also mean that "nothing is playing"
  // was sent.
  if (sent_ && now == last_) return false;
  links_.emit_desk(media_sample_to_value(now));
  last_ = std::move(now);
  sent_ = true;
  return true;
}

bool start_media_watcher(BackgroundThreads& owner, std::shared_ptr<MediaWatcher> watcher,
                         std::function<bool()> stopping) {
  return start_sampler_thread(owner, std::chrono::seconds(3), std::move(stopping), nullptr,
                              [watcher = std::move(watcher)] { watcher->pass(); });
}

}  // namespace vm
