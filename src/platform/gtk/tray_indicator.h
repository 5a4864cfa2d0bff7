// The tray icon on the desktop's status-notifier area (libayatana-appindicator): one icon, its menu
// rebuilt whole from the core's model, the title as the indicator's label, the tooltip as its title.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/shell.h"

namespace vm::gtk {

class TrayIndicator {
 public:
  using OnItem = std::function<void(const std::string& id)>;

  // Main thread only. Writes the icon into the user's runtime directory and creates the indicator;
  // none with the error text when it cannot.
  static std::unique_ptr<TrayIndicator> create(const TrayMenu& menu, const std::string& tooltip,
                                               OnItem on_item, std::string& error);
  ~TrayIndicator();
  TrayIndicator(const TrayIndicator&) = delete;
  TrayIndicator& operator=(const TrayIndicator&) = delete;

  void set_menu(const TrayMenu& menu);
  void set_title(const std::optional<std::string>& title);
  void set_tooltip(const std::string& tooltip);

  struct Native;

 private:
  TrayIndicator() = default;
  std::unique_ptr<Native> n_;
};

// The tray picture (two discs stacked, light fill with a dark rim so it reads on dark and light
// panels) as a PNG file `name`.png in `dir`; false when it cannot be written.
bool write_tray_icon(const std::string& dir, const std::string& name);

}  // namespace vm::gtk
