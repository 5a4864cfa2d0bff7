/*
 * Runs the application on GTK's main loop and keeps its windows in a map from label to NativeWin.
 * run_loop registers the application; the first command line leads to start, which builds the web
 * host and then calls the handler's on_ready. From there GTK signals find their window through the
 * label stored on the widget and report to the handler, while public calls hop to the main thread
 * before touching the map. Window entries leave the map through the destroy signal, and
 * request_exit closes the windows before it quits the loop.
 */
#include "platform/gtk/gtk_shell.h"

#include <gdk/gdkx.h>
#include <glib-unix.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/gtk/gl_probe.h"
#include "platform/gtk/gtk_shell_impl.h"
#include "platform/gtk/main_thread.h"
#include "platform/gtk/native_window.h"
#include "platform/gtk/notifier.h"

namespace vm::gtk {

namespace {

using Impl = GtkShell::Impl;

constexpr int kResizeBorder = 6;  // logical pixels of an undecorated window's edge that resize it

// A widget without the label gives "", which create_window refuses as a label, so a lookup with it
// finds no window.
std::string label_of_widget(GtkWidget* w) {
  const char* l = static_cast<const char*>(g_object_get_data(G_OBJECT(w), "vm-label"));
  return l ? l : "";
}

// Rounds to the nearest int, halves away from zero, so 50.5 gives 51. NaN and infinities become 0
// and values beyond int stop at its limits, because converting those directly would be undefined
// or depend on the platform.
int clamp_int(double v) {
  if (!std::isfinite(v)) return 0;
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(std::lround(v));
}

// ---- window signals ------------------------------------------------------------------------

gboolean on_delete(GtkWidget* w, GdkEvent*, gpointer data) {
  auto* d = static_cast<Impl*>(data);
  // While exiting, or with no handler to ask, the close goes ahead. In GTK, FALSE lets the default
  // action destroy the window and TRUE keeps it open, the reverse of the handler's answer.
  if (d->exiting || !d->handler) return FALSE;
  return d->handler->on_close_requested(label_of_widget(w)) ? FALSE : TRUE;
}

// The one place where a single window's entry is erased, however it came to be destroyed. Code
// that destroys a window must therefore not use its NativeWin pointer or map iterator afterwards.
// Comparing the widget makes sure that a different window registered under the same label keeps
// its entry.
void on_destroy(GtkWidget* w, gpointer data) {
  auto* d = static_cast<Impl*>(data);
  const std::string label = label_of_widget(w);
  auto it = d->wins.find(label);
  if (it != d->wins.end() && GTK_WIDGET(it->second.window) == w) d->wins.erase(it);
}

// GTK sends this event for moves and resizes alike, and also when neither value has changed, so
// the last reported values are compared and just the differences passed on. GTK works in logical
// pixels and the handler gets device pixels: at scale 2 a window at 100,50 is reported at 200,100.
gboolean on_configure(GtkWidget* w, GdkEventConfigure*, gpointer data) {
  auto* d = static_cast<Impl*>(data);
  NativeWin* nw = d->find(label_of_widget(w));
  if (!nw || GTK_WIDGET(nw->window) != w || !d->handler) return FALSE;
  const int scale = gtk_widget_get_scale_factor(w);
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(nw->window, &x, &y);
  gtk_window_get_size(nw->window, &width, &height);
  const std::pair<int, int> pos{x * scale, y * scale}, size{width * scale, height * scale};
  const std::string label = nw->spec.label;
  if (nw->told_pos != pos) {
    // Stored before the call, so a configure event that arrives while the handler runs does not
    // report the same position again.
    nw->told_pos = pos;
    d->handler->on_window_moved(label, pos.first, pos.second);
  }
  nw = d->find(label);  // the handler may have closed it
  if (nw && nw->told_size != size) {
    nw->told_size = size;
    d->handler->on_window_resized(label, static_cast<std::uint32_t>(size.first),
                                  static_cast<std::uint32_t>(size.second), static_cast<double>(scale));
  }
  return FALSE;
}

// Tells which border a point in the view lies on. With a width of 100, x from 0 to 5 is the left
// border and x from 94 the right one. The returned edge means something just when *hit is true; a
// point in the middle falls through to EAST.
GdkWindowEdge edge_at(GtkWidget* w, double x, double y, bool* hit) {
  const int width = gtk_widget_get_allocated_width(w), height = gtk_widget_get_allocated_height(w);
  const bool l = x < kResizeBorder, r = x >= width - kResizeBorder;
  const bool t = y < kResizeBorder, b = y >= height - kResizeBorder;
  *hit = l || r || t || b;
  // Corners are tested before sides, since a corner point also satisfies both of its side tests.
  if (t && l) return GDK_WINDOW_EDGE_NORTH_WEST;
  if (t && r) return GDK_WINDOW_EDGE_NORTH_EAST;
  if (b && l) return GDK_WINDOW_EDGE_SOUTH_WEST;
  if (b && r) return GDK_WINDOW_EDGE_SOUTH_EAST;
  if (t) return GDK_WINDOW_EDGE_NORTH;
  if (b) return GDK_WINDOW_EDGE_SOUTH;
  if (l) return GDK_WINDOW_EDGE_WEST;
  return GDK_WINDOW_EDGE_EAST;
}

// Remembers the press for a later start_dragging, because the page's request to move the window
// arrives as a separate message, after this event is over. GDK also sends double and triple clicks
// as events of their own type; those are passed over.
gboolean on_view_press(GtkWidget* view, GdkEventButton* ev, gpointer data) {
  auto* d = static_cast<Impl*>(data);
  NativeWin* nw = d->find(label_of_widget(view));
  if (!nw || ev->type != GDK_BUTTON_PRESS) return FALSE;
  nw->has_press = true;
  nw->press_button = ev->button;
  nw->press_x = ev->x_root;
  nw->press_y = ev->y_root;
  nw->press_time = ev->time;
  // An undecorated window that may be resized has no frame to grab, so its edges act as one.
  if (nw->spec.resizable && !nw->spec.decorated && !nw->spec.fullscreen && ev->button == GDK_BUTTON_PRIMARY) {
    bool hit = false;
    const GdkWindowEdge edge = edge_at(view, ev->x, ev->y, &hit);
    if (hit) {
      gtk_window_begin_resize_drag(nw->window, edge, static_cast<gint>(ev->button), clamp_int(ev->x_root),
                                   clamp_int(ev->y_root), ev->time);
      // TRUE stops the event here, so the page does not see a click that began a resize.
      return TRUE;
    }
  }
  return FALSE;
}

// A handler of a signal that returns gboolean must return FALSE to let the view see the release.
gboolean on_view_release(GtkWidget* view, GdkEventButton*, gpointer data) {
  if (NativeWin* nw = static_cast<Impl*>(data)->find(label_of_widget(view))) nw->has_press = false;
  return FALSE;
}

// Starts a window move from the remembered press, as the window manager needs its button, root
// position and time. Without a press still held, the request does nothing.
void start_dragging(Impl* d, const std::string& label) {
  NativeWin* nw = d->find(label);
  if (!nw || !nw->has_press) return;
  // One press starts at most one move: the window manager takes over the pointer, so the view may
  // not see the release that would clear this.
  nw->has_press = false;
  gtk_window_begin_move_drag(nw->window, static_cast<gint>(nw->press_button), clamp_int(nw->press_x),
                             clamp_int(nw->press_y), nw->press_time);
}

// Returns at once; the launch ends in the callback, where a failure is written to stderr and goes
// no further.
void open_url_now(const std::string& url) {
  g_app_info_launch_default_for_uri_async(
      url.c_str(), nullptr, nullptr,
      [](GObject*, GAsyncResult* res, gpointer) {
        GErrorOut error;
        if (!g_app_info_launch_default_for_uri_finish(res, error.out())) {
          std::fprintf(stderr, "velmora: cannot open the address: %s\n",
                       error ? error.get()->message : "unknown error");
        }
      },
      nullptr);
}

// ---- loop ----------------------------------------------------------------------------------

gboolean on_unix_signal(gpointer data) {
  // g_unix_signal_add delivers this from the main loop and not in signal context, so calling the
  // handler and allocating memory are allowed here.
  auto* d = static_cast<Impl*>(data);
  if (d->handler && d->started && !d->start_failed) {
    d->handler->on_quit_signal();
  } else if (d->app) {
    // Without a handler that is up and running there is nobody to ask, so the application quits
    // directly.
    g_application_quit(G_APPLICATION(d->app.get()));
  }
  // Keeps the source installed, so a second signal is delivered too when the handler did not quit
  // on the first.
  return G_SOURCE_CONTINUE;
}

// The views' compositing when it is known before the display is opened: as forced, or off on a
// machine without a GPU device. Otherwise the GL renderer decides (use_compositing).
std::optional<bool> known_compositing() {
  // Just the exact words "on" and "off" force the choice; another value is passed over and the
  // device check decides.
  if (const char* force = std::getenv("VELMORA_COMPOSITING")) {
    if (g_strcmp0(force, "on") == 0) return true;
    if (g_strcmp0(force, "off") == 0) return false;
  }
  if (has_no_gpu_device()) return false;
  return std::nullopt;
}

// The probe creates a GTK window, so this must run after GTK is initialised, and the probe is
// skipped when the answer is already known.
bool use_compositing(const std::optional<bool>& known) {
  return known ? *known : !is_software_renderer(probe_gl_renderer());
}

// Sets up the primary instance once, on its first command line. The web host and its callbacks
// must be in place before on_ready, because create_window refuses to work without a host and
// on_ready is where the application sets itself up.
void start(Impl* d) {
  d->started = true;
  // A GApplication ends when it has neither windows nor holds. This hold keeps it running with
  // every window closed, until g_application_quit.
  g_application_hold(G_APPLICATION(d->app.get()));
  g_unix_signal_add(SIGTERM, on_unix_signal, d);
  g_unix_signal_add(SIGINT, on_unix_signal, d);
  g_unix_signal_add(SIGHUP, on_unix_signal, d);

  WebHostOptions wo;
  wo.data_dir = std::string(g_get_user_data_dir()) + "/velmora";
  wo.cache_dir = std::string(g_get_user_cache_dir()) + "/velmora";
  wo.accelerated = use_compositing(d->compositing);
  // Without a GPU the engine paints the layers of the views that composite anyway (the transparent
  // ones) on the processor, as it paints the other views, rather than through a software GL that does
  // the same work slower and holds tens of megabytes more in the web process (started after this).
  if (!wo.accelerated) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
#ifdef VM_TEST_BUILD
  wo.debug = true;
#endif
  if (g_strcmp0(std::getenv("VELMORA_WEB_DEBUG"), "1") == 0) wo.debug = true;
  d->web = std::make_unique<WebHost>(wo);
  d->web->on_command(
      [d](const std::string& label, std::string cmd, nlohmann::json args, std::shared_ptr<Reply> reply) {
        // Each command gets an answer even without a handler, so the page is not left waiting.
        if (!d->handler) return reply->err("Command " + cmd + " not found");
        CommandCall call;
        call.label = label;
        call.command = std::move(cmd);
        // The command is moved into the call, and the reply is shared with the respond function,
        // which may be called after this callback has returned.
        call.args = std::move(args);
        // The core builds the whole reply text; the bridge passes it to the page as it stands.
        call.respond = [reply](std::string reply_json) { reply->raw(std::move(reply_json)); };
        d->handler->on_command(std::move(call));
      });
  d->web->on_start_dragging([d](const std::string& label) { start_dragging(d, label); });
  d->web->on_open_url([](const std::string& url) { open_url_now(url); });

  if (auto err = d->handler->on_ready()) {
    std::fprintf(stderr, "velmora: %s\n", err->c_str());
    // Set before quitting, so that signals and activations no longer reach the handler and
    // run_loop reports a failed start.
    d->start_failed = true;
    g_application_release(G_APPLICATION(d->app.get()));
    g_application_quit(G_APPLICATION(d->app.get()));
  }
}

// Runs in the primary process for its own launch and for later ones. The local launch starts the
// application; a remote one carries the arguments and directory of the second process, which are
// handed to the handler once start-up has succeeded.
int on_command_line(GApplication*, GApplicationCommandLine* cl, gpointer data) {
  auto* d = static_cast<Impl*>(data);
  if (!g_application_command_line_get_is_remote(cl)) {
    if (!d->started) start(d);
    return 0;
  }
  gint argc = 0;
  // g_auto frees the array and its strings on return, so they are copied into std::string first.
  g_auto(GStrv) argv = g_application_command_line_get_arguments(cl, &argc);
  std::vector<std::string> args;
  for (gint i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  const gchar* cwd = g_application_command_line_get_cwd(cl);
  if (d->handler && d->started && !d->start_failed) d->handler->on_second_instance(args, cwd ? cwd : "");
  return 0;
}

void on_activate(GApplication*, gpointer data) {
  auto* d = static_cast<Impl*>(data);
  if (d->handler && d->started && !d->start_failed) d->handler->on_reopen();
}

GtkApplication* make_app(Impl* d, GApplicationFlags flags) {
  GtkApplication* app = gtk_application_new(d->opts.app_id.c_str(), flags);
  g_signal_connect(app, "command-line", G_CALLBACK(on_command_line), d);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), d);
  return app;
}

// Runs fn on the main thread and answers its result, or `fallback` when the loop has ended.
template <class R, class F>
R on_main(F&& fn, R fallback) {
  // Taken as the initial value, so a skipped fn leaves it as the answer.
  R result = fallback;
  main_thread::run_sync([&] { result = fn(); });
  return result;
}

// Looks up the window and runs fn on it within one main-thread hop, so the window cannot vanish
// between the two. False means that no window has the label or that the loop has ended. The
// pointer is not used after fn, which lets fn destroy the window.
template <class F>
bool with_window(Impl* d, const std::string& label, F&& fn) {
  return on_main<bool>(
      [&] {
        NativeWin* w = d->find(label);
        if (!w) return false;
        fn(w);
        return true;
      },
      false);
}

}  // namespace

