#pragma once
// The dispatcher of the pages' commands. Six are answered at once on the main thread; the commands that
// wait on the network or the updater are tasks registered in App::task_commands.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/shell.h"

namespace vm {

struct App;

// Reply texts of the bridge: {"ok":value} and {"err":"text"}.
[[nodiscard]] std::string reply_ok(const nlohmann::json& value);
[[nodiscard]] std::string reply_err(std::string_view text);

// Answers (or hands over) one call; always answers through call.respond, also for an unknown name.
void invoke_handler(App& app, CommandCall call);

// Runs a task command's work on a worker thread of its own; `task` returns the reply text, which
// answers `call` on the main thread. No exception leaves the worker: one answers
// {"err":"task failed: <what>"}. A worker that cannot start answers at once.
void run_task(App& app, CommandCall call, std::function<std::string(const CommandCall&)> task);

// The answers of get_all and face_hello (exposed for measurement).
[[nodiscard]] nlohmann::json get_all_value(App& app);
// The reply to get_all (`{"ok":<that value>}`), written without a JSON tree of the settings.
[[nodiscard]] std::string get_all_reply(App& app);
[[nodiscard]] nlohmann::json face_hello_value(App& app, const std::string& label);

}  // namespace vm
