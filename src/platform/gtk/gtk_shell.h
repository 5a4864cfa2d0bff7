// The desktop as the core sees it, on GTK3, WebKitGTK and X11.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/session_now_playing.h"
#include "platform/linux/autostart_login_item.h"
#include "platform/shell.h"

using WebKitWebView = struct _WebKitWebView;

namespace vm::gtk {

struct GtkShellOptions {
  std::string app_id = "app.velmora.Velmora";
  std::vector<std::string> args;  // the process's arguments, program path first
  // Called with each new window's view before its page loads; answers the address to load. End-to-end
  // test binaries set it (test_hooks.h); the application leaves it empty.
  std::function<std::string(const WindowSpec&, WebKitWebView*, std::string url)> view_hook = nullptr;
};

// The login item and now playing need nothing of the shell's state and come as pieces of their own;
// the other contracts are implemented here and in the files named below.
class GtkShell final : public Shell,
                       public EventLoop,
                       public Windows,
                       public PageEvents,
                       public MonitorSource,
                       public Tray,
                       public Hotkeys,
                       public Desktop {
 public:
  explicit GtkShell(GtkShellOptions opts);
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  Contracts contracts() override {
    return {*this, *this, *this, *this, *this, *this, login_item_, *this, now_playing_};
  }
  std::optional<int> run_loop(ShellHandler& handler) override;
  void request_exit(std::optional<int> code) override;
  void run_on_main_sync(const std::function<void()>& fn) override;
  void post_to_main(std::function<void()> fn) override;
  [[nodiscard]] bool is_main_thread() const override;

  std::optional<WindowId> create_window(const WindowSpec& spec) override;
  [[nodiscard]] bool window_exists(const std::string& label) override;
  std::optional<bool> is_visible(const std::string& label) override;
  [[nodiscard]] std::vector<std::string> window_labels() override;
  bool show(const std::string& label) override;
  bool hide(const std::string& label) override;
  bool focus(const std::string& label) override;
  bool unminimize(const std::string& label) override;
  bool close_window(const std::string& label) override;
  bool close_window_instance(WindowId id) override;
  bool set_position(const std::string& label, std::int32_t x, std::int32_t y) override;
  std::optional<std::pair<std::int32_t, std::int32_t>> position(const std::string& label) override;
  bool set_size(const std::string& label, std::uint32_t width, std::uint32_t height) override;
  std::optional<double> scale_factor(const std::string& label) override;
  bool set_fullscreen(const std::string& label, bool on) override;
  bool pin_to_desktop(const std::string& label) override;
  bool set_always_on_top(const std::string& label, bool on) override;
  bool set_ignore_mouse(const std::string& label, bool on) override;
  bool load_url(const std::string& label, const std::string& url) override;

  bool emit_all(const std::string& name, const std::string& payload_json) override;
  bool emit_to(const std::string& label, const std::string& name, const std::string& payload_json) override;

  std::optional<std::vector<ShellMonitor>> monitors() override;

  // Desktop services that live in their own files (tray, shortcuts, idle time, keep-awake); see
  // desktop_services.cpp.
  std::optional<std::string> create_tray(const TrayMenu& menu, const std::string& tooltip) override;
  [[nodiscard]] bool tray_exists() override;
  bool set_tray_menu(const TrayMenu& menu) override;
  bool set_tray_title(const std::optional<std::string>& title) override;
  bool set_tray_tooltip(const std::string& tooltip) override;
  std::vector<std::optional<std::uint32_t>> register_hotkeys(const std::vector<Accelerator>& accels) override;
  void unregister_all_hotkeys() override;
  std::optional<double> idle_seconds() override;
  void set_keep_awake(bool on) override;

  void notify(const std::string& title, const std::string& body) override;
  bool open_url(const std::string& url) override;
  std::optional<std::string> preferred_language() override;

  struct Impl;

 private:
  AutostartLoginItem login_item_;
  SessionNowPlaying now_playing_;
  std::unique_ptr<Impl> d_;
};

}  // namespace vm::gtk