// ---- GtkShell ------------------------------------------------------------------------------

GtkShell::GtkShell(GtkShellOptions opts) : d_(std::make_unique<Impl>()) {
  d_->opts = std::move(opts);
}

GtkShell::~GtkShell() = default;

// Runs until the loop ends and answers the exit code, or none when the application did not start.
// The steps before gtk_init_check are order-bound: the allowed backends count just when the
// display is opened, and the handler must be set before a callback can need it. The handler is
// borrowed and has to outlive this call.
std::optional<int> GtkShell::run_loop(ShellHandler& handler) {
  d_->handler = &handler;
  // X11 only: the wallpaper, click-through and shortcut code speak X11 (XWayland on Wayland).
  gdk_set_allowed_backends("x11");
  g_set_prgname("velmora");
  if (!g_get_application_name() || g_strcmp0(g_get_application_name(), g_get_prgname()) == 0)
    g_set_application_name("Velmora");
  gdk_set_program_class("Velmora");
  main_thread::init();
  // The display keeps its GL even with compositing off: a view over a transparent window composites
  // all the same (WebHost::create_view), and the engine composites no view where GDK has no GL.
  d_->compositing = known_compositing();
  const bool display = gtk_init_check(nullptr, nullptr);
  if (!display) {
    std::fprintf(stderr, "velmora: cannot open the X11 display\n");
    return std::nullopt;
  }
  // Every window's icon is the installed application icon (found in the icon theme when installed).
  gtk_window_set_default_icon_name("velmora");

  std::vector<char*> argv;
  // GLib wants a mutable, null-terminated array. The pointers lead into opts.args, which must stay
  // unchanged while the application runs; the final null is not counted in argc.
  for (auto& a : d_->opts.args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size()) - 1;

  d_->app.reset(make_app(d_.get(), G_APPLICATION_HANDLES_COMMAND_LINE));
  GErrorOut error;
  if (!g_application_register(G_APPLICATION(d_->app.get()), nullptr, error.out())) {
    // No session bus: run as a lone instance rather than not at all.
    std::fprintf(stderr, "velmora: single-instance check unavailable (%s)\n",
                 error ? error.get()->message : "?");
    // The replacement gets its signals through make_app as well. It skips the uniqueness check, so
    // further launches run as separate processes.
    d_->app.reset(make_app(d_.get(), static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_COMMAND_LINE |
                                                                    G_APPLICATION_NON_UNIQUE)));
  } else {
    d_->is_remote = g_application_get_is_remote(G_APPLICATION(d_->app.get()));
  }
  // In a second process this sends the command line to the primary one and returns the status from
  // there; in the primary it runs the main loop.
  const int status = g_application_run(G_APPLICATION(d_->app.get()), argc, argv.data());
  // Marked before the rest is cleared, so emits and open_url calls from other threads are refused
  // from here on.
  d_->ended = true;
  main_thread::mark_ended();
  d_->wins.clear();
  d_->handler = nullptr;
  // Tested before `started`, because start never runs in a second process and a successful
  // hand-over would otherwise look like a failed start.
  if (d_->is_remote) return status;
  if (d_->start_failed || !d_->started) return std::nullopt;
  return d_->exit_code.value_or(status);
}

