#pragma once
// Test builds: a page reports what it shows through its title, which the shell copies to the window's
// name, so an end-to-end test can read a real page's state and click its real controls.

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace vm::gtk {

// The selectors of VELMORA_TEST_PROBE ("sel;sel;..."), or none when it is unset.
[[nodiscard]] std::vector<std::string> probe_selectors_from_environment();

// Adds a script to the view's top frame that keeps its title at "probe:" and a JSON object (ASCII
// only): for each selector that matches a displayed element, {"x", "y"} the centre of the first match
// in view coordinates and "t" the texts of all displayed matches (an input's value, else its text).
void add_page_probe(WebKitWebView* view, const std::vector<std::string>& selectors);

}  // namespace vm::gtk
