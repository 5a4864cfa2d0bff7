#include "app/samplers.h"

#include <memory>

#include "app/tick.h"
#include "core/app.h"
#include "core/events.h"
#include "sysinfo/media_watcher.h"
#include "sysinfo/sys_sampler.h"

namespace vm {

namespace {

SamplerLinks sampler_links(App& app) {
  SamplerLinks links;
  links.widgets = [&app] { return app.settings.with([](const Settings& s) { return s.widgets; }); };
  links.any_desk_window = [&app] { return any_desk_window(app); };
  links.emit_desk = [&app](const nlohmann::json& payload) { emit_desk(app, payload); };
  links.stopping = [&app] { return app.rt.with([](const RtState& rt) { return rt.quitting; }); };
  return links;
}

}  // namespace

std::shared_ptr<MediaWatcher> make_media_watcher(App& app) {
  return std::make_shared<MediaWatcher>([&app] { return app.now_playing.now_playing(); }, sampler_links(app));
}

bool start_samplers(App& app, std::shared_ptr<MediaWatcher> media) {
  const SamplerLinks links = sampler_links(app);
  return start_sys_sampler(app.threads, links) &&
         start_media_watcher(app.threads, std::move(media), links.stopping);
}

}  // namespace vm