// The whole decision runs later on the main thread. A refusal by the handler leaves everything as
// it was, so a later request asks again; once one is accepted, further requests do nothing. A
// missing code counts as 0.
void GtkShell::request_exit(std::optional<int> code) {
  Impl* d = d_.get();
  main_thread::post([d, code] {
    if (d->exiting || !d->app) return;
    if (d->handler && !d->handler->on_exit_requested(code)) return;
    // Set before on_exit and before the windows are destroyed, so closing them asks no handler and
    // no new window can be created meanwhile.
    d->exiting = true;
    d->exit_code = code.value_or(0);
    if (d->handler) d->handler->on_exit();
    // Windows go first so their web processes end with the loop.
    std::vector<GtkWindow*> windows;
    // Collected first, because each destroy erases its entry from the map through on_destroy and
    // would invalidate the iteration.
    for (auto& [label, w] : d->wins) windows.push_back(w.window);
    for (GtkWindow* w : windows) gtk_widget_destroy(GTK_WIDGET(w));
    g_application_quit(G_APPLICATION(d->app.get()));
  });
}

void GtkShell::run_on_main_sync(const std::function<void()>& fn) {
  main_thread::run_sync(fn);
}

void GtkShell::post_to_main(std::function<void()> fn) {
  main_thread::post(std::move(fn));
}

