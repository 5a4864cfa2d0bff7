/* Prints the input and bounding shape rectangles of an X11 window:
 *   vm_xshape WINDOW-ID   ->   "input N" and "bounding N" lines (N rectangles; 0 = empty shape)
 */
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: vm_xshape WINDOW-ID\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "vm_xshape: no display\n");
    return 1;
  }
  int ev, er;
  if (!XShapeQueryExtension(dpy, &ev, &er)) {
    fprintf(stderr, "vm_xshape: no shape extension\n");
    return 1;
  }
  Window w = (Window)strtoul(argv[1], NULL, 0);
  int kinds[2] = {ShapeInput, ShapeBounding};
  const char* names[2] = {"input", "bounding"};
  for (int i = 0; i < 2; ++i) {
    int count = 0, ordering = 0;
    XRectangle* r = XShapeGetRectangles(dpy, w, kinds[i], &count, &ordering);
    printf("%s %d\n", names[i], count);
    if (r) XFree(r);
  }
  XCloseDisplay(dpy);
  return 0;
}
