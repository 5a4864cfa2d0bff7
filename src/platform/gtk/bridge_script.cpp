#include "platform/gtk/bridge_script.h"

#include <string>

#include "base/json_emit.h"

namespace vm::gtk {

namespace {

// The script checks its own frame and address as well: the injection rules already limit it to
// top-frame app pages, and a second check costs nothing.
constexpr std::string_view kBody = R"JS(
  if (window.top !== window || location.protocol !== "velmora:" || location.host !== "app") return;
  var port = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vm;
  if (!port) return;
  var listeners = new Map();
  // Events that came before the page listened for their name (while its scripts were still loading)
  // go to the first listener of that name, in order, once the script that added it has run.
  var early = [];
  var heard = new Set();
  function post(cmd, args) {
    var text;
    try {
      text = JSON.stringify({ cmd: String(cmd), args: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject(String(e && e.message || e));
    }
    return port.postMessage(text).then(function (reply) {
      var r;
      try { r = JSON.parse(reply); } catch (e) { throw "invalid reply"; }
      if (r !== null && typeof r === "object" && Object.prototype.hasOwnProperty.call(r, "err")) throw String(r.err);
      return r !== null && typeof r === "object" && r.ok !== undefined ? r.ok : null;
    }, function (e) {
      throw String(e && e.message || e);
    });
  }
  var api = {
    label: @LABEL@,
    invoke: function (cmd, args) { return post(cmd, args); },
    listen: function (name, cb) {
      name = String(name);
      if (typeof cb !== "function") return function () {};
      var set = listeners.get(name);
      if (!set) { set = new Set(); listeners.set(name, set); }
      var entry = function (p) { cb(p); };
      set.add(entry);
      if (!heard.has(name)) {
        heard.add(name);
        var mine = early.filter(function (e) { return e[0] === name; });
        early = early.filter(function (e) { return e[0] !== name; });
        if (mine.length) Promise.resolve().then(function () { mine.forEach(function (e) { deliver(e[0], e[1]); }); });
      }
      return function () { set.delete(entry); };
    },
    startDragging: function () { post(@DRAG@, {}).catch(function () {}); },
    openUrl: function (url) { return post(@OPEN@, { url: String(url) }); },
    _emit: function (name, payloadText) {
      name = String(name);
      if (heard.has(name)) return deliver(name, payloadText);
      early.push([name, String(payloadText)]);
      if (early.length > @EARLY@) early.shift();
    }
  };
  function deliver(name, payloadText) {
    var set = listeners.get(name);
    if (!set || set.size === 0) return;
    var payload;
    try { payload = JSON.parse(payloadText); } catch (e) { return; }
    Array.from(set).forEach(function (fn) {
      try { fn(payload); } catch (e) { setTimeout(function () { throw e; }); }
    });
  }
  Object.defineProperty(window, "__VM__", { value: Object.freeze(api), writable: false, configurable: false, enumerable: false });
)JS";

// `text` as a string literal in the script.
std::string script_string(std::string_view text) {
  std::string out;
  append_json_string(out, text, JsonQuote::script);
  return out;
}

void replace_token(std::string& s, std::string_view token, const std::string& with) {
  for (size_t pos = s.find(token); pos != std::string::npos; pos = s.find(token, pos + with.size()))
    s.replace(pos, token.size(), with);
}

}  // namespace

std::string bridge_script(std::string_view label) {
  std::string body(kBody);
  replace_token(body, "@DRAG@", script_string(kCmdStartDragging));
  replace_token(body, "@OPEN@", script_string(kCmdOpenUrl));
  replace_token(body, "@EARLY@", std::to_string(kEarlyEvents));
  // Last, so nothing in the label is ever taken for a token.
  replace_token(body, "@LABEL@", script_string(label));
  return "(function () {\n  \"use strict\";" + body + "})();\n";
}

}  // namespace vm::gtk
