#pragma once
// Global shortcuts: keys that reach the application whichever window has the focus. Operations are
// carried out on the main thread.

#include <cstdint>
#include <optional>
#include <vector>

namespace vm {

// Modifier bits of a global shortcut, equal to the X11 core protocol masks so the platform layer can pass
// them on as they are.
inline constexpr std::uint32_t kModShift = 1u << 0;
inline constexpr std::uint32_t kModControl = 1u << 2;
inline constexpr std::uint32_t kModAlt = 1u << 3;    // Mod1
inline constexpr std::uint32_t kModSuper = 1u << 6;  // Mod4

struct Accelerator {
  std::uint32_t mods = 0;
  std::uint32_t keysym = 0;  // X11 key symbol (lower-case for letters)
  bool operator==(const Accelerator&) const = default;
};

class Hotkeys {
 public:
  virtual ~Hotkeys() = default;

  // Registers each accelerator (parsed by core/accelerator.h) in order and answers, per entry, the id
  // that on_shortcut will carry, or none when it has no key here, was already taken (by another program
  // or by an earlier entry of the same list) or the desktop cannot grab keys.
  virtual std::vector<std::optional<std::uint32_t>> register_hotkeys(
      const std::vector<Accelerator>& accels) = 0;
  virtual void unregister_all_hotkeys() = 0;
};

class HotkeyEvents {
 public:
  virtual ~HotkeyEvents() = default;

  // A registered global shortcut fired (on the main thread). One key hold gives one press; auto-repeat
  // is filtered out.
  virtual void on_shortcut(std::uint32_t /*id*/, bool /*pressed*/) {}
};

}  // namespace vm