bool GtkShell::is_main_thread() const {
  return main_thread::is_main();
}

// ---- windows -------------------------------------------------------------------------------

std::optional<WindowId> GtkShell::create_window(const WindowSpec& spec) {
  // Builds the window in a fixed order: view, window, labels, map entry, signals, page, display.
  // None is returned for an empty or already used label, before the web host exists, while
  // exiting, when the window cannot be built, or when the page cannot be loaded.
  Impl* d = d_.get();
  return on_main<std::optional<WindowId>>(
      [&]() -> std::optional<WindowId> {
        if (!d->web || d->exiting || spec.label.empty() || d->find(spec.label)) return std::nullopt;
        WebKitWebView* view = d->web->create_view(spec.label, spec.transparent);
        GtkWindow* win = build_window(spec, view);
        if (!win) {
          // The view reached no window: its floating reference is taken and dropped.
          const GObjectPtr<WebKitWebView> dropped(WEBKIT_WEB_VIEW(g_object_ref_sink(view)));
          return std::nullopt;
        }
        // Both widgets carry their own copy of the label, freed with the widget, since window
        // signals deliver the window and button signals deliver the view.
        g_object_set_data_full(G_OBJECT(win), "vm-label", g_strdup(spec.label.c_str()), g_free);
        g_object_set_data_full(G_OBJECT(view), "vm-label", g_strdup(spec.label.c_str()), g_free);
        if (d->app) gtk_application_add_window(d->app.get(), win);

        NativeWin nw;
        nw.id = d->next_id++;
        nw.spec = spec;
        nw.window = win;
        nw.view = view;
        // Entered before the signals are connected, so that even the first event finds its window.
        d->wins.emplace(spec.label, nw);

        g_signal_connect(win, "delete-event", G_CALLBACK(on_delete), d);
        g_signal_connect(win, "destroy", G_CALLBACK(on_destroy), d);
        g_signal_connect(win, "configure-event", G_CALLBACK(on_configure), d);
        g_signal_connect(view, "button-press-event", G_CALLBACK(on_view_press), d);
        g_signal_connect(view, "button-release-event", G_CALLBACK(on_view_release), d);
        std::string url = spec.url;
        // The hook may replace the address; the spec in the map keeps the original one.
        if (d->opts.view_hook) url = d->opts.view_hook(spec, view, std::move(url));
        // A window made hidden gets its page once the shown ones have theirs, or when it is shown.
        if (!(spec.visible ? d->web->load(view, url) : d->web->load_later(view, url))) {
          // The destroy handler is already connected, so this also removes the map entry and frees
          // the label for another attempt.
          gtk_widget_destroy(GTK_WIDGET(win));
          return std::nullopt;
        }
        if (spec.visible) {
          gtk_widget_show(GTK_WIDGET(win));
          if (spec.fullscreen) fullscreen_on_own_monitor(win, true);
          if (spec.focused) {
            gtk_window_present(win);
            gtk_widget_grab_focus(GTK_WIDGET(view));
          }
        } else {
          // Realized though hidden: the window exists on the display, takes its position and
          // shape settings now, and shows without delay later.
          gtk_widget_realize(GTK_WIDGET(win));
          if (spec.fullscreen) fullscreen_on_own_monitor(win, true);
        }
        // Read from the local copy, which stays valid whatever has happened to the map entry.
        return nw.id;
      },
      std::nullopt);
}

