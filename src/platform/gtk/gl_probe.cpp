/*
 * Decides whether GL work would be done by a GPU, from cheap evidence to costly. The device-file
 * check needs no display; the probe opens a throwaway window and GL context to read the renderer's
 * name, which is_software_renderer then judges.
 */
#include "platform/gtk/gl_probe.h"

#include <epoxy/gl.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>

#include "platform/gtk/glib_util.h"

namespace vm::gtk {

bool is_software_renderer(const std::string& renderer) {
  if (renderer.empty()) return true;  // no GL at all: WebKit would composite in software
  std::string r = renderer;
  // tolower takes an int in unsigned char range, so a byte above 127 must not arrive as a negative
  // char.
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
  // Matched anywhere in the name, since drivers add details: "llvmpipe (LLVM 15.0.7, 256 bits)"
  // counts as software.
  for (const char* s : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe", "swiftshader"})
    if (r.find(s) != std::string::npos) return true;
  return false;
}

bool has_no_gpu_device(const std::string& dev_root) {
  for (const char* device : {"/dri", "/nvidiactl"})
    if (g_file_test((dev_root + device).c_str(), G_FILE_TEST_EXISTS)) return false;
  return true;
}

std::string probe_gl_renderer() {
  std::string renderer;
  GtkWidget* probe = gtk_window_new(GTK_WINDOW_POPUP);
  // Realizing creates the GdkWindow that the context needs, without showing anything on the
  // screen.
  gtk_widget_realize(probe);
  {
    // This scope releases the context before the window it was made from is destroyed.
    GErrorOut error;
    const GObjectPtr<GdkGLContext> ctx(
        gdk_window_create_gl_context(gtk_widget_get_window(probe), error.out()));
    if (ctx && gdk_gl_context_realize(ctx.get(), error.out())) {
      gdk_gl_context_make_current(ctx.get());
      // The text belongs to GL, so it is copied while the context is still current.
      if (const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) renderer = s;
      gdk_gl_context_clear_current();
    }
  }
  gtk_widget_destroy(probe);
  return renderer;
}

}  // namespace vm::gtk
