// Which GL renderer the desktop gives us, to choose the web views' compositing.
#pragma once

#include <string>

namespace vm::gtk {

// Whether a renderer name is a software rasterizer (no GPU behind it).
[[nodiscard]] bool is_software_renderer(const std::string& renderer);

// Whether the machine surely has no GPU that GL could use, told from the device files under
// `dev_root` without loading a GL driver: no DRM device and no device of the one driver that works
// without one. When false, only a probe tells.
[[nodiscard]] bool has_no_gpu_device(const std::string& dev_root = "/dev");

// The GL renderer string of a context made on the default display; empty when no GL context can
// be made. Main thread, after GTK is initialised.
[[nodiscard]] std::string probe_gl_renderer();

}  // namespace vm::gtk
