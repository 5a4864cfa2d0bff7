#pragma once
// Pieces of a desktop that do nothing, for the benchmarks' shell, which drives the core without one.
// Each implements one contract whole: a shell derives from Shell, from the pieces it does not care about
// and from the contracts it implements itself. Operations succeed at once; queries answer that nothing is
// known.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/hotkeys.h"
#include "platform/login_item.h"
#include "platform/now_playing.h"
#include "platform/pages.h"
#include "platform/tray.h"

namespace vm {

// The caller's thread is the main thread: posted and synchronous work runs at once.
class InlineLoop : public EventLoop {
 public:
  void request_exit(std::optional<int> /*code*/) override {}
  void run_on_main_sync(const std::function<void()>& fn) override { fn(); }
  void post_to_main(std::function<void()> fn) override { fn(); }
  [[nodiscard]] bool is_main_thread() const override { return true; }
};

class QuietPageEvents : public PageEvents {
 public:
  bool emit_all(const std::string& /*name*/, const std::string& /*payload*/) override { return true; }
  bool emit_to(const std::string& /*label*/, const std::string& /*name*/,
               const std::string& /*payload*/) override {
    return true;
  }
};

class QuietTray : public Tray {
 public:
  std::optional<std::string> create_tray(const TrayMenu& /*menu*/, const std::string& /*tooltip*/) override {
    return std::nullopt;
  }
  [[nodiscard]] bool tray_exists() override { return true; }
  bool set_tray_menu(const TrayMenu& /*menu*/) override { return true; }
  bool set_tray_title(const std::optional<std::string>& /*title*/) override { return true; }
  bool set_tray_tooltip(const std::string& /*tooltip*/) override { return true; }
};

// A desktop that grabs no keys: every accelerator answers none.
class QuietHotkeys : public Hotkeys {
 public:
  std::vector<std::optional<std::uint32_t>> register_hotkeys(
      const std::vector<Accelerator>& accels) override {
    return std::vector<std::optional<std::uint32_t>>(accels.size());
  }
  void unregister_all_hotkeys() override {}
};

class QuietLoginItem : public LoginItem {
 public:
  bool autostart_enable(const std::vector<std::string>& /*args*/) override { return true; }
  bool autostart_disable() override { return true; }
  std::optional<bool> autostart_enabled() override { return false; }
};

class QuietDesktop : public Desktop {
 public:
  void notify(const std::string& /*title*/, const std::string& /*body*/) override {}
  bool open_url(const std::string& /*url*/) override { return false; }
  std::optional<std::string> preferred_language() override { return std::nullopt; }
  std::optional<double> idle_seconds() override { return std::nullopt; }
  void set_keep_awake(bool /*on*/) override {}
};

class QuietNowPlaying : public NowPlaying {
 public:
  std::optional<PlayingTrack> now_playing() override { return std::nullopt; }
};

}  // namespace vm
