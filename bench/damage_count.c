/* Counts the pictures a window delivers to the X server: one per change of its damage region from
 * empty to non-empty, the region being cleared after each report, and the area they repaint (the
 * pixels of each cleared region, averaged per picture).
 *   vm_damage_count WINDOW-ID SECONDS [--rects]   ->   "frames N fps F px/frame P"
 * --rects also prints each picture's rectangles, one picture a line ("T.TTT WxH+X+Y ..." with T the
 * seconds since the start), to see what a page repaints.
 */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_s(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  const int rects = argc == 4 && strcmp(argv[3], "--rects") == 0;
  if (argc != 3 && !rects) {
    fprintf(stderr, "usage: vm_damage_count WINDOW-ID SECONDS [--rects]\n");
    return 2;
  }
  Window win = (Window)strtoul(argv[1], NULL, 0);
  double secs = atof(argv[2]);
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "vm_damage_count: no display\n");
    return 1;
  }
  int ev_base = 0, err_base = 0;
  if (!XDamageQueryExtension(dpy, &ev_base, &err_base)) {
    fprintf(stderr, "vm_damage_count: no damage extension\n");
    return 1;
  }
  int fx_ev = 0, fx_err = 0;
  if (!XFixesQueryExtension(dpy, &fx_ev, &fx_err)) {
    fprintf(stderr, "vm_damage_count: no xfixes extension\n");
    return 1;
  }
  Damage damage = XDamageCreate(dpy, win, XDamageReportNonEmpty);
  // The server reports a new damage object's whole window as damaged at once: that is no picture of
  // the window's, so it is cleared and its report dropped before counting starts.
  XSync(dpy, False);
  XDamageSubtract(dpy, damage, None, None);
  XSync(dpy, False);
  while (XPending(dpy)) {
    XEvent ev;
    XNextEvent(dpy, &ev);
  }
  XserverRegion parts = XFixesCreateRegion(dpy, NULL, 0);
  long frames = 0;
  double area = 0;
  const double start = now_s(), end = start + secs;
  struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
  for (;;) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == ev_base + XDamageNotify) {
        frames++;
        XDamageSubtract(dpy, damage, None, parts);
        int n = 0;
        XRectangle* r = XFixesFetchRegion(dpy, parts, &n);
        if (rects) printf("%.3f", now_s() - start);
        for (int i = 0; i < n; i++) {
          area += (double)r[i].width * r[i].height;
          if (rects) printf(" %dx%d+%d+%d", r[i].width, r[i].height, r[i].x, r[i].y);
        }
        if (rects) printf("\n");
        if (r) XFree(r);
      }
    }
    double left = end - now_s();
    if (left <= 0) break;
    poll(&pfd, 1, (int)(left * 1000) + 1);
  }
  printf("frames %ld fps %.1f px/frame %.0f\n", frames, (double)frames / (now_s() - start),
         frames ? area / (double)frames : 0.0);
  XFixesDestroyRegion(dpy, parts);
  XDamageDestroy(dpy, damage);
  XCloseDisplay(dpy);
  return 0;
}
