/* Counts the pictures a window delivers to the X server: one per change of its damage region from
 * empty to non-empty, the region being cleared after each report, and the area they repaint (the
 * pixels of each cleared region, averaged per picture).
 *   vm_damage_count WINDOW-ID SECONDS   ->   "frames N fps F px/frame P"
 */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now_s(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: vm_damage_count WINDOW-ID SECONDS\n");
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
  XSync(dpy, False);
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
        for (int i = 0; i < n; i++) area += (double)r[i].width * r[i].height;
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
