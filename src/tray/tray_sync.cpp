// The tray icon's menu and title, kept in line with the live settings and running state.
#include "tray/tray_sync.h"

#include <utility>

#include "core/app.h"
#include "core/texts.h"
#include "tray/tray_menu.h"
#include "tray/tray_title.h"

namespace vm {

TrayMenu build_tray_menu(App& app, Desktop& desktop) {
  const Settings s = app.settings_copy_but_monitors();
  const auto [clocks, update] = app.rt.with([](const RtState& rt) {
    return std::pair{rt.clocks, rt.update};
  });
  return tray_menu_model(s, clocks, update, ui_lang(s.general.lang, desktop.preferred_language()));
}

void rebuild_tray_menu(App& app, Tray& tray, Desktop& desktop) {
  if (!tray.tray_exists()) return;
  tray.set_tray_menu(build_tray_menu(app, desktop));
}

void update_tray_title(App& app, Tray& tray) {
  if (!tray.tray_exists()) return;
  const auto [h24, tray_time] = app.settings.with([](const Settings& s) {
    return std::pair{s.look.h24, s.general.tray_time};
  });
  const auto timer = app.rt.with([](const RtState& rt) { return rt.timer; });
  // Now is read only for a running timer or the clock, never for a paused timer.
  const std::int64_t now = timer && timer->paused ? 0 : app.clock.now_ms();
  const std::string text = tray_title_text(timer, now, h24);
  tray.set_tray_tooltip(tray_tooltip_text(text));
  tray.set_tray_title(tray_time ? std::optional<std::string>(text) : std::nullopt);
}

}  // namespace vm
