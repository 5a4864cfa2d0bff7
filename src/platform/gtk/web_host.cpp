#include "platform/gtk/web_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "base/json_nesting.h"
#include "platform/gtk/assets.h"
#include "platform/gtk/bridge_script.h"
#include "platform/gtk/glib_util.h"
#include "platform/gtk/main_thread.h"

namespace vm::gtk {

namespace {

constexpr const char* kLabelKey = "vm-label";

void finish_status(WebKitURISchemeRequest* request, guint status, const char* mime, GBytes* body) {
  const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
  const GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(body))));
  webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // The files change with the executable, never under a running one; a fresh start must not
  // show pages from an older build.
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_replace(headers, "Content-Type", mime);
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_response_set_content_type(response.get(), mime);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serve_app_scheme(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const auto path = assets::request_path(uri ? uri : "");
  const assets::Asset* asset = path ? assets::find(*path) : nullptr;
  if (!asset) {
    static const char kNotFound[] = "Not found";
    const GBytesPtr body(g_bytes_new_static(kNotFound, sizeof kNotFound - 1));
    finish_status(request, 404, "text/plain", body.get());
    return;
  }
  const GBytesPtr body(g_bytes_new_static(asset->data, asset->size));
  finish_status(request, 200, asset->mime, body.get());
}

void answer_now(WebKitScriptMessageReply* reply, JSCContext* ctx, const std::string& text) {
  const GObjectPtr<JSCValue> value(jsc_value_new_string(ctx, text.c_str()));
  webkit_script_message_reply_return_value(reply, value.get());
}

void on_emit_done(GObject* view, GAsyncResult* result, gpointer) {
  // A page that is loading or gone misses the event; events are fire-and-forget.
  GErrorOut error;
  const GObjectPtr<JSCValue> v(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, error.out()));
}

void send_event(WebKitWebView* view, const std::string& name, const std::string& payload_json) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&b, "{sv}", "name", g_variant_new_string(valid_utf8(name).c_str()));
  g_variant_builder_add(&b, "{sv}", "payload", g_variant_new_string(valid_utf8(payload_json).c_str()));
  static const char kBody[] = "if (window.__VM__) window.__VM__._emit(name, payload);";
  webkit_web_view_call_async_javascript_function(view, kBody, -1, g_variant_builder_end(&b), nullptr, nullptr,
                                                 nullptr, on_emit_done, nullptr);
}

// The full app address of a page given relative to the app origin, or nothing for any other address.
std::optional<std::string> app_address(const std::string& page) {
  if (assets::is_app_uri(page)) return page;
  if (page.find(':') == std::string::npos || page.find(':') > page.find_first_of("/?#"))
    return std::string(assets::kAppPrefix) + (page.starts_with('/') ? page.substr(1) : page);
  return std::nullopt;
}

gboolean refuse_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
  return TRUE;
}

gboolean deny_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}

GtkWidget* refuse_new_view(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

// A clock whose page process died would stay blank until restart; the page is loaded again instead,
// except when the process was ended on purpose.
void reload_after_crash(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  // A page that kills its process at once must not turn into a reload loop.
  const gint64 now = g_get_monotonic_time();
  auto* last = static_cast<gint64*>(g_object_get_data(G_OBJECT(view), "vm-last-reload"));
  if (last && now - *last < 10 * G_USEC_PER_SEC) return;
  if (!last) {
    last = g_new0(gint64, 1);
    g_object_set_data_full(G_OBJECT(view), "vm-last-reload", last, g_free);
  }
  *last = now;
  std::fprintf(stderr, "velmora: the page process of window %s ended; loading the page again\n",
               WebHost::label_of(view).c_str());
  webkit_web_view_reload(view);
}

}  // namespace

bool is_openable_url(const std::string& url) {
  const GCharPtr scheme(g_uri_parse_scheme(url.c_str()));
  if (!scheme) return false;
  if (g_ascii_strcasecmp(scheme.get(), "http") != 0 && g_ascii_strcasecmp(scheme.get(), "https") != 0)
    return false;
  // A host is required: "https:foo" or "http:///x" would make the browser guess.
  g_autoptr(GUri) parsed = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return false;
  const char* host = g_uri_get_host(parsed);
  return host && *host;
}

