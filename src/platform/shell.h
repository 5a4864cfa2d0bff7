#pragma once
// The one door between the application and the desktop. Everything above src/platform (core, the
// features, lib) talks only to this interface; src/platform/gtk implements it on GTK/WebKit/X11/D-Bus,
// and the unit tests drive the core through tests/unit/fake_shell.h. No GTK type may appear here.
//
// Threads: every operation may be called from any thread unless its comment says otherwise. Window,
// tray, monitor and hot-key operations are carried out on the main thread; a caller on another thread
// waits for the answer. Once the event loop has ended they do nothing and report failure. So a caller
// must never hold a lock that a main-thread handler might wait for while it calls the Shell from
// another thread.
//
// Coordinates: monitor geometry is reported in logical pixels with the monitor's scale factor
// (physical = logical x scale). Window positions and sizes that the core sets or receives at run time
// are physical pixels; the sizes and positions of a WindowSpec (at creation) are logical.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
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

// One connected monitor as the windowing layer reports it.
struct ShellMonitor {
  std::optional<std::string> name;  // output name (e.g. "HDMI-1"); none when the desktop gives none
  std::int32_t x = 0;               // logical top-left in the desktop coordinate space
  std::int32_t y = 0;
  std::int32_t width = 0;  // logical size
  std::int32_t height = 0;
  double scale = 1.0;    // physical pixels per logical pixel
  bool primary = false;  // at most one monitor is primary; none when unknown
};

// The tray menu as plain data; the shell turns it into native items. Item ids are action names.
struct TrayItem {
  enum class Kind { Item, Check, Separator, Submenu };
  Kind kind = Kind::Item;
  std::string id;  // sent back through ShellHandler::on_tray_item; empty for separators
  std::string text;
  bool checked = false;  // Check only
  bool enabled = true;
  std::vector<TrayItem> children;  // Submenu only
};
using TrayMenu = std::vector<TrayItem>;

// The page-facing answer channel of one command. Call it exactly once, from any thread, with the whole
// reply text: {"ok":value} or {"err":"text"} (built by the core). The shell delivers it on the main
// thread; a reply to a page that is gone is dropped.
using Responder = std::function<void(std::string reply_json)>;

// A track that a media player on the desktop is playing now.
struct PlayingTrack {
  std::string title;
  std::string artist;  // several artists joined with ", "; may be empty
  std::string app;     // the player's name
  bool operator==(const PlayingTrack&) const = default;
};

struct CommandCall {
  std::string label;    // the calling window's label
  std::string command;  // command name as the page sent it
  nlohmann::json args;  // the arguments as the page sent them, parsed once (an object when it sent none)
  Responder respond;
};

// What the desktop tells the core. The shell calls every handler on the main thread.
class ShellHandler {
 public:
  virtual ~ShellHandler() = default;

  // The event loop is ready: the application sets itself up. Returning an error text ends start-up
  // (the shell then stops the loop and run_loop reports the failure).
  virtual std::optional<std::string> on_ready() { return std::nullopt; }

  // A page invoked a command. The core always answers through call.respond (maybe later).
  virtual void on_command(CommandCall call) { call.respond(R"({"err":"no command handler"})"); }

  // The user (or the window manager) asked to close a window. Return false to keep it open.
  virtual bool on_close_requested(const std::string& /*label*/) { return true; }
  // A window moved (physical top-left of the frame) or was resized (physical inner size).
  virtual void on_window_moved(const std::string& /*label*/, std::int32_t /*x*/, std::int32_t /*y*/) {}
  virtual void on_window_resized(const std::string& /*label*/, std::uint32_t /*width*/,
                                 std::uint32_t /*height*/, double /*scale*/) {}

  // A tray menu item was chosen (its id).
  virtual void on_tray_item(const std::string& /*id*/) {}
  // A registered global shortcut fired. One key hold gives one press; auto-repeat is filtered out.
  virtual void on_shortcut(std::uint32_t /*id*/, bool /*pressed*/) {}

