#pragma once
// The two directions between the core and the pages in its windows: events sent to pages, and the
// commands pages invoke.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace vm {

// The page-facing answer channel of one command. Call it exactly once, from any thread, with the whole
// reply text: {"ok":value} or {"err":"text"} (built by the core). The shell delivers it on the main
// thread; a reply to a page that is gone is dropped.
using Responder = std::function<void(std::string reply_json)>;

struct CommandCall {
  std::string label;    // the calling window's label
  std::string command;  // command name as the page sent it
  nlohmann::json args;  // the arguments as the page sent them, parsed once (an object when it sent none)
  Responder respond;
};

class PageEvents {
 public:
  virtual ~PageEvents() = default;

  // Calls __VM__._emit(name, payload) in every window, or in one window. The payload is JSON text passed
  // as an argument, never spliced into script. Events to one window keep their order.
  virtual bool emit_all(const std::string& name, const std::string& payload_json) = 0;
  virtual bool emit_to(const std::string& label, const std::string& name,
                       const std::string& payload_json) = 0;
};

// Commands from the pages, on the main thread.
class CommandEvents {
 public:
  virtual ~CommandEvents() = default;

  // A page invoked a command. The core always answers through call.respond (maybe later).
  virtual void on_command(CommandCall call) { call.respond(R"({"err":"no command handler"})"); }
};

}  // namespace vm
