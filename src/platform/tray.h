#pragma once
// The one tray icon with its menu. Operations are carried out on the main thread.

#include <optional>
#include <string>
#include <vector>

namespace vm {

// The tray menu as plain data; the shell turns it into native items. Item ids are action names.
struct TrayItem {
  enum class Kind { Item, Check, Separator, Submenu };
  Kind kind = Kind::Item;
  std::string id;  // sent back through TrayEvents::on_tray_item; empty for separators
  std::string text;
  bool checked = false;  // Check only
  bool enabled = true;
  std::vector<TrayItem> children;  // Submenu only
};
using TrayMenu = std::vector<TrayItem>;

class Tray {
 public:
  virtual ~Tray() = default;

  // Creates the one tray icon with its menu and tooltip; the error text when it cannot be made.
  virtual std::optional<std::string> create_tray(const TrayMenu& menu, const std::string& tooltip) = 0;
  [[nodiscard]] virtual bool tray_exists() = 0;
  virtual bool set_tray_menu(const TrayMenu& menu) = 0;
  // The text beside the icon; none removes it.
  virtual bool set_tray_title(const std::optional<std::string>& title) = 0;
  virtual bool set_tray_tooltip(const std::string& tooltip) = 0;
};

class TrayEvents {
 public:
  virtual ~TrayEvents() = default;

  // A tray menu item was chosen (its id); on the main thread.
  virtual void on_tray_item(const std::string& /*id*/) {}
};

}  // namespace vm