// ---------------------------------------------------------------------------------------------
// Reply

Reply::Reply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}

Reply::~Reply() {
  if (!answered_) send(R"({"err":"no answer"})");
  WebKitScriptMessageReply* r = reply_;
  JSCContext* c = context_;
  auto release = [r, c] {
    webkit_script_message_reply_unref(r);
    g_object_unref(c);
  };
  if (main_thread::is_main())
    release();
  else
    main_thread::post(release);
}

void Reply::ok(const std::string& value_json) {
  send("{\"ok\":" + value_json + "}");
}

void Reply::err(const std::string& text) {
  send(nlohmann::json{{"err", valid_utf8(text)}}.dump());
}

void Reply::raw(std::string reply_json) {
  send(std::move(reply_json));
}

void Reply::send(std::string text) {
  if (answered_) return;
  answered_ = true;
  text = valid_utf8(text);
  WebKitScriptMessageReply* r = webkit_script_message_reply_ref(reply_);
  auto* c = JSC_CONTEXT(g_object_ref(context_));
  auto deliver = [r, c, text = std::move(text)] {
    answer_now(r, c, text);
    webkit_script_message_reply_unref(r);
    g_object_unref(c);
  };
  if (main_thread::is_main())
    deliver();
  else
    main_thread::post(deliver);
}

// ---------------------------------------------------------------------------------------------
// WebHost

WebHost::WebHost(const WebHostOptions& opts) : accelerated_(opts.accelerated), debug_(opts.debug) {
  const GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", opts.data_dir.c_str(), "base-cache-directory", opts.cache_dir.c_str(), nullptr));
  context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));
  // Without a memory cache (the document-viewer model) every script the preload scanner fetched is
  // asked for again when the parser reaches it, one round trip at a time, which holds up a clock
  // page's first picture by hundreds of milliseconds. Pages left behind are not kept (see the
  // views' settings), so the cache holds the app's own files and fonts.
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  webkit_web_context_register_uri_scheme(context_.get(), std::string(assets::kScheme).c_str(),
                                         serve_app_scheme, nullptr, nullptr);
  WebKitSecurityManager* sm = webkit_web_context_get_security_manager(context_.get());
  webkit_security_manager_register_uri_scheme_as_secure(sm, std::string(assets::kScheme).c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(sm, std::string(assets::kScheme).c_str());
}

WebHost::~WebHost() {
  for (const Page& p : pages_) {
    if (p.draw_handler) g_signal_handler_disconnect(p.view, p.draw_handler);
    g_object_weak_unref(G_OBJECT(p.view), forget_view, this);
  }
  if (waiting_check_) g_source_remove(waiting_check_);
  if (waiting_limit_) g_source_remove(waiting_limit_);
}

std::string WebHost::label_of(WebKitWebView* view) {
  const char* l = view ? static_cast<const char*>(g_object_get_data(G_OBJECT(view), kLabelKey)) : nullptr;
  return l ? l : "";
}

