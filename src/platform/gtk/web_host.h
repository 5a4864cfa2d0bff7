// The web side of every window: one web context serving the app scheme from the embedded files,
// one view per window with its own content manager bound to the window's label, the bridge's
// message handler, events, and the navigation lock.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/gtk/glib_util.h"

namespace vm::gtk {

// The answer to one page call. Thread-safe; answers are carried to the main thread. A reply that
// is dropped unanswered rejects the call so no page waits forever.
class Reply {
 public:
  Reply(WebKitScriptMessageReply* reply, JSCContext* context);
  ~Reply();
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;

  // `value_json` is the JSON text of the answer value.
  void ok(const std::string& value_json);
  void err(const std::string& text);
  // The whole reply text, {"ok":value} or {"err":"text"}, as the caller built it.
  void raw(std::string reply_json);

 private:
  void send(std::string text);
  WebKitScriptMessageReply* reply_;  // owned; released on the main thread
  JSCContext* context_;              // the message's context, in which the answer is made
  bool answered_ = false;
};

struct WebHostOptions {
  std::string data_dir;  // persistent website data (localStorage)
  std::string cache_dir;
  bool accelerated = false;  // hardware-acceleration policy for every view
  bool debug = false;        // developer extras and the context menu
};

class WebHost {
 public:
  using CommandFn = std::function<void(const std::string& label, const std::string& cmd,
                                       const std::string& args_json, std::shared_ptr<Reply> reply)>;
  using LabelFn = std::function<void(const std::string& label)>;
  using UrlFn = std::function<void(const std::string& url)>;

  explicit WebHost(const WebHostOptions& opts);
  ~WebHost();
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void on_command(CommandFn fn) { on_command_ = std::move(fn); }
  void on_start_dragging(LabelFn fn) { on_drag_ = std::move(fn); }
  void on_open_url(UrlFn fn) { on_open_url_ = std::move(fn); }

  // A new view bound to `label`. Main thread only.
  WebKitWebView* create_view(const std::string& label, bool transparent);

  // Loads an app page given relative to the app origin ("face.html?x=1"); a full app address is
  // taken as it stands. Anything else is refused (returns false).
  static bool load(WebKitWebView* view, const std::string& page);

  // Sends one event to a view; the payload goes to the page as an argument. Main thread only;
  // callers on other threads go through the main-thread queue, which keeps their order.
  static void emit(WebKitWebView* view, const std::string& name, const std::string& payload_json);

  static std::string label_of(WebKitWebView* view);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);

  GObjectPtr<WebKitWebContext> context_;
  bool accelerated_ = false;
  bool debug_ = false;
  CommandFn on_command_;
  LabelFn on_drag_;
  UrlFn on_open_url_;
};

// Whether the URL opener may hand this address to the desktop: http and https only.
[[nodiscard]] bool is_openable_url(const std::string& url);

}  // namespace vm::gtk
