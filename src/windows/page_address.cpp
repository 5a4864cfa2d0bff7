/*
 * Skips the load when the recorded address is equal; a label with no record counts as changed, so
 * its first address is loaded.
 */
#include "windows/page_address.h"

#include "core/app.h"

namespace vm {

void load_url_if_changed(App& app, Windows& windows, const std::string& label, const std::string& url) {
  const bool same = app.rt.with([&](const RtState& rt) {
    const auto it = rt.window_urls.find(label);
    return it != rt.window_urls.end() && it->second == url;
  });
  if (same) return;
  windows.load_url(label, url);
  app.rt.with([&](RtState& rt) { rt.window_urls[label] = url; });
}

}  // namespace vm
