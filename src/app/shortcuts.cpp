// Global shortcuts: the eight bindings of the settings registered with the desktop, and a press of one
// running its action.
#include "app/shortcuts.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/actions.h"
#include "core/accelerator.h"
#include "core/app.h"
#include "core/unicode_space.h"

namespace vm {

namespace {

// The bindings in their fixed order; each name is also the action its shortcut runs.
std::array<std::pair<const char*, std::string>, 8> bindings_of(const Shortcuts& k) {
  return {{{"main", k.main},
           {"clocks", k.clocks},
           {"mini", k.mini},
           {"pomo", k.pomo},
           {"timer", k.timer},
           {"stop", k.stop},
           {"next", k.next},
           {"saver", k.saver}}};
}

}  // namespace

std::vector<std::string> register_shortcuts(App& app, Hotkeys& hotkeys) {
  const auto bindings = bindings_of(app.settings.with([](const Settings& s) { return s.shortcuts; }));
  hotkeys.unregister_all_hotkeys();

  // Blank bindings are skipped, not failures; one that does not parse fails; the rest go to the desktop
  // in order, so an accelerator taken by an earlier binding is refused for the later one.
  std::vector<std::string> names;                // every non-blank binding, in order
  std::vector<std::optional<std::size_t>> slot;  // its index in `accels`; none when it does not parse
  std::vector<Accelerator> accels;
  for (const auto& [name, accel] : bindings) {
    if (trim_unicode_space(accel).empty()) continue;
    names.emplace_back(name);
    const auto parsed = parse_accelerator(accel);
    slot.push_back(parsed ? std::optional<std::size_t>(accels.size()) : std::nullopt);
    if (parsed) accels.push_back(*parsed);
  }
  const auto ids = hotkeys.register_hotkeys(accels);

  std::map<std::uint32_t, std::string> map;
  std::vector<std::string> failed;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::optional<std::uint32_t> id = slot[i] && *slot[i] < ids.size() ? ids[*slot[i]] : std::nullopt;
    if (id)
      map[*id] = names[i];
    else
      failed.push_back(names[i]);
  }
  app.shortcut_actions.with([&](auto& hk) { hk = std::move(map); });
  return failed;
}

void on_shortcut(App& app, const Contracts& desk, std::uint32_t id, bool pressed) {
  if (!pressed) return;
  const auto name = app.shortcut_actions.with([&](const auto& hk) -> std::optional<std::string> {
    const auto it = hk.find(id);
    if (it == hk.end()) return std::nullopt;
    return it->second;
  });
  if (name) act(app, desk, *name);
}

}  // namespace vm
