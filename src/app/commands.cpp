/*
 * Looks up a command by name, runs it and sends its reply as JSON text through the call's
 * responder. register_command runs the body on the calling thread; register_task hands it to
 * run_task, which works on another thread and posts the reply to the main loop. Both give the body
 * a CommandArgs and pass its Answer to reply_of, which makes an ok or an err object. The stored
 * closures refer to the loop and the desk's parts, so those must outlive the command table.
 */
#include "app/commands.h"

#include <cmath>
#include <exception>

#include "app/actions.h"
#include "app/apply_settings.h"
#include "app/command_args.h"
#include "app/page_targets.h"
#include "base/json_emit.h"
#include "core/app.h"
#include "core/events.h"
#include "core/face_url.h"
#include "core/monitors.h"
#include "core/texts.h"
#include "core/version.h"
#include "settings/settings_read.h"
#include "settings/settings_write.h"
#include "sysinfo/media_watcher.h"
#include "windows/identify.h"

namespace vm {

using nlohmann::json;

std::string reply_ok(const json& value) {
  json r = json::object();
  r["ok"] = value;
  return json_text(r);
}

std::string reply_err(std::string_view text) {
  json r = json::object();
  r["err"] = std::string(text);
  return json_text(r);
}

void run_task(App& app, EventLoop& loop, CommandCall call,
              std::function<std::string(const CommandCall&)> task) {
  // Copied before the call moves into the closure: if no thread starts, the closure's responder is
  // out of reach and this copy gives the answer.
  Responder respond = call.respond;
  const bool started = app.threads.spawn([&loop, call = std::move(call), task = std::move(task)]() mutable {
    std::string reply;
    // An exception becomes an err reply, so the page still hears back when the task fails.
    try {
      reply = task(call);
    } catch (const std::exception& e) {
      reply = reply_err(std::string("task failed: ") + e.what());
    } catch (...) {
      reply = reply_err("task failed");
    }
    // The responder runs on the main thread, not on the worker. The closure owns both responder
    // and text, since the worker may have ended by then.
    loop.post_to_main([respond = std::move(call.respond), reply = std::move(reply)] { respond(reply); });
  });
  if (!started) respond(reply_err("Could not start the task"));
}

namespace {

// Everything get_all answers but the settings, which the callers add in the form they need.
json get_all_rest(App& app, MonitorSource& monitors, LoginItem& login_item, Desktop& desktop,
                  const Settings& s) {
  // The running state stays locked while the monitors and the login item are asked for, so the answer
  // is one consistent picture; on the main thread those answers come in place.
  std::lock_guard<std::mutex> rt_lock(app.rt.mu);
  const RtState& rt = app.rt.value;
  const Account acc = app.account.copy();

  json out = json::object();
  // Without a token the email is null, even if the account record still holds an address.
  out["account"] = json{{"email", acc.token.empty() ? json(nullptr) : json(acc.email)},
                        {"nick", acc.nick ? json(*acc.nick) : json(nullptr)}};
  // A login item whose state cannot be read is reported as off.
  out["autostart"] = login_item.autostart_enabled().value_or(false);
  out["lang"] = ui_lang(s.general.lang, desktop.preferred_language());
  json mons = json::array();
  for (const auto& m : list_monitors(monitors)) mons.push_back(monitor_to_value(m));
  out["monitors"] = std::move(mons);
  out["os"] = "linux";
  out["rt"] = rt_to_value(rt);
  out["version"] = std::string(kAppVersion);
  return out;
}

}  // namespace

// Takes its own copy of the settings first, so they are not locked while the rest is gathered or
// the text is written.
std::string get_all_reply(App& app, MonitorSource& monitors, LoginItem& login_item, Desktop& desktop) {
  const Settings s = app.settings_copy();
  const json rest = get_all_rest(app, monitors, login_item, desktop, s);
  // The settings go straight from the records to the text: a JSON tree of a large document (every
  // monitor entry a map of maps) takes several times the memory of the records and of the text.
  JsonWriter w(false);
  w.begin_object();
  w.key("ok");
  w.begin_object();
  // nlohmann's default objects iterate in key order, and the settings are slipped in where that
  // order puts them: after "rt" and before "version". The flag keeps them from being written
  // twice.
  bool settings_written = false;
  const auto settings_now = [&] {
    w.key("settings");
    write_settings_value(w, s);
    settings_written = true;
  };
  for (const auto& [k, v] : rest.items()) {
    if (!settings_written && k > std::string_view("settings")) settings_now();
    w.key(k);
    w.value(v);
  }
  // Covers the case that no other key sorts after "settings".
  if (!settings_written) settings_now();
  w.end_object();
  w.end_object();
  return w.take();
}

json face_hello_value(App& app, MonitorSource& monitors, Desktop& desktop, const std::string& label) {
  const Settings s = app.settings_copy_but_monitors();
  FaceInputs in;
  // Dimming needs both the fullscreen switch and the action "dim".
  in.dim_on = s.fullscreen.enabled && s.fullscreen.action == "dim";
  in.widgets = s.widgets;
  in.opacity = s.mini.opacity;

  // Held until the return because rt refers into the guarded value. The mutex is not recursive, so
  // nothing called below may lock app.rt again.
  std::lock_guard<std::mutex> rt_lock(app.rt.mu);
  const RtState& rt = app.rt.value;
  in.off = rt.off;
  in.fs = rt.fs;
  const auto key = monitor_of_label(monitors, label);
  json out = face_payload_to_value(make_face_payload(label, in, key));
  out["lang"] = ui_lang(s.general.lang, desktop.preferred_language());
  out["timer"] = rt.timer ? timer_to_value(*rt.timer) : json(nullptr);
  return out;
}

// The variant's alternative decides, not the content: a JSON string is a success, a plain
// std::string an error.
std::string reply_of(const Answer& answer) {
  if (const auto* v = std::get_if<json>(&answer)) return reply_ok(*v);
  return reply_err(std::get<std::string>(answer));
}

void register_command(App& app, std::string name, CommandBody body) {
  // Assigning through the index replaces an earlier command of the same name.
  app.commands[std::move(name)] = [body = std::move(body)](App& a, CommandCall call) {
    CommandArgs args(call.command, call.args);
    const Answer answer = body(a, call, args);
    call.respond(reply_of(answer));
  };
}

void register_task(App& app, EventLoop& loop, std::string name, CommandBody body) {
  app.commands[std::move(name)] = [&loop, body = std::move(body)](App& a, CommandCall call) {
    // The body is copied for each call, so the registered command stays usable while earlier calls
    // are still running.
    run_task(a, loop, std::move(call), [&a, body](const CommandCall& c) {
      // Built on the worker from the call that the task's closure owns, because CommandArgs only
      // refers to the arguments.
      CommandArgs args(c.command, c.args);
      return reply_of(body(a, c, args));
    });
  };
}

namespace {

Answer cmd_act(App& app, const Contracts& desk, CommandArgs& a) {
  const auto name = a.text("name");
  const auto min = a.optional_u32("min");
  if (a.error()) return *a.error();
  // act() takes no minutes, so a timer with a length goes straight to start_timer. For other names
  // min is checked for type and then ignored.
  if (min && (*name == "timer" || *name == "pomo")) {
    start_timer(app, page_targets(desk), desk.tray, *name, *min);
  } else {
    act(app, desk, *name);
  }
  return json(nullptr);
}

Answer cmd_set_settings(App& app, const Contracts& desk, CommandArgs& a) {
  const json* v = a.required("settings");
  // required() returns null only after recording an error, so the dereference is valid.
  if (!v) return *a.error();
  auto read = settings_from_value_ref(*v);
  if (!read) {
    a.fail("settings", read.error);
    return *a.error();
  }
  // Shortcuts that could not be registered are listed inside a successful answer; the settings are
  // applied all the same.
  return apply_settings(app, desk, std::move(*read.value));
}

Answer cmd_face_path(App& app, Desktop& desktop, CommandArgs& a) {
  std::optional<Look> look;
  // look is read before role, so its error is the one reported when both are bad. Past the error
  // check both optionals hold values.
  if (const json* v = a.required("look")) {
    auto read = look_from_value_ref(*v);
    if (read)
      look = std::move(read.value);
    else
      a.fail("look", read.error);
  }
  const auto role = a.text("role");
  if (a.error()) return *a.error();
  return json(face_url(*look, *role, app_lang(app, desktop)));
}

}  // namespace

// The closures copy desk or bind single parts of it, because they run after this function has
// returned. The watcher's shared pointer moves into face_hello, which keeps it alive.
void register_core_commands(App& app, const Contracts& desk, std::shared_ptr<MediaWatcher> media) {
  register_command(app, "act",
                   [desk](App& a, const CommandCall&, CommandArgs& args) { return cmd_act(a, desk, args); });
  // Written straight to text: see get_all_reply.
  app.commands["get_all"] = [&monitors = desk.monitors, &login_item = desk.login_item,
                             &desktop = desk.desktop](App& a, CommandCall call) {
    call.respond(get_all_reply(a, monitors, login_item, desktop));
  };
  register_command(app, "set_settings", [desk](App& a, const CommandCall&, CommandArgs& args) {
    return cmd_set_settings(a, desk, args);
  });
  register_command(app, "face_hello",
                   [&monitors = desk.monitors, &desktop = desk.desktop, media = std::move(media)](
                       App& a, const CommandCall& call, CommandArgs&) {
                     // The face is chosen by the label of the calling window; the arguments are
                     // not read.
                     json answer = face_hello_value(a, monitors, desktop, call.label);
                     media->forget();
                     return Answer(std::move(answer));
                   });
  register_command(app, "face_path",
                   [&desktop = desk.desktop](App& a, const CommandCall&, CommandArgs& args) {
                     return cmd_face_path(a, desktop, args);
                   });
  register_command(
      app, "identify",
      [&windows = desk.windows, &monitors = desk.monitors](App& a, const CommandCall&, CommandArgs&) {
        identify(a, windows, monitors);
        return Answer(json(nullptr));
      });
}

void invoke_handler(App& app, CommandCall call) {
  // find() is used because indexing would insert an empty entry for an unknown name.
  if (auto it = app.commands.find(call.command); it != app.commands.end()) {
    it->second(app, std::move(call));
    return;
  }
  call.respond(reply_err("Command " + call.command + " not found"));
}

}  // namespace vm