  // Run events.
  // The loop is asked to end. `code` is set when the exit came from request_exit with a code. Return
  // false to keep running.
  virtual bool on_exit_requested(std::optional<int> /*code*/) { return true; }
  // The loop is ending for good (after an allowed exit request); last chance to save.
  virtual void on_exit() {}
  // The application was activated again without a second process (e.g. from the launcher).
  virtual void on_reopen() {}
  // A second launch handed over its arguments (program path first) and working directory; the second
  // process ends by itself.
  virtual void on_second_instance(const std::vector<std::string>& /*args*/, const std::string& /*cwd*/) {}
  // SIGTERM, SIGINT or SIGHUP arrived; delivered on the main thread like any other event.
  virtual void on_quit_signal() {}
};

class Shell {
 public:
  virtual ~Shell() = default;

  // ---- event loop and threads ----
  // Runs the event loop until the application exits, calling handler.on_ready once first. Returns the
  // exit code, or none when the application could not be built or started (or on_ready failed). In a
  // second launch it hands the arguments to the first instance and returns 0 without on_ready.
  virtual std::optional<int> run_loop(ShellHandler& handler) = 0;
  // Asks the loop to end. The handler's on_exit_requested decides; the call returns at once.
  virtual void request_exit(std::optional<int> code) = 0;
  // Runs fn on the main thread and waits; inline when already there; not at all after the loop ended.
  virtual void run_on_main_sync(const std::function<void()>& fn) = 0;
  // Queues fn for the main thread in FIFO order and returns at once.
  virtual void post_to_main(std::function<void()> fn) = 0;
  [[nodiscard]] virtual bool is_main_thread() const = 0;

  // ---- windows (by label unless said otherwise) ----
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

  // ---- events to pages ----
  // Calls __VM__._emit(name, payload) in every window, or in one window. The payload is JSON text passed
  // as an argument, never spliced into script. Events to one window keep their order.
  virtual bool emit_all(const std::string& name, const std::string& payload_json) = 0;
  virtual bool emit_to(const std::string& label, const std::string& name,
                       const std::string& payload_json) = 0;

  // ---- monitors ----
  // Connected monitors in the windowing layer's order; none when the query failed.
  virtual std::optional<std::vector<ShellMonitor>> monitors() = 0;

  // ---- tray ----
  // Creates the one tray icon with its menu and tooltip; the error text when it cannot be made.
  virtual std::optional<std::string> create_tray(const TrayMenu& menu, const std::string& tooltip) = 0;
  [[nodiscard]] virtual bool tray_exists() = 0;
  virtual bool set_tray_menu(const TrayMenu& menu) = 0;
  // The text beside the icon; none removes it.
  virtual bool set_tray_title(const std::optional<std::string>& title) = 0;
  virtual bool set_tray_tooltip(const std::string& tooltip) = 0;

  // ---- global shortcuts ----
  // Registers each accelerator (parsed by core/accelerator.h) in order and answers, per entry, the id
  // that on_shortcut will carry, or none when it has no key here, was already taken (by another program
  // or by an earlier entry of the same list) or the desktop cannot grab keys.
  virtual std::vector<std::optional<std::uint32_t>> register_hotkeys(
      const std::vector<Accelerator>& accels) = 0;
  virtual void unregister_all_hotkeys() = 0;

  // ---- launch at login ----
  // Writes the login item so that the desktop starts this executable with `args` after login.
  virtual bool autostart_enable(const std::vector<std::string>& args) = 0;
  virtual bool autostart_disable() = 0;
  // Whether the login item is on and starts this executable; none when the state cannot be read.
  virtual std::optional<bool> autostart_enabled() = 0;

  // ---- desktop services (never block the caller) ----
  virtual void notify(const std::string& title, const std::string& body) = 0;
  // Opens an http or https address in the default browser; anything else is refused (false).
  virtual bool open_url(const std::string& url) = 0;
  // The user's first preferred language as the system gives it ("ko_KR.UTF-8", "en-US", ...); none
  // when unknown.
  virtual std::optional<std::string> preferred_language() = 0;
  // Seconds since the last user input; none when the desktop offers no idle source.
  virtual std::optional<double> idle_seconds() = 0;
  // Keeps the display awake (no screen blanking or suspend) while on; released when the process dies.
  virtual void set_keep_awake(bool on) = 0;

  // ---- media players (called from a worker thread) ----
  // The track of the first player that is playing (the spotify player first, then the others by
  // name); none when none plays. Asks only players that run now, never starts one, and waits a short
  // time at most for each.
  virtual std::optional<PlayingTrack> now_playing() = 0;
};

}  // namespace vm
