#include "platform/gtk/test_hooks.h"

#include <gtk/gtk.h>

#include <cstdlib>

#include "platform/gtk/page_probe.h"
#include "platform/window_labels.h"

namespace vm::gtk {

namespace {

// Copies the page's title to its window's name, where a test reads it.
void on_title_changed(WebKitWebView* view, GParamSpec*, gpointer) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  const char* title = webkit_web_view_get_title(view);
  if (GTK_IS_WINDOW(top) && title && *title) gtk_window_set_title(GTK_WINDOW(top), title);
}

// The clock page's title follows the text of its widgets box ("desk:" + text).
void mirror_widgets_text(WebKitWebView* view) {
  static const char* const kSource =
      "(function(){var last=null;function t(){var b=document.getElementById('dk-w');"
      "var s='desk:'+(b?b.textContent:'');if(s!==last){last=s;document.title=s;}}"
      "new "
      "MutationObserver(t).observe(document.documentElement,{subtree:true,childList:true,characterData:true})"
      ";"
      "t();})();";
  g_autoptr(WebKitUserScript) script =
      webkit_user_script_new(kSource, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
}

// The clock pages' clock starts at VELMORA_TEST_CLOCK_MS (milliseconds since 1970) and runs on from
// there, so a test can show a date of its choice.
void shift_clock(WebKitWebView* view, long long start_ms) {
  const std::string source = "(function(){var real=Date.now,by=" + std::to_string(start_ms) +
                             "-real.call(Date);Date.now=function(){return real.call(Date)+by;};})();";
  g_autoptr(WebKitUserScript) script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
}

}  // namespace

std::string apply_test_hooks(const WindowSpec& spec, WebKitWebView* view, std::string url) {
  const bool main = spec.label == labels::kMain;
  bool follow_title = false;
  const char* main_url = std::getenv("VELMORA_TEST_MAIN_URL");
  if (main && main_url && *main_url) url = main_url;
  // Test pages report through their title, which tests read from the window's name.
  if (url.starts_with("test/")) follow_title = true;
  // The real pages (the main window's and the clock pages) can report the elements that a test names.
  if (!url.starts_with("test/")) {
    if (const auto sels = probe_selectors_from_environment(); !sels.empty()) {
      add_page_probe(view, sels);
      follow_title = true;
    }
  }
  // Desk pages can report what their widgets box shows the same way.
  if (std::getenv("VELMORA_TEST_DESK_TEXT") && spec.role != labels::kMain) {
    mirror_widgets_text(view);
    follow_title = true;
  }
  if (const char* clock = std::getenv("VELMORA_TEST_CLOCK_MS"); clock && *clock && !main) {
    char* end = nullptr;
    const long long ms = std::strtoll(clock, &end, 10);
    if (end && *end == '\0') shift_clock(view, ms);
  }
  if (follow_title) g_signal_connect(view, "notify::title", G_CALLBACK(on_title_changed), nullptr);
  return url;
}

}  // namespace vm::gtk
