/*
 * Answers the shell calls of the code under test from plain fields. Most operations first go
 * through record, which logs the call and says whether the test wants it to fail, and then change
 * or read the state under the lock. A failing operation usually returns before it touches the
 * state. The lock is recursive because some methods call others, such as window, while they hold
 * it.
 */
#include "fake_shell.h"

#include <algorithm>

#include "core/accelerator.h"

namespace vm::test {

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {
// Runs f on the live window, not a copy, so the caller must hold the lock. An unknown label gives
// false, which the setters below pass on as their own result.
template <class F>
bool with_window(std::map<std::string, FakeWindow>& ws, const std::string& label, F f) {
  auto it = ws.find(label);
  if (it == ws.end()) return false;
  f(it->second);
  return true;
}
}  // namespace

// The call is logged even when it is going to fail, so tests can count attempts. A failure is
// looked up under the bare operation, which hits every label, and under the full text. For
// set_size the full text includes the size, as in "set_size clock-m0 2560x1440".
bool FakeShell::record(const std::string& op, const std::string& arg) {
  Lock l(mu_);
  calls_.push_back(arg.empty() ? op : op + " " + arg);
  return failing_.count(op) > 0 || (!arg.empty() && failing_.count(op + " " + arg) > 0);
}

// The failure lasts for every later matching call until clear_failures.
void FakeShell::fail(const std::string& op) {
  Lock l(mu_);
  failing_.insert(op);
}
void FakeShell::clear_failures() {
  Lock l(mu_);
  failing_.clear();
}
void FakeShell::set_monitors(std::vector<ShellMonitor> ms) {
  Lock l(mu_);
  monitors_ = std::move(ms);
}
void FakeShell::set_language(std::optional<std::string> lang) {
  Lock l(mu_);
  language_ = std::move(lang);
}
void FakeShell::set_autostart_state(std::optional<bool> on) {
  Lock l(mu_);
  autostart_ = on;
}
// Replaces the earlier list. A text that does not parse as an accelerator is left out without
// notice.
void FakeShell::set_taken_accels(const std::set<std::string>& taken) {
  Lock l(mu_);
  taken_.clear();
  for (const auto& text : taken)
    if (const auto a = parse_accelerator(text)) taken_.push_back(*a);
}
void FakeShell::set_idle(std::optional<double> secs) {
  Lock l(mu_);
  idle_ = secs;
}
// Does nothing when no window has this label, so create the window first.
void FakeShell::set_window_scale(const std::string& label, double scale) {
  Lock l(mu_);
  with_window(windows_, label, [&](FakeWindow& w) { w.scale = scale; });
}
// Takes the queue under the lock but runs the jobs after releasing it, so other threads are not
// held up. A job that posts another adds to the fresh queue, not to the list being walked; that
// one waits for the next run_posted.
void FakeShell::run_posted() {
  std::vector<std::function<void()>> jobs;
  {
    Lock l(mu_);
    jobs.swap(posted_);
  }
  for (auto& j : jobs) j();
}

std::vector<std::string> FakeShell::calls() const {
  Lock l(mu_);
  return calls_;
}
void FakeShell::clear_calls() {
  Lock l(mu_);
  calls_.clear();
}
std::vector<FakeEvent> FakeShell::events() const {
  Lock l(mu_);
  return events_;
}
void FakeShell::clear_events() {
  Lock l(mu_);
  events_.clear();
}
// Returns a copy, so a test must ask again after each change.
std::optional<FakeWindow> FakeShell::window(const std::string& label) const {
  Lock l(mu_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  return it->second;
}
std::map<std::string, FakeWindow> FakeShell::windows() const {
  Lock l(mu_);
  return windows_;
}
TrayMenu FakeShell::tray_menu() const {
  Lock l(mu_);
  return tray_menu_;
}
std::optional<std::string> FakeShell::tray_title() const {
  Lock l(mu_);
  return tray_title_;
}
std::string FakeShell::tray_tooltip() const {
  Lock l(mu_);
  return tray_tooltip_;
}
std::vector<std::pair<std::string, std::string>> FakeShell::notifications() const {
  Lock l(mu_);
  return notes_;
}
std::vector<std::optional<int>> FakeShell::exit_requests() const {
  Lock l(mu_);
  return exits_;
}
std::map<std::uint32_t, Accelerator> FakeShell::hotkeys() const {
  Lock l(mu_);
  return hotkeys_;
}
// An unknown state reads as off here; autostart_enabled keeps the two apart.
bool FakeShell::autostart_on() const {
  Lock l(mu_);
  return autostart_.value_or(false);
}
std::vector<std::string> FakeShell::autostart_args() const {
  Lock l(mu_);
  return autostart_args_;
}
std::optional<bool> FakeShell::keep_awake() const {
  Lock l(mu_);
  return keep_awake_;
}

// ---- Shell ----

std::optional<int> FakeShell::run_loop(ShellHandler& handler) {
  if (record("run_loop")) return std::nullopt;
  handler_ = &handler;
  if (handler.on_ready()) return std::nullopt;
  return 0;
}
// The request is stored even if the test made this operation fail. No code is logged as the bare
// "request_exit".
void FakeShell::request_exit(std::optional<int> code) {
  record("request_exit", code ? std::to_string(*code) : std::string{});
  Lock l(mu_);
  exits_.push_back(code);
}
// Runs on the calling thread, whichever it is, and without the lock, so fn may call back into the
// shell.
void FakeShell::run_on_main_sync(const std::function<void()>& fn) {
  fn();
}
// Not logged in calls; the job's effects appear after run_posted.
void FakeShell::post_to_main(std::function<void()> fn) {
  Lock l(mu_);
  posted_.push_back(std::move(fn));
}

// Live state starts from the spec, then changes apart from it. The frame in the spec is not
// copied: x, y, w and h stay 0 until set_position and set_size, which lets tests tell the logical
// frame from the physical one.
std::optional<WindowId> FakeShell::create_window(const WindowSpec& spec) {
  if (record("create_window", spec.label)) return std::nullopt;
  Lock l(mu_);
  // A label names one window at a time, so a second creation is refused and the first window is
  // left as it is.
  if (windows_.count(spec.label)) return std::nullopt;
  FakeWindow w;
  w.spec = spec;
  // Ids start at 1 and are not reused, so a window reopened under an old label gets a new one.
  w.id = next_id_++;
  w.visible = spec.visible;
  w.fullscreen = spec.fullscreen;
  w.pinned = spec.desktop_level;
  w.on_top = spec.always_on_top;
  w.ignore_mouse = spec.ignore_mouse;
  w.url = spec.url;
  windows_[spec.label] = w;
  return w.id;
}

// The result of record is dropped, so this query is logged but cannot be made to fail.
bool FakeShell::window_exists(const std::string& label) {
  record("window_exists", label);
  Lock l(mu_);
  return windows_.count(label) > 0;
}
// No value means a failed query or an unknown window; false means the window exists but is hidden.
std::optional<bool> FakeShell::is_visible(const std::string& label) {
  if (record("is_visible", label)) return std::nullopt;
  Lock l(mu_);
  // Takes the lock a second time on this thread, which a plain mutex would not allow.
  auto w = window(label);
  if (!w) return std::nullopt;
  return w->visible;
}
std::vector<std::string> FakeShell::window_labels() {
  record("window_labels");
  Lock l(mu_);
  std::vector<std::string> out;
  for (auto& [k, v] : windows_) out.push_back(k);
  return out;
}
bool FakeShell::show(const std::string& label) {
  if (record("show", label)) return false;
  Lock l(mu_);
  return with_window(windows_, label, [](FakeWindow& w) { w.visible = true; });
}
bool FakeShell::hide(const std::string& label) {
  if (record("hide", label)) return false;
  Lock l(mu_);
  return with_window(windows_, label, [](FakeWindow& w) { w.visible = false; });
}
// Keeps no focus state: tests look for the "focus" call in the log.
bool FakeShell::focus(const std::string& label) {
  if (record("focus", label)) return false;
  Lock l(mu_);
  return windows_.count(label) > 0;
}
bool FakeShell::unminimize(const std::string& label) {
  if (record("unminimize", label)) return false;
  Lock l(mu_);
  return with_window(windows_, label, [](FakeWindow& w) { w.minimized = false; });
}
// The handler is not told about the closing.
bool FakeShell::close_window(const std::string& label) {
  if (record("close_window", label)) return false;
  Lock l(mu_);
  return windows_.erase(label) > 0;
}
// Closes one exact window whatever its label. If label "main" was id 1 and was reopened as id 2,
// closing 1 finds nothing and returns false, leaving the new window open.
bool FakeShell::close_window_instance(WindowId id) {
  if (record("close_window_instance", std::to_string(id))) return false;
  Lock l(mu_);
  for (auto it = windows_.begin(); it != windows_.end(); ++it) {
    if (it->second.id == id) {
      // Erasing makes the iterator invalid, so the loop has to end here.
      windows_.erase(it);
      return true;
    }
  }
  return false;
}
bool FakeShell::set_position(const std::string& label, std::int32_t x, std::int32_t y) {
  // Logged as in "set_position wall-m1 2560,0"; both the log and a failure key need the
  // coordinates.
  if (record("set_position", label + " " + std::to_string(x) + "," + std::to_string(y))) return false;
  Lock l(mu_);
  return with_window(windows_, label, [&](FakeWindow& w) {
    w.x = x;
    w.y = y;
  });
}
std::optional<std::pair<std::int32_t, std::int32_t>> FakeShell::position(const std::string& label) {
  if (record("position", label)) return std::nullopt;
  Lock l(mu_);
  auto w = window(label);
  if (!w) return std::nullopt;
  return std::make_pair(w->x, w->y);
}
bool FakeShell::set_size(const std::string& label, std::uint32_t width, std::uint32_t height) {
  if (record("set_size", label + " " + std::to_string(width) + "x" + std::to_string(height))) return false;
  Lock l(mu_);
  return with_window(windows_, label, [&](FakeWindow& w) {
    w.w = width;
    w.h = height;
  });
}
std::optional<double> FakeShell::scale_factor(const std::string& label) {
  if (record("scale_factor", label)) return std::nullopt;
  Lock l(mu_);
  auto w = window(label);
  if (!w) return std::nullopt;
  return w->scale;
}
bool FakeShell::set_fullscreen(const std::string& label, bool on) {
  if (record("set_fullscreen", label)) return false;
  Lock l(mu_);
  return with_window(windows_, label, [&](FakeWindow& w) { w.fullscreen = on; });
}
// Nothing here unpins a window; the flag lasts until it is closed.
bool FakeShell::pin_to_desktop(const std::string& label) {
  if (record("pin_to_desktop", label)) return false;
  Lock l(mu_);
  return with_window(windows_, label, [&](FakeWindow& w) { w.pinned = true; });
}
bool FakeShell::set_always_on_top(const std::string& label, bool on) {
  if (record("set_always_on_top", label)) return false;
  Lock l(mu_);
  return with_window(windows_, label, [&](FakeWindow& w) { w.on_top = on; });
}
bool FakeShell::set_ignore_mouse(const std::string& label, bool on) {
  // The state is part of the log text, as in "set_ignore_mouse wall-m1 on", so tests can tell the
  // two directions apart.
  if (record("set_ignore_mouse", label + (on ? " on" : " off"))) return false;
  Lock l(mu_);
  return with_window(windows_, label, [&](FakeWindow& w) { w.ignore_mouse = on; });
}
// Changes the live address alone; spec.url keeps the one the window was created with.
bool FakeShell::load_url(const std::string& label, const std::string& url) {
  if (record("load_url", label)) return false;
  Lock l(mu_);
  return with_window(windows_, label, [&](FakeWindow& w) { w.url = url; });
}

// Stores a single event with target "*", not one per window.
bool FakeShell::emit_all(const std::string& name, const std::string& payload_json) {
  if (record("emit_all", name)) return false;
  Lock l(mu_);
  events_.push_back({"*", name, payload_json});
  return true;
}
// Does not check that the label exists, so an event to a window that was never created is stored
// as well.
bool FakeShell::emit_to(const std::string& label, const std::string& name, const std::string& payload_json) {
  if (record("emit_to", label + " " + name)) return false;
  Lock l(mu_);
  events_.push_back({label, name, payload_json});
  return true;
}

// No value is a failed query; an empty list is a query that worked and found no monitor.
std::optional<std::vector<ShellMonitor>> FakeShell::monitors() {
  if (record("monitors")) return std::nullopt;
  Lock l(mu_);
  return monitors_;
}

// The result is an error text, so no value means success. Until this has worked once, the three
// tray setters below return false.
std::optional<std::string> FakeShell::create_tray(const TrayMenu& menu, const std::string& tooltip) {
  if (record("create_tray")) return std::string("tray unavailable");
  Lock l(mu_);
  tray_ = true;
  tray_menu_ = menu;
  tray_tooltip_ = tooltip;
  return std::nullopt;
}
bool FakeShell::tray_exists() {
  Lock l(mu_);
  return tray_;
}
bool FakeShell::set_tray_menu(const TrayMenu& menu) {
  if (record("set_tray_menu")) return false;
  Lock l(mu_);
  if (!tray_) return false;
  tray_menu_ = menu;
  return true;
}
// An empty optional is a valid request: it takes the title away and returns true.
bool FakeShell::set_tray_title(const std::optional<std::string>& title) {
  if (record("set_tray_title")) return false;
  Lock l(mu_);
  if (!tray_) return false;
  tray_title_ = title;
  return true;
}
bool FakeShell::set_tray_tooltip(const std::string& tooltip) {
  if (record("set_tray_tooltip")) return false;
  Lock l(mu_);
  if (!tray_) return false;
  tray_tooltip_ = tooltip;
  return true;
}

// Gives one result per accelerator, in the order asked, with no value for a refused one; the
// others still register. Asking for the same new accelerator twice gives an id and then no value,
// because the first is already stored when the second is checked.
std::vector<std::optional<std::uint32_t>> FakeShell::register_hotkeys(
    const std::vector<Accelerator>& accels) {
  std::vector<std::optional<std::uint32_t>> out;
  // Recorded once for the whole batch, so a forced failure refuses every entry.
  const bool all_fail = record("register_hotkeys");
  Lock l(mu_);
  for (const auto& a : accels) {
    bool dup = false;
    for (auto& [id, acc] : hotkeys_) dup = dup || acc == a;
    for (const auto& t : taken_) dup = dup || t == a;
    if (all_fail || dup) {
      out.emplace_back(std::nullopt);
      continue;
    }
    hotkeys_[next_hotkey_] = a;
    // The id moves on after a success alone, so refusals leave no gaps.
    out.emplace_back(next_hotkey_++);
  }
  return out;
}
// The id counter is not reset: after ids 1 and 2 are dropped, the next hot key gets 3.
void FakeShell::unregister_all_hotkeys() {
  record("unregister_all_hotkeys");
  Lock l(mu_);
  hotkeys_.clear();
}

bool FakeShell::autostart_enable(const std::vector<std::string>& args) {
  if (record("autostart_enable")) return false;
  Lock l(mu_);
  autostart_ = true;
  autostart_args_ = args;
  return true;
}
// The arguments of the last enable stay readable through autostart_args.
bool FakeShell::autostart_disable() {
  if (record("autostart_disable")) return false;
  Lock l(mu_);
  autostart_ = false;
  return true;
}
// No value comes from a forced failure or from a state set to none by the test.
std::optional<bool> FakeShell::autostart_enabled() {
  if (record("autostart_enabled")) return std::nullopt;
  Lock l(mu_);
  return autostart_;
}

void FakeShell::notify(const std::string& title, const std::string& body) {
  if (record("notify")) return;
  Lock l(mu_);
  notes_.emplace_back(title, body);
}
// The address must begin with one of these two prefixes in lower case; anything else is logged and
// refused.
bool FakeShell::open_url(const std::string& url) {
  if (record("open_url", url)) return false;
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}
// Neither logged nor open to forced failure; a test sets the language to none instead. The same
// goes for idle_seconds below.
std::optional<std::string> FakeShell::preferred_language() {
  Lock l(mu_);
  return language_;
}
std::optional<double> FakeShell::idle_seconds() {
  Lock l(mu_);
  return idle_;
}
// Before the first call keep_awake() has no value, so a test can tell "never set" from "set to
// off".
void FakeShell::set_keep_awake(bool on) {
  record("set_keep_awake", on ? "on" : "off");
  Lock l(mu_);
  keep_awake_ = on;
}

// Logged, but a forced failure has no effect here; set_playing with no track stands for nothing
// playing.
std::optional<PlayingTrack> FakeShell::now_playing() {
  record("now_playing");
  Lock l(mu_);
  return playing_;
}
void FakeShell::set_playing(std::optional<PlayingTrack> track) {
  Lock l(mu_);
  playing_ = std::move(track);
}

}  // namespace vm::test
