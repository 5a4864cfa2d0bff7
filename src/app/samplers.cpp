/*
 * Ties the samplers to the application through SamplerLinks, callbacks that read the widget
 * settings, look for a desk window, send payloads to the pages and report quitting. The media
 * watcher gets its links when it is made, the system sampler when it is started.
 */
#include "app/samplers.h"

#include <memory>

#include "app/tick.h"
#include "core/app.h"
#include "core/events.h"
#include "sysinfo/media_watcher.h"
#include "sysinfo/sys_sampler.h"

namespace vm {

namespace {

// The lambdas hold references, so app, pages and windows must outlive whatever keeps the links;
// settings and the quitting flag are read afresh at each call.
SamplerLinks sampler_links(App& app, PageEvents& pages, Windows& windows) {
  SamplerLinks links;
  links.widgets = [&app] { return app.settings.with([](const Settings& s) { return s.widgets; }); };
  links.any_desk_window = [&windows] { return any_desk_window(windows); };
  links.emit_desk = [&pages](const nlohmann::json& payload) { emit_desk(pages, payload); };
  links.stopping = [&app] { return app.rt.with([](const RtState& rt) { return rt.quitting; }); };
  return links;
}

}  // namespace

std::shared_ptr<MediaWatcher> make_media_watcher(App& app, NowPlaying& now_playing, PageEvents& pages,
                                                 Windows& windows) {
  return std::make_shared<MediaWatcher>([&now_playing] { return now_playing.now_playing(); },
                                        sampler_links(app, pages, windows));
}

bool start_samplers(App& app, PageEvents& pages, Windows& windows, std::shared_ptr<MediaWatcher> media) {
  const SamplerLinks links = sampler_links(app, pages, windows);
  return start_sys_sampler(app.threads, links) &&
         start_media_watcher(app.threads, std::move(media), links.stopping);
}

}  // namespace vm
