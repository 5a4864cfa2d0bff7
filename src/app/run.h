#pragma once
// Start-up: the entry that main calls, the set-up that builds App once the loop is ready, and the
// handler that routes the desktop's events into the core.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/credential_store.h"
#include "platform/shell.h"

namespace vm {

struct App;

// True unless the program was started by the login item ("--autostart", exactly) with start_hidden on.
[[nodiscard]] bool main_window_visible(const std::vector<std::string>& args, bool start_hidden);

struct SetupOptions {
  std::vector<std::string> args;                  // the command line, program path first
  std::optional<std::filesystem::path> data_dir;  // none: the per-user settings directory
  std::shared_ptr<CredentialStore> credentials;   // the desktop's credential store; null when none
};

// Builds App and brings the application up on the desktop's contracts (windows, and the places where
// the tray, shortcuts, login item, threads and update task start); what it starts keeps `desk`, which
// must outlive App. On error, `error` names the cause and nothing is returned.
[[nodiscard]] std::unique_ptr<App> setup(const Contracts& desk, const Clock& clock, const SetupOptions& opts,
                                         std::string& error);

// Routes the shell's events into the core once setup has built App; before that they are ignored. It
// holds the shell's contracts, the one place the conductor keeps them, and hands each step its own.
class CoreHandler final : public ShellHandler {
 public:
  CoreHandler(Shell& shell, const Clock& clock, SetupOptions opts);
  ~CoreHandler() override;

  [[nodiscard]] App* app() const { return app_.get(); }

  std::optional<std::string> on_ready() override;
  void on_command(CommandCall call) override;
  bool on_close_requested(const std::string& label) override;
  void on_window_moved(const std::string& label, std::int32_t x, std::int32_t y) override;
  void on_window_resized(const std::string& label, std::uint32_t width, std::uint32_t height,
                         double scale) override;
  void on_tray_item(const std::string& id) override;
  void on_shortcut(std::uint32_t id, bool pressed) override;
  bool on_exit_requested(std::optional<int> code) override;
  void on_exit() override;
  void on_reopen() override;
  void on_second_instance(const std::vector<std::string>& args, const std::string& cwd) override;
  void on_quit_signal() override;

 private:
  const Contracts desk_;
  const Clock& clock_;
  SetupOptions opts_;
  std::unique_ptr<App> app_;
};

// The program's entry: runs the event loop until the application exits, stops and joins the background
// threads, then ends the process (or starts the installed update in its place). Never returns (the int
// lets main return it).
[[noreturn]] int run(Shell& shell, int argc, char** argv,
                     std::shared_ptr<CredentialStore> credentials = nullptr);

}  // namespace vm
