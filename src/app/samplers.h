// The system sampler and the now-playing sampler, linked to the application.
#pragma once

#include <memory>

#include "platform/now_playing.h"
#include "platform/pages.h"
#include "platform/windows.h"

namespace vm {

struct App;
class MediaWatcher;

// The now-playing sampler, asking the desktop's media players. The conductor keeps it: the sampler
// thread runs it, and a desk page that asks for its face (face_hello) makes it send the track again.
[[nodiscard]] std::shared_ptr<MediaWatcher> make_media_watcher(App& app, NowPlaying& now_playing,
                                                               PageEvents& pages, Windows& windows);

// Starts the system sampler and `media`. Each measures only while its widget is on and a desk window
// exists, and ends when the application quits. False when a thread could not start.
[[nodiscard]] bool start_samplers(App& app, PageEvents& pages, Windows& windows,
                                  std::shared_ptr<MediaWatcher> media);

}  // namespace vm
