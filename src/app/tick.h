// The application's clock: one thread that makes a pass every 250 ms. A pass ends timer phases, and at
// steps counted in passes or taken from the wall clock refreshes the tray title, ends old rings, runs the
// idle screen saver, fires alarms and the night schedule, watches the monitors, switches keep-awake and
// writes the settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "account/client.h"
#include "core/events.h"
#include "platform/shell.h"

namespace vm {

struct App;
struct MonitorInfo;

// What the tick carries from pass to pass, with the account client it uploads backups with; nothing
// else sees it.
struct TickState {
  std::shared_ptr<AccountClient> account;  // uploads the backup when one is due; none: no upload
  std::uint64_t passes = 0;
  std::int64_t last_second = -1;
  std::int64_t last_minute = -1;  // -1 until the first pass's minute step, which marks the first pass
  bool saver_armed = false;
  bool last_schedule = false;
  bool last_keep_awake = false;
  // Set after the first monitor check: from then on every change of the layout syncs the windows, also
  // a return from a moment with no monitors at all.
  bool monitors_checked = false;
  std::string last_written;  // compact settings text of the last successful periodic write
};

// One pass at the shell's clock, without the sleep. The tick thread's body and the tests' driver.
void tick_pass(App& app, const Contracts& desk, TickState& st);

// Starts the tick thread (250 ms sleep before each pass) on app.threads, uploading backups with
// `account`; it runs until they are stopped. False when the system could not start a thread.
[[nodiscard]] bool start_tick_thread(App& app, const Contracts& desk, std::shared_ptr<AccountClient> account);

// Stores a new ring (replacing any), sends "state" and the "ring" event, and for an alarm brings the
// main window forward when show_on_alarm is on.
void start_ring(App& app, EventLoop& loop, const PageTargets& to, const std::string& kind,
                const std::string& label, std::uint64_t id);

// Whether a clock, wallpaper, screen-saver or mini window exists (hidden ones count).
[[nodiscard]] bool any_desk_window(Windows& windows);

// "key:x,y,wxh" for each monitor, joined with "|".
[[nodiscard]] std::string monitor_signature(const std::vector<MonitorInfo>& monitors);

// A backup upload is due while signed in once a whole new document has waited more than 10 s unsynced.
[[nodiscard]] bool backup_due(bool signed_in, std::int64_t synced, std::int64_t changed,
                              std::int64_t now) noexcept;

}  // namespace vm
