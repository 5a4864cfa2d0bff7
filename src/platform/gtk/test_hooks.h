// What end-to-end test builds add to each new window's page, so a test can read what a page shows from
// the window's title. Only the test binaries hand it to the shell (GtkShellOptions::view_hook).
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "platform/windows.h"

namespace vm::gtk {

// Called before the page loads; answers the address to load. VELMORA_TEST_MAIN_URL replaces the main
// window's page; pages under test/ report through their title; VELMORA_TEST_PROBE selectors make the
// real pages (the main window's and the clock pages) report the elements a test names;
// VELMORA_TEST_DESK_TEXT makes the clock pages report the text of their widgets box;
// VELMORA_TEST_CLOCK_MS starts the clock pages' clock at that time.
std::string apply_test_hooks(const WindowSpec& spec, WebKitWebView* view, std::string url);

}  // namespace vm::gtk
