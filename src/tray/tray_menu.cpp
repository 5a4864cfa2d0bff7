/*
 * Builds the menu top to bottom as a list of plain items, with texts looked up by key in the given
 * language. Small helpers set the kind and state of each entry, and the order of the calls is the
 * order on screen. Nothing is kept between calls.
 */
#include "tray/tray_menu.h"

#include "core/texts.h"

namespace vm {

namespace {

TrayItem item(std::string_view id, std::string text) {
  TrayItem it;
  it.kind = TrayItem::Kind::Item;
  it.id = std::string(id);
  it.text = std::move(text);
  return it;
}

TrayItem check(std::string_view id, std::string text, bool checked, bool enabled) {
  TrayItem it = item(id, std::move(text));
  it.kind = TrayItem::Kind::Check;
  it.checked = checked;
  it.enabled = enabled;
  return it;
}

TrayItem separator() {
  TrayItem it;
  it.kind = TrayItem::Kind::Separator;
  return it;
}

}  // namespace

TrayMenu tray_menu_model(const Settings& s, bool clocks, const std::optional<std::string>& update,
                         std::string_view lang) {
  auto t = [&](std::string_view key) { return tr(lang, key); };
  TrayMenu m;
  m.push_back(item("open", t("open")));
  m.push_back(separator());
  m.push_back(check("clocks", t("clocks"), clocks, true));
  m.push_back(check("mini", t("mini"), s.mini.on, true));
  // Can be switched only while the mini window is on, but its check mark shows the stored setting
  // either way.
  m.push_back(check("through", t("through"), s.mini.click_through, s.mini.on));
  m.push_back(separator());
  TrayItem timers = item("timers", t("timers"));
  timers.kind = TrayItem::Kind::Submenu;
  timers.children.push_back(item("pomo", t("pomo")));
  timers.children.push_back(
      item("timer", replace_all(t("timer"), "{n}", std::to_string(s.timers.timer_min))));
  timers.children.push_back(item("pause", t("pause")));
  timers.children.push_back(item("stop", t("stop")));
  // Moved only after its children are added, since `timers` is given up here.
  m.push_back(std::move(timers));
  m.push_back(item("next", t("next")));
  m.push_back(item("saver", t("saver")));
  m.push_back(separator());
  // The entry appears only when there is an update value, which replaces {v}; the separator above
  // stays in both cases.
  if (update) m.push_back(item("update", replace_all(t("update"), "{v}", *update)));
  m.push_back(item("quit", t("quit")));
  return m;
}

}  // namespace vm
