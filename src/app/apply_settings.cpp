#include "app/apply_settings.h"

#include "app/autostart_sync.h"
#include "app/page_targets.h"
#include "app/shortcuts.h"
#include "core/app.h"
#include "core/events.h"
#include "tray/tray_sync.h"
#include "windows/desk_windows.h"
#include "windows/mini_window.h"

namespace vm {

nlohmann::json apply_settings(App& app, const Contracts& desk, Settings next) {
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

  const PageTargets to = page_targets(desk);
  if (old.general.autostart != cur.general.autostart) sync_autostart(app, desk.login_item);
  std::vector<std::string> bad = register_shortcuts(app, desk.hotkeys);
  sync_clock_windows(app, desk.loop, desk.desktop, to);
  sync_mini_window(app, desk.loop, desk.windows, desk.monitors, desk.desktop);
  if (!cur.saver.enabled && app.rt.with([](const RtState& rt) { return rt.saver; }))
    set_saver(app, desk.loop, desk.desktop, to, false);
  rebuild_tray_menu(app, desk.tray, desk.desktop);
  update_tray_title(app, desk.tray);
  emit_face(app, to);
  emit_desk(desk.pages, nlohmann::json{{"t", "settings"}});
  return nlohmann::json{{"badShortcuts", bad}};
}

}  // namespace vm
