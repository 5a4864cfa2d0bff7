/* Holds one key combination the way another program would: a passive grab on the root window.
 * Usage: grab_key KEYSYM MODMASK  (e.g. grab_key m 12 for Control+Alt+M). Prints "grabbed" and
 * waits until killed. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) return 1;
  KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(argv[1]));
  if (!code) return 1;
  XGrabKey(dpy, code, (unsigned)strtoul(argv[2], NULL, 10), DefaultRootWindow(dpy), False, GrabModeAsync,
           GrabModeAsync);
  XSync(dpy, False);
  printf("grabbed\n");
  fflush(stdout);
  for (;;) pause();
}