WebKitWebView* WebHost::create_view(const std::string& label, bool transparent) {
  // The view takes its own references to the content manager and the settings.
  const GObjectPtr<WebKitUserContentManager> ucm(webkit_user_content_manager_new());
  const std::string source = bridge_script(label);
  const std::string allow = std::string(assets::kAppPrefix) + "*";
  const gchar* allow_list[] = {allow.c_str(), nullptr};
  g_autoptr(WebKitUserScript) script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(ucm.get(), script);
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm.get(), "vm", nullptr);

  const GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  // A view over a transparent window always composites. Without compositing the engine lays each
  // update over the picture it keeps of the view, so wherever the page is see-through the old picture
  // stays under the new one (last second's digits under this second's, shadows darker every second);
  // composited, every repaint starts from transparent pixels.
  const bool composited = accelerated_ || transparent;
  webkit_settings_set_hardware_acceleration_policy(
      settings.get(),
      composited ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_developer_extras(settings.get(), debug_);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), debug_);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings.get(), FALSE);
  webkit_settings_set_media_playback_requires_user_gesture(settings.get(), FALSE);
  // A view never goes back: the page it leaves is dropped rather than kept in memory.
  webkit_settings_set_enable_page_cache(settings.get(), FALSE);

  // Every view shares one web process: a process per window would hold its own copy of the engine
  // (tens of megabytes) for pages of one origin. A related view takes the context of the view it is
  // related to, so only a view without a living relative is given the context.
  auto* view = pages_.empty() ? WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                                             context_.get(), "user-content-manager",
                                                             ucm.get(), "settings", settings.get(), nullptr))
                              : WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view",
                                                             pages_.front().view, "user-content-manager",
                                                             ucm.get(), "settings", settings.get(), nullptr));
  pages_.emplace_back().view = view;
  g_object_weak_ref(G_OBJECT(view), forget_view, this);
  g_object_set_data_full(G_OBJECT(view), kLabelKey, g_strdup(label.c_str()), g_free);
  // The content manager serves only this view: its handler knows the view, hence the label.
  g_object_set_data(G_OBJECT(ucm.get()), "vm-view", view);
  g_signal_connect(ucm.get(), "script-message-with-reply-received::vm", G_CALLBACK(on_message), this);

  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "create", G_CALLBACK(refuse_new_view), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(deny_permission), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(reload_after_crash), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  if (!debug_) g_signal_connect(view, "context-menu", G_CALLBACK(refuse_context_menu), nullptr);

  // What shows until the page paints: nothing over a transparent window, else the dark of the pages
  // (never the engine's white, which flashes on a dark desk).
  const GdkRGBA first_frame = transparent ? GdkRGBA{0, 0, 0, 0} : GdkRGBA{0, 0, 0, 1};
  webkit_web_view_set_background_color(view, &first_frame);
  return view;
}

void WebHost::forget_view(gpointer self_ptr, GObject* view) {
  auto* self = static_cast<WebHost*>(self_ptr);
  std::erase_if(self->pages_, [view](const Page& p) { return G_OBJECT(p.view) == view; });
  self->check_waiting_soon();  // it may have been the page the others waited for
}

WebHost::Page* WebHost::page_of(WebKitWebView* view) {
  for (Page& p : pages_)
    if (p.view == view) return &p;
  return nullptr;
}

bool WebHost::load(WebKitWebView* view, const std::string& page) {
  const auto uri = app_address(page);
  if (!uri) return false;
  if (Page* p = page_of(view)) {
    p->waiting.clear();
    if (p->first == Page::First::kNotAsked) p->first = Page::First::kLoading;
  }
  webkit_web_view_load_uri(view, uri->c_str());
  return true;
}

bool WebHost::load_later(WebKitWebView* view, const std::string& page) {
  const auto uri = app_address(page);
  if (!uri) return false;
  Page* p = page_of(view);
  if (!p) return load(view, *uri);
  p->waiting = *uri;
  // Looked at once the caller's turn of the loop is over, so the windows it shows next count too.
  check_waiting_soon();
  if (!waiting_limit_) {
    waiting_limit_ = g_timeout_add_seconds(
        kLoadLaterLimitSeconds,
        [](gpointer self_ptr) {
          auto* self = static_cast<WebHost*>(self_ptr);
          self->waiting_limit_ = 0;
          self->start_waiting(true);
          return G_SOURCE_REMOVE;
        },
        this);
  }
  return true;
}

void WebHost::load_now(WebKitWebView* view) {
  Page* p = page_of(view);
  if (!p || p->waiting.empty()) return;
  const std::string uri = std::move(p->waiting);
  load(view, uri);
}

void WebHost::check_waiting_soon() {
  if (waiting_check_) return;
  waiting_check_ = g_idle_add(
      [](gpointer self_ptr) {
        auto* self = static_cast<WebHost*>(self_ptr);
        self->waiting_check_ = 0;
        self->start_waiting(false);
        return G_SOURCE_REMOVE;
      },
      this);
}

void WebHost::start_waiting(bool force) {
  const auto on_its_way = [](const Page& p) {
    return p.first == Page::First::kLoading || p.first == Page::First::kLoaded;
  };
  if (!force && std::any_of(pages_.begin(), pages_.end(), on_its_way)) return;
  for (Page& p : pages_) {
    if (p.waiting.empty()) continue;
    const std::string uri = std::move(p.waiting);
    p.waiting.clear();
    // A hidden page is never drawn: nothing waits for it.
    p.first = Page::First::kDone;
    webkit_web_view_load_uri(p.view, uri.c_str());
  }
  if (waiting_limit_) {
    g_source_remove(waiting_limit_);
    waiting_limit_ = 0;
  }
}

