#pragma once
// Update check and install for the running application: what is stored and shown when a check finds a
// version, the install and restart, and the background task.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/events.h"
#include "platform/desktop.h"
#include "update/sleeper.h"
#include "update/updater.h"

namespace vm {

struct App;

// What the update flow needs from the running program.
struct UpdateService {
  std::function<UpdateConfig()> config = [] { return UpdateConfig{}; };  // read afresh for each updater
  HttpFetch fetch;
  std::filesystem::path executable;     // the program to replace, as it was at start-up
  std::function<void()> restart;        // ends the process and launches `executable` again
  std::function<void()> offer_changed;  // after a check: shows the offer (or its absence) in the tray menu
  std::atomic<bool> installing{false};  // installs run one at a time; stays set once one succeeded
};

struct CheckAnswer {
  std::optional<std::string> version;  // the newer version found
  std::optional<std::string> error;
};

// Asks for an update. On success stores the version found (or clears it) in the running state, shows
// a notification when `notify` is on and the version was not known before, calls svc.offer_changed
// and sends "state". A failure changes nothing.
[[nodiscard]] CheckAnswer check_update(App& app, UpdateService& svc, Desktop& desktop, const PageTargets& to,
                                       bool notify);

// Installs the update there is, if any: "updating" to the pages, download, verification, replacement,
// the settings saved and the restart asked for. Nothing when there was no update or the restart was
// asked for; else the error text.
[[nodiscard]] std::optional<std::string> install_update(App& app, UpdateService& svc, PageEvents& pages);

// The background check: waits 10 s, then forever checks (with a notification) while the General member
// auto_update is on and waits 21600 s. Ends only when the sleeper is stopped.
void auto_update_task(App& app, UpdateService& svc, Desktop& desktop, const PageTargets& to,
                      Sleeper& sleeper);

// Starts auto_update_task on a thread of app.threads, after removing what killed installs left beside
// the executable; its waits end when those threads are stopped.
void start_auto_update(App& app, std::shared_ptr<UpdateService> svc, Desktop& desktop, PageTargets to);

}  // namespace vm
