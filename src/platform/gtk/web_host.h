// The web side of every window: one web context serving the app scheme from the embedded files,
// one view per window with its own content manager bound to the window's label, the bridge's
// message handler, events, and the navigation lock.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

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
  static constexpr unsigned kLoadLaterLimitSeconds = 5;

  using CommandFn = std::function<void(const std::string& label, std::string cmd, nlohmann::json args,
                                       std::shared_ptr<Reply> reply)>;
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
  bool load(WebKitWebView* view, const std::string& page);
  // The same for a hidden window's page, which waits until the first pages asked for by load have
  // been drawn (at most kLoadLaterLimitSeconds): all views share one web process, where it would
  // hold up their first picture. load_now starts a waiting page at once.
  bool load_later(WebKitWebView* view, const std::string& page);
  void load_now(WebKitWebView* view);

  // Sends one event to a view; the payload goes to the page as an argument. Events sent before the
  // view's first page has been committed are kept (the last kEarlyEvents) and sent then, in order.
  // Main thread only; callers on other threads go through the main-thread queue, which keeps their
  // order.
  void emit(WebKitWebView* view, const std::string& name, const std::string& payload_json);

  static std::string label_of(WebKitWebView* view);

 private:
  // What the host knows of one living view.
  struct Page {
    WebKitWebView* view = nullptr;  // weak
    std::string waiting;            // the address load_later holds back, until it may start
    // The first page: not asked for yet, loading, loaded (its next picture is its first), and done
    // (drawn, or loaded into a hidden window: nothing waits for it).
    enum class First { kNotAsked, kLoading, kLoaded, kDone } first = First::kNotAsked;
    gulong draw_handler = 0;
    bool committed = false;  // a page has been committed: events go straight to it
    std::vector<std::pair<std::string, std::string>> held;  // events sent before that
  };

  static gboolean on_message(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer);
  static void forget_view(gpointer self, GObject* view);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer);
  static gboolean on_first_draw(GtkWidget*, cairo_t*, gpointer);
  Page* page_of(WebKitWebView* view);
  // Starts the waiting pages when no first page is still on its way to the screen, or when `force`.
  void start_waiting(bool force);
  void check_waiting_soon();  // start_waiting(false) from the loop

  GObjectPtr<WebKitWebContext> context_;
  std::vector<Page> pages_;  // the living views, in order of creation
  guint waiting_check_ = 0;  // the idle check and the time limit of load_later
  guint waiting_limit_ = 0;
  bool accelerated_ = false;
  bool debug_ = false;
  CommandFn on_command_;
  LabelFn on_drag_;
  UrlFn on_open_url_;
};

// Whether the URL opener may hand this address to the desktop: http and https only.
[[nodiscard]] bool is_openable_url(const std::string& url);

}  // namespace vm::gtk
