/*
 * Dispatches the pages' commands and builds their replies. invoke_handler first tries the commands
 * it answers in place, each giving a value or an error text, and then looks in app.task_commands,
 * whose entries take over the call. run_task carries such work to a thread and brings the reply
 * back to the main thread. get_all_value and face_hello_value copy the settings first and then
 * hold app.rt.mu while they assemble the answer.
 */
#include "lib/commands.h"

#include <cmath>
#include <exception>
#include <system_error>
#include <thread>

#include "base/json_emit.h"
#include "core/app.h"
#include "core/events.h"
#include "core/face_url.h"
#include "core/monitors.h"
#include "core/texts.h"
#include "core/version.h"
#include "lib/actions.h"
#include "lib/apply_settings.h"
#include "lib/command_args.h"
#include "settings/settings_read.h"
#include "settings/settings_write.h"
#include "wins/identify.h"

namespace vm {

using nlohmann::json;

std::string reply_ok(const json& value) {
  json r = json::object();
  // The member is written for null too, so a command without a result still answers {"ok":null}.
  r["ok"] = value;
  return json_text(r);
}

std::string reply_err(std::string_view text) {
  json r = json::object();
  r["err"] = std::string(text);
  return json_text(r);
}

void run_task(App& app, CommandCall call, std::function<std::string(const CommandCall&)> task) {
  // Copied before the call is moved into the thread's closure. If std::thread throws, call has
  // already been moved from, and this copy is the only way left to answer.
  Responder respond = call.respond;
  try {
    // The thread is detached and nothing joins it, so app must outlive every running task.
    std::thread([&app, call = std::move(call), task = std::move(task)]() mutable {
      std::string reply;
      try {
        // Both handlers are needed inside the thread: an exception leaving a std::thread function
        // ends the process, and the second one takes what does not derive from std::exception.
        // Each path sets reply, so one answer is posted.
        reply = task(call);
      } catch (const std::exception& e) {
        reply = reply_err(std::string("task failed: ") + e.what());
      } catch (...) {
        reply = reply_err("task failed");
      }
      app.shell.post_to_main(
          [respond = std::move(call.respond), reply = std::move(reply)] { respond(reply); });
    }).detach();
  } catch (const std::system_error&) {
    respond(reply_err("Could not start the task"));
  }
}

json get_all_value(App& app) {
  // Taken before app.rt.mu, as in face_hello_value, so copying the settings does not lengthen the
  // time the running state is locked.
  const Settings s = app.settings_copy();
  // The running state stays locked while the monitors and the login item are asked for, so the answer
  // is one consistent picture; on the main thread those answers come in place.
  std::lock_guard<std::mutex> rt_lock(app.rt.mu);
  const RtState& rt = app.rt.value;
  const Account acc = app.account.copy();

  json out = json::object();
  // An account without a token reports a null email even if an address is still stored; the nick
  // does not depend on the token.
  out["account"] = json{{"email", acc.token.empty() ? json(nullptr) : json(acc.email)},
                        {"nick", acc.nick ? json(*acc.nick) : json(nullptr)}};
  // When the shell has no answer, the page is told false.
  out["autostart"] = app.shell.autostart_enabled().value_or(false);
  out["lang"] = ui_lang(s.general.lang, app.shell.preferred_language());
  json mons = json::array();
  for (const auto& m : list_monitors(app)) mons.push_back(monitor_to_value(m));
  out["monitors"] = std::move(mons);
  out["os"] = "linux";
  out["rt"] = rt_to_value(rt);
  out["settings"] = settings_to_value(s);
  out["version"] = std::string(kAppVersion);
  return out;
}

json face_hello_value(App& app, const std::string& label) {
  const Settings s = app.settings_copy();
  FaceInputs in;
  // Both conditions count: with fullscreen handling enabled but another action chosen, dim_on
  // stays false.
  in.dim_on = s.fullscreen.enabled && s.fullscreen.action == "dim";
  in.widgets = s.widgets;
  in.opacity = s.mini.opacity;

  std::lock_guard<std::mutex> rt_lock(app.rt.mu);
  const RtState& rt = app.rt.value;
  in.off = rt.off;
  in.fs = rt.fs;
  // A label without a dash, or one whose monitor is gone, gives no key, and make_face_payload
  // receives the empty optional.
  const auto key = monitor_of_label(app, label);
  json out = face_payload_to_value(make_face_payload(label, in, key));
  out["lang"] = ui_lang(s.general.lang, app.shell.preferred_language());
  out["timer"] = rt.timer ? timer_to_value(*rt.timer) : json(nullptr);
  return out;
}

namespace {

using Answer = std::variant<json, std::string>;  // the value, or an error text

Answer cmd_act(App& app, CommandArgs& a) {
  const auto name = a.text("name");
  const auto min = a.optional_u32("min");
  if (a.error()) return *a.error();
  // The number matters only for these two names: "timer" with min 10 calls start_timer with 10,
  // while "stop" with min 10 goes to act and the number is ignored. Without min, "timer" goes to
  // act as well.
  if (min && (*name == "timer" || *name == "pomo")) {
    start_timer(app, *name, *min);
  } else {
    act(app, *name);
  }
  return json(nullptr);
}

Answer cmd_set_settings(App& app, CommandArgs& a) {
  const json* v = a.required("settings");
  if (!v) return *a.error();
  auto read = settings_from_value_ref(*v);
  // The reader's message is recorded through fail, so it comes back as an error about this
  // argument. Both error paths return before apply_settings, leaving the settings untouched.
  if (!read) {
    a.fail("settings", read.error);
    return *a.error();
  }
  return apply_settings(app, std::move(*read.value));
}

Answer cmd_face_path(App& app, CommandArgs& a) {
  std::optional<Look> look;
  // required records an error when it answers null, so look is still empty only if the error check
  // below returns. That check makes the later dereference of look valid.
  if (const json* v = a.required("look")) {
    auto read = look_from_value_ref(*v);
    if (read)
      look = std::move(read.value);
    else
      a.fail("look", read.error);
  }
  const auto role = a.text("role");
  if (a.error()) return *a.error();
  return json(face_url(*look, *role, app_lang(app)));
}

}  // namespace

void invoke_handler(App& app, CommandCall call) {
  const std::string& cmd = call.command;
  CommandArgs args(cmd, call.args_json);
  // Empty means that no name below matched, which differs from a command that matched and answered
  // null.
  std::optional<Answer> answer;
  if (cmd == "act") {
    answer = cmd_act(app, args);
  } else if (cmd == "get_all") {
    answer = get_all_value(app);
  } else if (cmd == "set_settings") {
    answer = cmd_set_settings(app, args);
  } else if (cmd == "face_hello") {
    answer = face_hello_value(app, call.label);
    // The hook is optional. It runs once the answer has been built but before it is sent, and on
    // each face_hello call.
    if (app.up.desk_page_ready) app.up.desk_page_ready(app);
  } else if (cmd == "face_path") {
    answer = cmd_face_path(app, args);
  } else if (cmd == "identify") {
    identify(app);
    answer = json(nullptr);
  }
  if (answer) {
    if (auto* v = std::get_if<json>(&*answer))
      call.respond(reply_ok(*v));
    else
      call.respond(reply_err(std::get<std::string>(*answer)));
    return;
  }
  // Searched last, so a task registered under one of the names above would never be reached.
  if (auto it = app.task_commands.find(cmd); it != app.task_commands.end()) {
    // cmd refers into call, which is moved away here, so nothing after this may read it; the
    // return keeps the not-found reply for calls that were not handed over.
    it->second(app, std::move(call));
    return;
  }
  call.respond(reply_err("Command " + cmd + " not found"));
}

}  // namespace vm
