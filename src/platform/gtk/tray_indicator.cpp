/*
 * Draws the tray picture to a PNG, points an app indicator at it and turns the menu model into GTK
 * widgets. create() works in a fixed order: directory, icon file, indicator, menu and tooltip,
 * then the status that shows it; a failure in the first three returns null with an error text. The
 * menu handlers share one Native, where a click finds the callback, which is then posted to the
 * main thread rather than run inside the click.
 */
#include "platform/gtk/tray_indicator.h"

#include <cairo.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/gtk/glib_util.h"
#include "platform/gtk/main_thread.h"

namespace vm::gtk {

struct TrayIndicator::Native {
  GObjectPtr<AppIndicator> indicator;
  GObjectPtr<GtkWidget> menu;  // the menu now set (a reference of ours)
  OnItem on_item;
};

namespace {

constexpr int kIconSize = 44;

// A private directory for the icon: the user's runtime directory, else the cache directory, each with
// a "velmora" folder that must be ours, a real directory and closed to others.
std::optional<std::string> icon_dir() {
  for (const char* base : {g_get_user_runtime_dir(), g_get_user_cache_dir()}) {
    if (!base || !*base) continue;
    std::string dir = std::string(base) + "/velmora";
    // Also succeeds for a folder that already exists, whose owner and mode it leaves alone, hence
    // the checks below.
    if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) continue;
    struct stat st {};
    // lstat does not follow a symbolic link, so a link fails the directory test even when it
    // points at a directory.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    // A folder left at 0750 gives 0750 & 077 = 050, so it is narrowed to 0700, or passed over if
    // that fails.
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) continue;
    return dir;
  }
  return std::nullopt;
}

void on_item_activate(GtkMenuItem* item, gpointer data) {
  auto* n = static_cast<TrayIndicator::Native*>(data);
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "vm-id"));
  if (!id || !n->on_item) return;
  // Run the action after the menu's own signal has finished: the action replaces this very menu.
  std::string copy = id;
  // Callback and id travel as copies, so the posted call needs neither the menu item nor Native to
  // be alive still.
  TrayIndicator::OnItem cb = n->on_item;
  main_thread::post([cb, copy] { cb(copy); });
}

GtkWidget* build_menu(const TrayMenu& model, TrayIndicator::Native* n);

// Separators and submenu parents return early without an id or a handler, so only check and plain
// items reach the callback.
GtkWidget* build_item(const TrayItem& it, TrayIndicator::Native* n) {
  GtkWidget* w = nullptr;
  switch (it.kind) {
    case TrayItem::Kind::Separator:
      return gtk_separator_menu_item_new();
    case TrayItem::Kind::Check:
      w = gtk_check_menu_item_new_with_label(it.text.c_str());
      // The state goes in before the handler is connected, so building never runs an action.
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(w), it.checked);
      break;
    case TrayItem::Kind::Submenu:
      w = gtk_menu_item_new_with_label(it.text.c_str());
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(w), build_menu(it.children, n));
      gtk_widget_set_sensitive(w, it.enabled);
      return w;
    case TrayItem::Kind::Item:
      w = gtk_menu_item_new_with_label(it.text.c_str());
      break;
  }
  gtk_widget_set_sensitive(w, it.enabled);
  // The item owns its copy of the id, so a click does not depend on the model still existing.
  g_object_set_data_full(G_OBJECT(w), "vm-id", g_strdup(it.id.c_str()), g_free);
  g_signal_connect(w, "activate", G_CALLBACK(on_item_activate), n);
  return w;
}

GtkWidget* build_menu(const TrayMenu& model, TrayIndicator::Native* n) {
  GtkWidget* menu = gtk_menu_new();
  for (const auto& it : model) gtk_menu_shell_append(GTK_MENU_SHELL(menu), build_item(it, n));
  gtk_widget_show_all(menu);
  return menu;
}

}  // namespace

