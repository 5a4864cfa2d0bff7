// A desktop for benchmarks: every operation succeeds at once and does nothing, so the figures are the
// core's own work. Windows are kept as a list of labels; the monitors are the ones given; the rest is
// made of the quiet pieces.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell.h"
#include "quiet_pieces.h"

namespace vm {

class QuietShell final : public Shell,
                         public Windows,
                         public MonitorSource,
                         public InlineLoop,
                         public QuietPageEvents,
                         public QuietTray,
                         public QuietHotkeys,
                         public QuietLoginItem,
                         public QuietDesktop,
                         public QuietNowPlaying {
 public:
  explicit QuietShell(std::vector<ShellMonitor> monitors, std::vector<std::string> labels = {})
      : monitors_(std::move(monitors)), labels_(std::move(labels)) {}

  static ShellMonitor monitor(const char* name, int x, double scale, bool primary) {
    ShellMonitor s;
    s.name = name;
    s.x = x;
    s.width = 1920;
    s.height = 1080;
    s.scale = scale;
    s.primary = primary;
    return s;
  }

  Contracts contracts() override { return contracts_of(*this); }
  std::optional<int> run_loop(ShellHandler&) override { return 0; }
  std::optional<WindowId> create_window(const WindowSpec& spec) override {
    labels_.push_back(spec.label);
    return labels_.size();
  }
  bool window_exists(const std::string& l) override {
    return std::find(labels_.begin(), labels_.end(), l) != labels_.end();
  }
  std::optional<bool> is_visible(const std::string&) override { return true; }
  std::vector<std::string> window_labels() override { return labels_; }
  bool show(const std::string&) override { return true; }
  bool hide(const std::string&) override { return true; }
  bool focus(const std::string&) override { return true; }
  bool unminimize(const std::string&) override { return true; }
  bool close_window(const std::string&) override { return true; }
  bool close_window_instance(WindowId) override { return true; }
  bool set_position(const std::string&, std::int32_t, std::int32_t) override { return true; }
  std::optional<std::pair<std::int32_t, std::int32_t>> position(const std::string&) override {
    return std::pair{0, 0};
  }
  bool set_size(const std::string&, std::uint32_t, std::uint32_t) override { return true; }
  std::optional<double> scale_factor(const std::string&) override { return 1.0; }
  bool set_fullscreen(const std::string&, bool) override { return true; }
  bool pin_to_desktop(const std::string&) override { return true; }
  bool set_always_on_top(const std::string&, bool) override { return true; }
  bool set_ignore_mouse(const std::string&, bool) override { return true; }
  bool load_url(const std::string&, const std::string&) override { return true; }
  std::optional<std::vector<ShellMonitor>> monitors() override { return monitors_; }
  // A known language and a user who touched the keyboard a moment ago, so the once-a-second work runs
  // its ordinary path.
  std::optional<std::string> preferred_language() override { return "en_US.UTF-8"; }
  std::optional<double> idle_seconds() override { return 3.0; }

 private:
  std::vector<ShellMonitor> monitors_;
  std::vector<std::string> labels_;
};

}  // namespace vm
