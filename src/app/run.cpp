#include "app/run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/account_commands.h"
#include "app/actions.h"
#include "app/autostart_sync.h"
#include "app/commands.h"
#include "app/page_targets.h"
#include "app/run_events.h"
#include "app/samplers.h"
#include "app/shortcuts.h"
#include "app/tick.h"
#include "app/update_commands.h"
#include "core/app.h"
#include "platform/linux/https.h"
#include "platform/window_labels.h"
#include "settings/settings_file.h"
#include "tray/tray_sync.h"
#include "update/restart.h"
#include "windows/desk_windows.h"
#include "windows/main_window.h"
#include "windows/mini_window.h"

namespace vm {

bool main_window_visible(const std::vector<std::string>& args, bool start_hidden) {
  const bool autostart = std::find(args.begin(), args.end(), "--autostart") != args.end();
  return autostart ? !start_hidden : true;
}

std::unique_ptr<App> setup(const Contracts& desk, const Clock& clock, const SetupOptions& opts,
                           std::string& error) {
  error.clear();
  // 1-3: where the files live, the settings and the account. Unreadable files give the defaults.
  std::filesystem::path dir = opts.data_dir ? *opts.data_dir : settings_dir();
  Settings settings = load_settings(dir);

  // 4: the login item starts us hidden when the user asked for that.
  const bool show = main_window_visible(opts.args, settings.general.start_hidden);

  // 5: the one application state, then the account: account.json now, the token from the credential
  // store on a worker so that an unlock prompt cannot hold up start-up.
  auto app = std::make_unique<App>(clock, std::move(dir), std::move(settings), Account{});
  auto account = std::make_shared<AccountClient>();
  account->api = account_api_config();
  account->store = opts.credentials;
  auto media = make_media_watcher(*app, desk.now_playing, desk.pages, desk.windows);
  register_core_commands(*app, desk, media);
  install_account_commands(*app, desk, account);
  start_account(*app, account);

  // 6-9: the tray icon (its failure ends start-up), the global shortcuts and the login item.
  if (auto tray_error = desk.tray.create_tray(build_tray_menu(*app, desk.desktop), "Velmora")) {
    error = *tray_error;
    return nullptr;
  }
  (void)register_shortcuts(*app, desk.hotkeys);
  sync_autostart(*app, desk.login_item);

  // 10-11: the main window, then the clock and mini windows.
  show_main(desk.loop, desk.windows, show);
  sync_clock_windows(*app, desk.loop, desk.desktop, page_targets(desk));
  sync_mini_window(*app, desk.loop, desk.windows, desk.monitors, desk.desktop);

  // 12-13: the tick, the two samplers and the background update task start here.
  if (!start_tick_thread(*app, desk, account)) {
    error = "cannot start the tick thread";
    return nullptr;
  }
  if (!start_samplers(*app, desk.pages, desk.windows, std::move(media))) {
    error = "cannot start the sampler threads";
    return nullptr;
  }
  start_updater(*app, desk);
  return app;
}

CoreHandler::CoreHandler(Shell& shell, const Clock& clock, SetupOptions opts)
    : desk_(shell.contracts()), clock_(clock), opts_(std::move(opts)) {}

CoreHandler::~CoreHandler() {
  if (app_) app_->threads.stop();  // the threads work on App, which goes with the handler
}

std::optional<std::string> CoreHandler::on_ready() {
  std::string error;
  app_ = setup(desk_, clock_, opts_, error);
  if (!app_) return error.empty() ? std::string("setup failed") : error;
  return std::nullopt;
}

void CoreHandler::on_command(CommandCall call) {
  if (!app_) {
    call.respond(reply_err("Command " + call.command + " not found"));
    return;
  }
  invoke_handler(*app_, std::move(call));
}

bool CoreHandler::on_close_requested(const std::string& label) {
  if (app_ && label == labels::kMain) return on_main_window_event(*app_, desk_.loop, desk_.windows);
  return true;
}

void CoreHandler::on_window_moved(const std::string& label, std::int32_t x, std::int32_t y) {
  if (app_ && label == labels::kMini) on_mini_moved(*app_, x, y);
}

void CoreHandler::on_window_resized(const std::string& label, std::uint32_t width, std::uint32_t height,
                                    double /*scale*/) {
  if (app_ && label == labels::kMini) on_mini_resized(*app_, desk_.windows, width, height);
}

void CoreHandler::on_tray_item(const std::string& id) {
  if (app_) act(*app_, desk_, id);
}

void CoreHandler::on_shortcut(std::uint32_t id, bool pressed) {
  if (app_) vm::on_shortcut(*app_, desk_, id, pressed);
}

bool CoreHandler::on_exit_requested(std::optional<int> code) {
  return !app_ || vm::on_exit_requested(*app_, code);
}

void CoreHandler::on_exit() {
  if (app_) vm::on_exit(*app_, desk_.desktop);
}

void CoreHandler::on_reopen() {
  if (app_) vm::on_reopen(desk_.loop, desk_.windows);
}

void CoreHandler::on_second_instance(const std::vector<std::string>& args, const std::string& /*cwd*/) {
  if (app_) vm::on_second_instance(desk_.loop, desk_.windows, args);
}

void CoreHandler::on_quit_signal() {
  // A termination signal quits like the quit action: settings saved, keep-awake off, exit code 0.
  if (app_) {
    act(*app_, desk_, "quit");
  } else {
    desk_.loop.request_exit(0);
  }
}

int run(Shell& shell, int argc, char** argv, std::shared_ptr<CredentialStore> credentials) {
  static SystemClock clock;
  https::global_init();        // before any thread starts
  (void)startup_executable();  // before an update can replace the file
  SetupOptions opts;
  opts.credentials = std::move(credentials);
  for (int i = 0; i < argc; ++i) opts.args.emplace_back(argv[i] ? argv[i] : "");
  CoreHandler handler(shell, clock, std::move(opts));
  const std::optional<int> code = shell.run_loop(handler);
  // The loop has ended, so a thread waiting for the main thread is let go; transfers under way end.
  https::abort_all();
  if (App* app = handler.app()) app->threads.stop();
  if (!code) std::fputs("Velmora을 시작하지 못했어요\n", stderr);
  if (code) exec_pending_restart();  // an installed update comes up in place of this process
  std::fflush(nullptr);
  std::_Exit(code ? *code : 1);
}

}  // namespace vm