bool GtkShell::window_exists(const std::string& label) {
  return on_main<bool>([&] { return d_->find(label) != nullptr; }, false);
}

std::optional<bool> GtkShell::is_visible(const std::string& label) {
  return on_main<std::optional<bool>>(
      [&]() -> std::optional<bool> {
        NativeWin* w = d_->find(label);
        if (!w) return std::nullopt;
        // Visible in GTK's sense, meaning shown and not hidden; a minimized or covered window
        // still counts.
        return gtk_widget_get_visible(GTK_WIDGET(w->window)) != FALSE;
      },
      std::nullopt);
}

std::vector<std::string> GtkShell::window_labels() {
  return on_main<std::vector<std::string>>(
      [&] {
        std::vector<std::string> out;
        for (auto& [label, w] : d_->wins) out.push_back(label);
        return out;
      },
      {});
}

bool GtkShell::show(const std::string& label) {
  return with_window(d_.get(), label, [&](NativeWin* w) {
    // A window created hidden may still have its page waiting, so the load is started before it
    // appears. focus does the same, since presenting a window also shows it.
    d_->web->load_now(w->view);
    gtk_widget_show(GTK_WIDGET(w->window));
    // Fullscreen is applied again from the stored spec, on the monitor the window belongs to, each
    // time it is shown.
    if (w->spec.fullscreen) fullscreen_on_own_monitor(w->window, true);
  });
}

