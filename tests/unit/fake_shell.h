#pragma once
// A Shell for unit tests: keeps windows, tray, hot keys and login item as plain data, records every call
// in order as a short text ("create_window clock-m0", "show main", "emit_all desk"), can be told to fail
// chosen operations, and plays the main thread (run_on_main_sync runs inline; post_to_main queues until
// run_posted). Thread-safe, so code under test may call it from helper threads.

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/shell.h"

namespace vm::test {

// A clock that only moves when told to. Local fields come from the real zone rules (set TZ in the test).
class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::int64_t ms = 1'700'000'000'000) : ms_(ms) {}
  [[nodiscard]] std::int64_t now_ms() const override { return ms_.load(); }
  void set(std::int64_t ms) { ms_ = ms; }
  void advance(std::int64_t ms) { ms_ += ms; }

 private:
  std::atomic<std::int64_t> ms_;
};

struct FakeWindow {
  WindowSpec spec;
  WindowId id = 0;
  bool visible = false;
  bool minimized = false;
  bool fullscreen = false;
  bool pinned = false;
  bool on_top = false;
  bool ignore_mouse = false;
  std::string url;             // last loaded address
  std::int32_t x = 0, y = 0;   // physical position (set_position)
  std::uint32_t w = 0, h = 0;  // physical size (set_size)
  double scale = 1.0;
};

struct FakeEvent {
  std::string target;  // "*" for every window, else the label
  std::string name;
  std::string payload;
};

class FakeShell final : public Shell,
                        public EventLoop,
                        public Windows,
                        public PageEvents,
                        public MonitorSource,
                        public Tray,
                        public Hotkeys,
                        public LoginItem,
                        public Desktop,
                        public NowPlaying {
 public:
  // ---- test controls ----
  // Fail an operation by name ("create_window", "show", "monitors", ...), or only for one label
  // ("create_window clock-m1").
  void fail(const std::string& op);
  void clear_failures();
  void set_monitors(std::vector<ShellMonitor> ms);
  void set_main_thread(bool on) { main_thread_ = on; }
  void set_language(std::optional<std::string> lang);
  void set_autostart_state(std::optional<bool> on);  // none: the query fails
  // Accelerators the "desktop" refuses (taken by another program), given as texts.
  void set_taken_accels(const std::set<std::string>& taken);
  void set_window_scale(const std::string& label, double scale);
  void run_posted();  // runs the queued post_to_main jobs in order

  // ---- inspection ----
  std::vector<std::string> calls() const;
  void clear_calls();
  std::vector<FakeEvent> events() const;
  void clear_events();
  std::optional<FakeWindow> window(const std::string& label) const;
  std::map<std::string, FakeWindow> windows() const;
  TrayMenu tray_menu() const;
  std::optional<std::string> tray_title() const;
  std::string tray_tooltip() const;
  std::vector<std::pair<std::string, std::string>> notifications() const;
  std::vector<std::optional<int>> exit_requests() const;
  std::map<std::uint32_t, Accelerator> hotkeys() const;  // id -> accelerator now registered
  bool autostart_on() const;
  std::vector<std::string> autostart_args() const;
  std::optional<bool> keep_awake() const;
  // The user closed / moved / resized a window: forwarded to the handler given to run_loop.
  ShellHandler* handler() const { return handler_; }

  // ---- Shell and the contracts ----
  Contracts contracts() override { return contracts_of(*this); }
  std::optional<int> run_loop(ShellHandler& handler) override;
  void request_exit(std::optional<int> code) override;
  void run_on_main_sync(const std::function<void()>& fn) override;
  void post_to_main(std::function<void()> fn) override;
  bool is_main_thread() const override { return main_thread_; }

  std::optional<WindowId> create_window(const WindowSpec& spec) override;
  bool window_exists(const std::string& label) override;
  std::optional<bool> is_visible(const std::string& label) override;
  std::vector<std::string> window_labels() override;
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

  std::optional<std::string> create_tray(const TrayMenu& menu, const std::string& tooltip) override;
  bool tray_exists() override;
  bool set_tray_menu(const TrayMenu& menu) override;
  bool set_tray_title(const std::optional<std::string>& title) override;
  bool set_tray_tooltip(const std::string& tooltip) override;

  std::vector<std::optional<std::uint32_t>> register_hotkeys(const std::vector<Accelerator>& accels) override;
  void unregister_all_hotkeys() override;

  bool autostart_enable(const std::vector<std::string>& args) override;
  bool autostart_disable() override;
  std::optional<bool> autostart_enabled() override;

  void notify(const std::string& title, const std::string& body) override;
  bool open_url(const std::string& url) override;
  std::optional<std::string> preferred_language() override;
  std::optional<double> idle_seconds() override;
  void set_keep_awake(bool on) override;
  std::optional<PlayingTrack> now_playing() override;

  void set_idle(std::optional<double> secs);
  void set_playing(std::optional<PlayingTrack> track);

 private:
  // Records the call; true when the test asked this operation (or this operation on this label) to fail.
  bool record(const std::string& op, const std::string& arg = {});

  mutable std::recursive_mutex mu_;
  std::vector<std::string> calls_;
  std::set<std::string> failing_;
  std::map<std::string, FakeWindow> windows_;
  WindowId next_id_ = 1;
  std::vector<FakeEvent> events_;
  std::vector<ShellMonitor> monitors_;
  bool main_thread_ = true;
  std::vector<std::function<void()>> posted_;
  std::optional<std::string> language_ = "en-US";
  bool tray_ = false;
  TrayMenu tray_menu_;
  std::optional<std::string> tray_title_;
  std::string tray_tooltip_;
  std::vector<Accelerator> taken_;
  std::map<std::uint32_t, Accelerator> hotkeys_;
  std::uint32_t next_hotkey_ = 1;
  std::optional<bool> autostart_ = false;
  std::vector<std::string> autostart_args_;
  std::vector<std::pair<std::string, std::string>> notes_;
  std::vector<std::optional<int>> exits_;
  std::optional<double> idle_;
  std::optional<bool> keep_awake_;
  std::optional<PlayingTrack> playing_;
  ShellHandler* handler_ = nullptr;
};

}  // namespace vm::test
