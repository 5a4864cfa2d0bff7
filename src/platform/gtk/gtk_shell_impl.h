// The shell's private state, shared by gtk_shell.cpp and the desktop-service files.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/gtk/desktop_services.h"
#include "platform/gtk/glib_util.h"
#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/web_host.h"

namespace vm::gtk {

struct NativeWin {
  WindowId id = 0;
  WindowSpec spec;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  // The last button press in the page, for a drag the page starts after it.
  bool has_press = false;
  guint press_button = 0;
  double press_x = 0, press_y = 0;
  guint32 press_time = 0;
  // What the core was last told, so it hears only of changes.
  std::optional<std::pair<int, int>> told_pos;
  std::optional<std::pair<int, int>> told_size;
};

struct GtkShell::Impl {
  GtkShellOptions opts;
  GObjectPtr<GtkApplication> app;
  ShellHandler* handler = nullptr;
  std::unique_ptr<WebHost> web;
  std::map<std::string, NativeWin> wins;
  WindowId next_id = 1;
  bool started = false;
  bool start_failed = false;
  bool exiting = false;
  bool is_remote = false;
  std::optional<bool> compositing;  // the views' compositing, when known before the display opened
  std::optional<int> exit_code;
  std::atomic<bool> ended{false};
  DesktopServices desktop;

  NativeWin* find(const std::string& label) {
    auto it = wins.find(label);
    return it == wins.end() ? nullptr : &it->second;
  }
};

}  // namespace vm::gtk