bool GtkShell::hide(const std::string& label) {
  return with_window(d_.get(), label, [&](NativeWin* w) { gtk_widget_hide(GTK_WIDGET(w->window)); });
}

bool GtkShell::focus(const std::string& label) {
  return with_window(d_.get(), label, [&](NativeWin* w) {
    d_->web->load_now(w->view);
    gtk_window_present(w->window);
    gtk_widget_grab_focus(GTK_WIDGET(w->view));
  });
}

bool GtkShell::unminimize(const std::string& label) {
  return with_window(d_.get(), label, [&](NativeWin* w) { gtk_window_deiconify(w->window); });
}

// Destroys the window without a delete-event, so on_close_requested is not asked and cannot
// refuse.
bool GtkShell::close_window(const std::string& label) {
  return with_window(d_.get(), label, [&](NativeWin* w) { gtk_widget_destroy(GTK_WIDGET(w->window)); });
}

// Closes by id instead of label: ids count upward, so a window that was closed and created again
// under the same label is not hit by a call meant for the earlier one.
bool GtkShell::close_window_instance(WindowId id) {
  return on_main<bool>(
      [&] {
        for (auto& [label, w] : d_->wins)
          if (w.id == id) {
            gtk_widget_destroy(GTK_WIDGET(w.window));
            // Leaves the loop at once, because the destroy has erased the entry the iterator
            // stands on.
            return true;
          }
        return false;
      },
      false);
}

