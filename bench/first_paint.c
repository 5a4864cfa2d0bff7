/* Waits for the first picture of a window: finds the viewable client window of a class (and role),
 * then reads its content every few milliseconds until it is no longer one flat colour, and prints
 * the wall-clock time of that moment in milliseconds since the epoch. Reading the pixels straight
 * from the server keeps each look at a few milliseconds, so start-up figures are not rounded up to
 * the pace of a screenshot tool.
 *   vm_first_paint CLASS ROLE|- SECONDS   ->   "MS" (exit status 1 when none painted in time)
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static int ignore_errors(Display* dpy, XErrorEvent* ev) {
  (void)dpy;
  (void)ev;
  return 0;  // a window that goes away between two requests is simply not the one
}

static int has_role(Display* dpy, Window w, const char* role) {
  if (strcmp(role, "-") == 0) return 1;
  XTextProperty prop;
  Atom atom = XInternAtom(dpy, "WM_WINDOW_ROLE", False);
  if (!XGetTextProperty(dpy, w, &prop, atom) || !prop.value) return 0;
  int same = strcmp((const char*)prop.value, role) == 0;
  XFree(prop.value);
  return same;
}

static int is_wanted(Display* dpy, Window w, const char* cls, const char* role) {
  XWindowAttributes attr;
  if (!XGetWindowAttributes(dpy, w, &attr) || attr.map_state != IsViewable) return 0;
  XClassHint hint = {NULL, NULL};
  if (!XGetClassHint(dpy, w, &hint)) return 0;
  int same = hint.res_class && strcmp(hint.res_class, cls) == 0;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return same && has_role(dpy, w, role);
}

/* The wanted window anywhere in the tree under `w` (clients sit inside the window manager's frames). */
static Window find(Display* dpy, Window w, const char* cls, const char* role) {
  if (is_wanted(dpy, w, cls, role)) return w;
  Window root, parent, *kids = NULL;
  unsigned n = 0;
  Window found = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return 0;
  for (unsigned i = 0; i < n && !found; ++i) found = find(dpy, kids[i], cls, role);
  if (kids) XFree(kids);
  return found;
}

static int painted(Display* dpy, Window w) {
  XWindowAttributes attr;
  if (!XGetWindowAttributes(dpy, w, &attr) || attr.map_state != IsViewable) return 0;
  XImage* img = XGetImage(dpy, w, 0, 0, (unsigned)attr.width, (unsigned)attr.height, AllPlanes, ZPixmap);
  if (!img) return 0;
  int varied = 0;
  const unsigned long first = XGetPixel(img, 0, 0);
  if (img->bits_per_pixel == 32) {
    /* The common case, read directly: a few milliseconds for a full screen. */
    const uint32_t mask = img->depth >= 32 ? 0xffffffffu : (1u << img->depth) - 1u;
    for (int y = 0; y < img->height && !varied; ++y) {
      const uint32_t* row = (const uint32_t*)(img->data + (size_t)y * (size_t)img->bytes_per_line);
      for (int x = 0; x < img->width; ++x)
        if ((row[x] & mask) != (first & mask)) {
          varied = 1;
          break;
        }
    }
  } else {
    for (int y = 0; y < img->height && !varied; ++y)
      for (int x = 0; x < img->width; ++x)
        if (XGetPixel(img, x, y) != first) {
          varied = 1;
          break;
        }
  }
  XDestroyImage(img);
  return varied;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: vm_first_paint CLASS ROLE|- SECONDS\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "vm_first_paint: no display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  const double end = now_ms() + atof(argv[3]) * 1e3;
  const struct timespec pause = {0, 5 * 1000 * 1000};
  Window w = 0;
  while (now_ms() < end) {
    if (!w) w = find(dpy, DefaultRootWindow(dpy), argv[1], argv[2]);
    if (w && painted(dpy, w)) {
      printf("%.0f\n", now_ms());
      return 0;
    }
    nanosleep(&pause, NULL);
  }
  return 1;
}
