/* Waits until an application and the window manager have handled every request the application made of
 * the display before now, so that a window it had asked to show by then is mapped when this returns.
 * Usage: settle WID [SECONDS]   (WID: a top-level window of the application, mapped or not)
 *   1. A _NET_WM_PING to WID: the application answers on its own connection, after the requests it had
 *      made before it read the ping, so once the answer is here the server has carried those out (a
 *      map of a managed window has become a MapRequest to the window manager).
 *   2. A _NET_REQUEST_FRAME_EXTENTS for a window of our own: the window manager answers by setting
 *      _NET_FRAME_EXTENTS on it once it has handled what came to it before, that MapRequest among them.
 * Exits 0 once both answers are here, 1 when one did not come within SECONDS (60 by default). */
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef int (*Match)(const XEvent*, const long* want);

/* Reads events until one matches or the end time passes; 1 when one matched. */
static int wait_for_event(Display* dpy, Match match, const long* want, time_t end) {
  for (;;) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (match(&ev, want)) return 1;
    }
    const time_t now = time(NULL);
    if (now >= end) return 0;
    struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
    poll(&p, 1, (int)(end - now) * 1000);
  }
}

/* want: the WM_PROTOCOLS atom, the _NET_WM_PING atom, our stamp, the pinged window. */
static int is_pong(const XEvent* ev, const long* want) {
  return ev->type == ClientMessage && (long)ev->xclient.message_type == want[0] &&
         ev->xclient.data.l[0] == want[1] && ev->xclient.data.l[1] == want[2] &&
         ev->xclient.data.l[2] == want[3];
}

/* want: our window, the _NET_FRAME_EXTENTS atom. */
static int is_extents(const XEvent* ev, const long* want) {
  return ev->type == PropertyNotify && (long)ev->xproperty.window == want[0] &&
         (long)ev->xproperty.atom == want[1] && ev->xproperty.state == PropertyNewValue;
}

/* A 32-bit client message about window `about`, sent to window `to` with event mask `mask`. */
static void send_message(Display* dpy, Window to, long mask, Window about, Atom type, long l0, long l1,
                         long l2) {
  XEvent ev = {0};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = about;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = l0;
  ev.xclient.data.l[1] = l1;
  ev.xclient.data.l[2] = l2;
  XSendEvent(dpy, to, False, mask, &ev);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: settle WID [SECONDS]\n");
    return 2;
  }
  const Window target = (Window)strtoul(argv[1], NULL, 0);
  const time_t end = time(NULL) + (argc > 2 ? atoi(argv[2]) : 60);
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) return 1;
  const Window root = DefaultRootWindow(dpy);
  const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(dpy, "_NET_WM_PING", False);
  const Atom request = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
  const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);

  /* The answer to a ping goes to the root window. */
  XSelectInput(dpy, root, SubstructureNotifyMask);
  const long stamp = (long)getpid();
  send_message(dpy, target, NoEventMask, target, protocols, (long)ping, stamp, (long)target);
  const long pong[] = {(long)protocols, (long)ping, stamp, (long)target};
  if (!wait_for_event(dpy, is_pong, pong, end)) {
    fprintf(stderr, "settle: window 0x%lx did not answer a ping\n", target);
    return 1;
  }

  const Window own = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(dpy, own, PropertyChangeMask);
  send_message(dpy, root, SubstructureRedirectMask | SubstructureNotifyMask, own, request, 0, 0, 0);
  const long answer[] = {(long)own, (long)extents};
  if (!wait_for_event(dpy, is_extents, answer, end)) {
    fprintf(stderr, "settle: the window manager did not answer a frame extents request\n");
    return 1;
  }
  XCloseDisplay(dpy);
  return 0;
}