bool GtkShell::set_position(const std::string& label, std::int32_t x, std::int32_t y) {
  return with_window(d_.get(), label, [&](NativeWin* w) {
    // A double, so the division keeps its fraction for the rounding: device position 101 at scale
    // 2 becomes 50.5 and then 51. Dividing by an int would give 50.
    const double s = gtk_widget_get_scale_factor(GTK_WIDGET(w->window));
    gtk_window_move(w->window, clamp_int(x / s), clamp_int(y / s));
  });
}

std::optional<std::pair<std::int32_t, std::int32_t>> GtkShell::position(const std::string& label) {
  using P = std::optional<std::pair<std::int32_t, std::int32_t>>;
  return on_main<P>(
      [&]() -> P {
        NativeWin* w = d_->find(label);
        if (!w) return std::nullopt;
        // Back to device pixels, the unit that set_position takes. Rounding can shift a value: 101
        // set at scale 2 is stored as 51 and read back as 102.
        const int s = gtk_widget_get_scale_factor(GTK_WIDGET(w->window));
        int x = 0, y = 0;
        gtk_window_get_position(w->window, &x, &y);
        return std::make_pair(x * s, y * s);
      },
      std::nullopt);
}

bool GtkShell::set_size(const std::string& label, std::uint32_t width, std::uint32_t height) {
  return with_window(d_.get(), label, [&](NativeWin* w) {
    const double s = gtk_widget_get_scale_factor(GTK_WIDGET(w->window));
    // GTK needs sizes of at least 1, so a width of 0 becomes 1.
    const int lw = std::max(1, clamp_int(width / s)), lh = std::max(1, clamp_int(height / s));
    // GTK sizes a window that is not resizable by its content's request and not by
    // gtk_window_resize, so the view has to ask for the size.
    if (!gtk_window_get_resizable(w->window)) gtk_widget_set_size_request(GTK_WIDGET(w->view), lw, lh);
    gtk_window_resize(w->window, lw, lh);
  });
}

std::optional<double> GtkShell::scale_factor(const std::string& label) {
  return on_main<std::optional<double>>(
      [&]() -> std::optional<double> {
        NativeWin* w = d_->find(label);
        if (!w) return std::nullopt;
        return static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(w->window)));
      },
      std::nullopt);
}

bool GtkShell::set_fullscreen(const std::string& label, bool on) {
  return with_window(d_.get(), label, [&](NativeWin* w) {
    // Kept in the spec, where show reads it and where on_view_press turns off the resize borders
    // of a fullscreen window.
    w->spec.fullscreen = on;
    fullscreen_on_own_monitor(w->window, on);
  });
}

bool GtkShell::pin_to_desktop(const std::string& label) {
  return with_window(d_.get(), label, [&](NativeWin* w) {
    w->spec.desktop_level = true;
    pin_window_to_desktop(w->window);
  });
}

