#include "app/apply_settings.h"

#include "app/login_item.h"
#include "app/shortcuts.h"
#include "core/app.h"
#include "core/events.h"
#include "tray/tray.h"
#include "windows/desk_windows.h"
#include "windows/mini_window.h"

namespace vm {

nlohmann::json apply_settings(App& app, Settings next) {
  const Settings old = app.settings_copy();
  const std::int64_t now = app.clock.now_ms();
  app.settings.with([&](Settings& live) {
    // These belong to the native side: the backup stamp and the mini window's own place and size.
    next.synced = live.synced;
    next.mini.x = live.mini.x;
    next.mini.y = live.mini.y;
    next.mini.w = live.mini.w;
    next.mini.h = live.mini.h;
    next.changed = now;
    live = std::move(next);
  });
  app.save();
  // Another writer may have changed the live document since; what follows works from what is live now.
  const Settings cur = app.settings_copy();

  if (old.general.autostart != cur.general.autostart) sync_autostart(app);
  std::vector<std::string> bad = register_shortcuts(app);
  sync_clock_windows(app, app.loop, app.windows);
  sync_mini_window(app, app.loop, app.windows);
  if (!cur.saver.enabled && app.rt.with([](const RtState& rt) { return rt.saver; }))
    set_saver(app, app.loop, app.windows, false);
  rebuild_tray_menu(app, app.tray, app.desktop);
  update_tray_title(app, app.tray);
  emit_face(app);
  emit_desk(app, nlohmann::json{{"t", "settings"}});
  return nlohmann::json{{"badShortcuts", bad}};
}

}  // namespace vm
