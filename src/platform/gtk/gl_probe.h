// Which GL renderer the desktop gives us, to choose the web views' compositing.
#pragma once

#include <string>

namespace vm::gtk {

// Whether a renderer name is a software rasterizer (no GPU behind it).
[[nodiscard]] bool is_software_renderer(const std::string& renderer);

// The GL renderer string of a context made on the default display; empty when no GL context can
// be made. Main thread, after GTK is initialised.
[[nodiscard]] std::string probe_gl_renderer();

}  // namespace vm::gtk