bool GtkShell::set_always_on_top(const std::string& label, bool on) {
  return with_window(d_.get(), label, [&](NativeWin* w) { gtk_window_set_keep_above(w->window, on); });
}

bool GtkShell::set_ignore_mouse(const std::string& label, bool on) {
  return with_window(d_.get(), label, [&](NativeWin* w) {
    w->spec.ignore_mouse = on;
    // A window pinned to the desktop stays click-through even when `on` is false; the wish itself
    // is still recorded in the spec.
    set_click_through(w->window, on || w->spec.desktop_level);
  });
}

bool GtkShell::load_url(const std::string& label, const std::string& url) {
  return on_main<bool>(
      [&] {
        NativeWin* w = d_->find(label);
        // False covers a missing window as well as an address the web host does not accept.
        return w && d_->web->load(w->view, url);
      },
      false);
}

// ---- events --------------------------------------------------------------------------------

bool GtkShell::emit_all(const std::string& name, const std::string& payload_json) {
  // True means queued, not delivered. The name and payload are copied into the closure because the
  // caller goes on at once, and the windows are looked up when it runs, so one created in between
  // gets the event too.
  if (d_->ended) return false;
  Impl* d = d_.get();
  main_thread::post([d, name, payload_json] {
    for (auto& [label, w] : d->wins) d->web->emit(w.view, name, payload_json);
  });
  return true;
}

bool GtkShell::emit_to(const std::string& label, const std::string& name, const std::string& payload_json) {
  if (d_->ended) return false;
  Impl* d = d_.get();
  main_thread::post([d, label, name, payload_json] {
    // The label is looked up on delivery: a window closed in the meantime drops the event
    // silently, although the caller was told true.
    if (NativeWin* w = d->find(label)) d->web->emit(w->view, name, payload_json);
  });
  return true;
}

// ---- monitors ------------------------------------------------------------------------------

std::optional<std::vector<ShellMonitor>> GtkShell::monitors() {
  using R = std::optional<std::vector<ShellMonitor>>;
  return on_main<R>(
      []() -> R {
        GdkDisplay* display = gdk_display_get_default();
        // Without a display the answer is none, which callers can tell apart from an empty list.
        if (!display) return std::nullopt;
        std::vector<ShellMonitor> out;
        const int n = gdk_display_get_n_monitors(display);
        for (int i = 0; i < n; ++i) {
          GdkMonitor* m = gdk_display_get_monitor(display, i);
          if (!m) continue;
          GdkRectangle r;
          gdk_monitor_get_geometry(m, &r);
          ShellMonitor sm;
          // GDK may know no model, and the name then keeps its default.
          if (const char* model = gdk_monitor_get_model(m)) sm.name = model;
          sm.x = r.x;
          sm.y = r.y;
          sm.width = r.width;
          sm.height = r.height;
          sm.scale = gdk_monitor_get_scale_factor(m);
          sm.primary = gdk_monitor_is_primary(m);
          out.push_back(std::move(sm));
        }
        return out;
      },
      std::nullopt);
}

// ---- desktop services that need no state ---------------------------------------------------

void GtkShell::notify(const std::string& title, const std::string& body) {
  notify_async("Velmora", title, body);
}

bool GtkShell::open_url(const std::string& url) {
  // The address is checked on the calling thread, so a refusal is known at once. True means just
  // that the launch was queued; a later failure shows up on stderr.
  if (!is_openable_url(url) || d_->ended) return false;
  main_thread::post([url] { open_url_now(url); });
  return true;
}

std::optional<std::string> GtkShell::preferred_language() {
  // GLib lists the user's languages in order of preference and puts "C" last, so a first entry of
  // "C" means that nothing else was set. With LANG=ko_KR.UTF-8 and no other setting the first
  // entry is "ko_KR.UTF-8".
  const gchar* const* names = g_get_language_names();
  if (!names || !names[0] || !*names[0]) return std::nullopt;
  const std::string first = names[0];
  if (first == "C" || first == "POSIX") return std::nullopt;  // no language chosen
  return first;
}

}  // namespace vm::gtk
