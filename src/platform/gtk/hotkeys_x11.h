// Global shortcuts on X11: passive key grabs on the root window of GDK's own display connection.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace vm::gtk {

class HotkeyGrabber {
 public:
  using OnKey = std::function<void(std::uint32_t id, bool pressed)>;

  // Main thread only, after GTK is initialised. `on_key` runs on the main thread: once when a key
  // combination goes down and once when it comes up, however long it is held.
  explicit HotkeyGrabber(OnKey on_key);
  ~HotkeyGrabber();
  HotkeyGrabber(const HotkeyGrabber&) = delete;
  HotkeyGrabber& operator=(const HotkeyGrabber&) = delete;

  // Grabs each accelerator in order; none for one that has no key on this keyboard, names the same
  // keys as one already grabbed here, or is held by another client (BadAccess).
  std::vector<std::optional<std::uint32_t>> grab(const std::vector<Accelerator>& accels);
  void ungrab_all();

  struct Native;

 private:
  std::unique_ptr<Native> n_;
};

}  // namespace vm::gtk