void WebHost::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self_ptr) {
  auto* self = static_cast<WebHost*>(self_ptr);
  Page* p = self->page_of(view);
  if (!p) return;
  if (event == WEBKIT_LOAD_COMMITTED && !p->committed) {
    p->committed = true;
    const auto held = std::move(p->held);
    p->held.clear();
    for (const auto& [name, payload] : held) send_event(view, name, payload);
  } else if (event == WEBKIT_LOAD_FINISHED && p->first == Page::First::kLoading) {
    // The next picture the view receives is the page's first.
    p->first = Page::First::kLoaded;
    p->draw_handler = g_signal_connect_after(view, "draw", G_CALLBACK(on_first_draw), self);
  }
}

gboolean WebHost::on_first_draw(GtkWidget* widget, cairo_t*, gpointer self_ptr) {
  auto* self = static_cast<WebHost*>(self_ptr);
  if (Page* p = self->page_of(WEBKIT_WEB_VIEW(widget))) {
    g_signal_handler_disconnect(widget, p->draw_handler);
    p->draw_handler = 0;
    p->first = Page::First::kDone;
  }
  self->check_waiting_soon();  // not from inside the drawing
  return FALSE;
}

void WebHost::emit(WebKitWebView* view, const std::string& name, const std::string& payload_json) {
  if (!view) return;
  Page* p = page_of(view);
  if (p && !p->committed) {
    if (p->held.size() == kEarlyEvents) p->held.erase(p->held.begin());
    p->held.emplace_back(name, payload_json);
    return;
  }
  send_event(view, name, payload_json);
}

gboolean WebHost::on_message(WebKitUserContentManager* ucm, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer self_ptr) {
  auto* self = static_cast<WebHost*>(self_ptr);
  auto* view = static_cast<WebKitWebView*>(g_object_get_data(G_OBJECT(ucm), "vm-view"));
  const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
  // Only the app's own pages may talk to the native side; anything else is left unanswered.
  if (!uri || !assets::is_app_uri(uri)) return FALSE;

  auto answer = std::make_shared<Reply>(reply, jsc_value_get_context(message));
  if (!jsc_value_is_string(message)) {
    answer->err("invalid message");
    return TRUE;
  }
  const std::string text = take_string(jsc_value_to_string(message));
  // The message object holds the arguments one level down. Deeper text is refused unparsed: copying
  // or dumping a value recurses once per level and would overflow the stack.
  nlohmann::json msg;
  if (json_nesting_within(text, kMaxJsonNesting + 1)) msg = nlohmann::json::parse(text, nullptr, false);
  if (!msg.is_object() || !msg.contains("cmd") || !msg["cmd"].is_string()) {
    answer->err("invalid message");
    return TRUE;
  }
  std::string cmd = msg["cmd"].get<std::string>();
  nlohmann::json args = msg.contains("args") ? std::move(msg["args"]) : nlohmann::json::object();
  const std::string label = label_of(view);

  if (cmd == kCmdStartDragging) {
    if (self->on_drag_) self->on_drag_(label);
    answer->ok("null");
  } else if (cmd == kCmdOpenUrl) {
    const std::string url = args.is_object() && args.contains("url") && args["url"].is_string()
                                ? args["url"].get<std::string>()
                                : std::string();
    if (!is_openable_url(url)) {
      answer->err("only http and https addresses can be opened");
    } else {
      if (self->on_open_url_) self->on_open_url_(url);
      answer->ok("null");
    }
  } else if (self->on_command_) {
    self->on_command_(label, std::move(cmd), std::move(args), std::move(answer));
  } else {
    answer->err("Command " + cmd + " not found");
  }
  return TRUE;
}

gboolean WebHost::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self_ptr) {
  auto* self = static_cast<WebHost*>(self_ptr);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  const std::string target = uri ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && assets::is_app_uri(target)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // Views never leave the app: a web link the user clicked opens in the browser instead; any
  // other target (new windows, other schemes, script-driven navigation) is dropped.
  if (is_openable_url(target) && webkit_navigation_action_is_user_gesture(action) && self->on_open_url_)
    self->on_open_url_(target);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace vm::gtk