bool write_tray_icon(const std::string& dir, const std::string& name) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIconSize, kIconSize);
  cairo_t* cr = cairo_create(s);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  const double r = 8.5, cx = kIconSize / 2.0;
  // With a size of 44 the centres are at y = 12 and 32. Radius 8.5 plus half the 3.0 rim reaches
  // 10, so the discs span 2 to 22 and 22 to 42 and just touch.
  for (double cy : {kIconSize / 2.0 - 10.0, kIconSize / 2.0 + 10.0}) {
    cairo_arc(cr, cx, cy, r, 0, 2 * G_PI);
    cairo_set_source_rgba(cr, 0.96, 0.96, 0.96, 1.0);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3.0);
    cairo_set_source_rgba(cr, 0.12, 0.12, 0.12, 1.0);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  // Written under a temporary name in our private directory, then moved into place.
  const std::string final_path = dir + "/" + name + ".png";
  const std::string tmp = final_path + ".tmp";
  g_unlink(tmp.c_str());
  bool ok = cairo_surface_write_to_png(s, tmp.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  // The rename stays within one directory, so a reader finds the old picture or the whole new one,
  // never half a file.
  ok = ok && g_rename(tmp.c_str(), final_path.c_str()) == 0;
  if (!ok) g_unlink(tmp.c_str());
  return ok;
}

std::unique_ptr<TrayIndicator> TrayIndicator::create(const TrayMenu& menu, const std::string& tooltip,
                                                     OnItem on_item, std::string& error) {
  const auto dir = icon_dir();
  if (!dir) {
    error = "no private directory for the tray icon";
    return nullptr;
  }
  static const char* kIconName = "velmora-tray";
  if (!write_tray_icon(*dir, kIconName)) {
    error = "cannot write the tray icon";
    return nullptr;
  }
  std::unique_ptr<TrayIndicator> t(new TrayIndicator);
  // Must exist before set_menu(), which hands its address to the item handlers; being on the heap,
  // it stays put when the TrayIndicator pointer moves.
  t->n_ = std::make_unique<Native>();
  t->n_->on_item = std::move(on_item);
  t->n_->indicator.reset(app_indicator_new("velmora", kIconName, APP_INDICATOR_CATEGORY_APPLICATION_STATUS));
  AppIndicator* ind = t->n_->indicator.get();
  if (!ind) {
    error = "cannot create the tray icon";
    return nullptr;
  }
  app_indicator_set_icon_theme_path(ind, dir->c_str());
  app_indicator_set_icon_full(ind, kIconName, "Velmora");
  t->set_menu(menu);
  t->set_tooltip(tooltip);
  // An indicator starts out passive, so it is shown only once icon, menu and tooltip are in place.
  app_indicator_set_status(ind, APP_INDICATOR_STATUS_ACTIVE);
  return t;
}

// Defined here because Native is incomplete in the header and unique_ptr needs the full type to
// delete it.
TrayIndicator::~TrayIndicator() = default;

void TrayIndicator::set_menu(const TrayMenu& model) {
  // New widgets start with a floating reference; sinking it makes this reference ours to release.
  GObjectPtr<GtkWidget> menu(GTK_WIDGET(g_object_ref_sink(build_menu(model, n_.get()))));
  app_indicator_set_menu(n_->indicator.get(), GTK_MENU(menu.get()));
  // The old menu goes only after the indicator has the new one; on the first call there is none.
  if (n_->menu) gtk_widget_destroy(n_->menu.get());
  n_->menu = std::move(menu);
}

void TrayIndicator::set_title(const std::optional<std::string>& title) {
  // The guide keeps the panel from reflowing as the digits change width.
  app_indicator_set_label(n_->indicator.get(), title ? title->c_str() : "", title ? "\u23F1 00:00:00" : "");
}

void TrayIndicator::set_tooltip(const std::string& tooltip) {
  app_indicator_set_title(n_->indicator.get(), tooltip.c_str());
}

}  // namespace vm::gtk
