#pragma once
// The dispatcher of the pages' commands. Six are answered at once on the main thread; the commands that
// wait on the network or the updater are tasks registered in App::task_commands.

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

// The answers of get_all and face_hello (exposed for measurement).
[[nodiscard]] nlohmann::json get_all_value(App& app);
[[nodiscard]] nlohmann::json face_hello_value(App& app, const std::string& label);

}  // namespace vm
