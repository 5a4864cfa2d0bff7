#pragma once
// The application's windows, each showing one page, addressed by label (window_labels.h).
// Operations are carried out on the main thread; a caller on another thread waits for the answer.
//
// Coordinates: window positions and sizes that the core sets or receives at run time are physical
// pixels; the sizes and positions of a WindowSpec (at creation) are logical.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vm {

// Identifies one created window instance. A label can be reused by a later window; an instance id never
// is, so a delayed close aimed at one instance cannot hit its successor.
using WindowId = std::uint64_t;

// Everything needed to create a window. Options not set keep an ordinary decorated, resizable window.
struct WindowSpec {
  std::string label;  // unique among open windows: "main", "mini", "clock-m0", "ident-m1", ...
  std::string url;    // address relative to the application root, e.g. "app/index.html" or
                      // "face.html?role=clock&..."; the shell loads it from its own scheme
  std::string title = "Velmora";
  std::string role;  // label up to its first "-" ("main", "clock", "wall", "saver", "mini", "ident")

  // Logical pixels. Width/height are the inner (content) size.
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> x;  // logical top-left; used only when both x and y are set and !centered
  std::optional<double> y;
  bool centered = false;  // centre on the screen (ignores x/y)

  bool visible = true;    // shown at creation
  bool focused = true;    // takes the keyboard focus (window and web view) when shown
  bool decorated = true;  // title bar and border
  bool shadow = true;     // window-manager shadow (ignored where the desktop has none)
  bool resizable = true;
  bool transparent = false;       // window and page background see-through (needs a compositor to show)
  bool overlay_titlebar = false;  // page fills the whole window; window buttons float over its top left
  bool fullscreen = false;        // cover the whole monitor the window is placed on
  bool always_on_top = false;
  bool desktop_level = false;  // wallpaper: desktop type hint, kept below, on every workspace, no focus
  bool ignore_mouse = false;   // click-through: every pointer event goes to what lies below
  bool skip_taskbar = false;   // not listed in the taskbar or pager
};

// Windows by label unless said otherwise.
class Windows {
 public:
  virtual ~Windows() = default;

  // Creates and (when spec.visible) shows a window; none when the label is taken or creation failed.
  virtual std::optional<WindowId> create_window(const WindowSpec& spec) = 0;
  [[nodiscard]] virtual bool window_exists(const std::string& label) = 0;
  // Whether the window is shown; none when it does not exist or the query failed.
  virtual std::optional<bool> is_visible(const std::string& label) = 0;
  [[nodiscard]] virtual std::vector<std::string> window_labels() = 0;  // open windows, any order
  virtual bool show(const std::string& label) = 0;
  virtual bool hide(const std::string& label) = 0;
  virtual bool focus(const std::string& label) = 0;
  virtual bool unminimize(const std::string& label) = 0;
  // Destroys the window without a close request (no on_close_requested).
  virtual bool close_window(const std::string& label) = 0;
  virtual bool close_window_instance(WindowId id) = 0;
  // Physical pixels: frame top-left, and inner size.
  virtual bool set_position(const std::string& label, std::int32_t x, std::int32_t y) = 0;
  virtual std::optional<std::pair<std::int32_t, std::int32_t>> position(const std::string& label) = 0;
  virtual bool set_size(const std::string& label, std::uint32_t width, std::uint32_t height) = 0;
  virtual std::optional<double> scale_factor(const std::string& label) = 0;
  // Cover the whole monitor the window is on (no new workspace).
  virtual bool set_fullscreen(const std::string& label, bool on) = 0;
  // Desktop level: below other windows, on every workspace, out of the taskbar and window cycling, no
  // pointer input.
  virtual bool pin_to_desktop(const std::string& label) = 0;
  virtual bool set_always_on_top(const std::string& label, bool on) = 0;
  virtual bool set_ignore_mouse(const std::string& label, bool on) = 0;
  // Loads an address relative to the application root (as WindowSpec::url) into the window.
  virtual bool load_url(const std::string& label, const std::string& url) = 0;
};

// What the windowing layer tells the core about its windows, on the main thread.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;

  // The user (or the window manager) asked to close a window. Return false to keep it open.
  virtual bool on_close_requested(const std::string& /*label*/) { return true; }
  // A window moved (physical top-left of the frame) or was resized (physical inner size).
  virtual void on_window_moved(const std::string& /*label*/, std::int32_t /*x*/, std::int32_t /*y*/) {}
  virtual void on_window_resized(const std::string& /*label*/, std::uint32_t /*width*/,
                                 std::uint32_t /*height*/, double /*scale*/) {}
};

}  // namespace vm
