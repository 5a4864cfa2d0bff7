#pragma once
// The pages' commands: one table (App::commands) from name to handler, filled by registration. A
// command is answered at once on the main thread, or is a task whose work runs on a worker thread of
// its own (the commands that wait on the network or the updater).

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "app/command_args.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/login_item.h"
#include "platform/monitor_source.h"
#include "platform/pages.h"
#include "platform/shell.h"

namespace vm {

struct App;
class MediaWatcher;

// What a command answers: the value, or an error text.
using Answer = std::variant<nlohmann::json, std::string>;
// The work of one command: reads its arguments, returns its answer. A body reaches the desktop only
// through the contracts its registration hands it.
using CommandBody = std::function<Answer(App&, const CommandCall&, CommandArgs&)>;

// Adds a command answered at once on the main thread.
void register_command(App& app, std::string name, CommandBody body);
// Adds a command whose body runs through run_task; the answer reaches the page on the main thread.
void register_task(App& app, EventLoop& loop, std::string name, CommandBody body);
// The core's own commands: act, get_all, set_settings, face_hello, face_path and identify. A face_hello
// makes `media` send the playing track again, so the new page shows it.
void register_core_commands(App& app, const Contracts& desk, std::shared_ptr<MediaWatcher> media);

// Reply texts of the bridge: {"ok":value} and {"err":"text"}.
[[nodiscard]] std::string reply_ok(const nlohmann::json& value);
[[nodiscard]] std::string reply_err(std::string_view text);

// The reply text of an answer.
[[nodiscard]] std::string reply_of(const Answer& answer);

// Hands one call to its command; always answers through call.respond, also for an unknown name.
void invoke_handler(App& app, CommandCall call);

// Runs a task command's work on a worker thread of its own; `task` returns the reply text, which
// answers `call` on the main thread. No exception leaves the worker: one answers
// {"err":"task failed: <what>"}. A worker that cannot start answers at once.
void run_task(App& app, EventLoop& loop, CommandCall call,
              std::function<std::string(const CommandCall&)> task);

// The reply to get_all (`{"ok":{...}}`), written without a JSON tree of the settings, and the answer
// of face_hello (exposed for measurement).
[[nodiscard]] std::string get_all_reply(App& app, MonitorSource& monitors, LoginItem& login_item,
                                        Desktop& desktop);
[[nodiscard]] nlohmann::json face_hello_value(App& app, MonitorSource& monitors, Desktop& desktop,
                                              const std::string& label);

}  // namespace vm
