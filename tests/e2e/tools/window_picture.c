// Writes the picture of an X11 window as a binary PPM and prints the wall-clock times (seconds since the
// epoch, with nanoseconds) just before and just after the server handed the picture over, so that a
// test knows the moment it shows.
//   window_picture WINDOW-ID OUT.ppm
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

// The position of a colour mask's lowest bit and the mask's value range, to scale a channel to 0-255.
static unsigned channel(unsigned long pixel, unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    shift++;
  }
  return mask ? (unsigned)(((pixel >> shift) & mask) * 255 / mask) : 0;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: window_picture WINDOW-ID OUT.ppm\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) return 1;
  Window win = (Window)strtoul(argv[1], NULL, 0);
  XWindowAttributes at;
  if (!XGetWindowAttributes(dpy, win, &at)) return 1;
  struct timespec t0, t1;
  clock_gettime(CLOCK_REALTIME, &t0);
  XImage* img = XGetImage(dpy, win, 0, 0, at.width, at.height, AllPlanes, ZPixmap);
  clock_gettime(CLOCK_REALTIME, &t1);
  if (!img) return 1;
  printf("%lld.%09ld %lld.%09ld\n", (long long)t0.tv_sec, t0.tv_nsec, (long long)t1.tv_sec, t1.tv_nsec);
  FILE* out = fopen(argv[2], "wb");
  if (!out) return 1;
  fprintf(out, "P6\n%d %d\n255\n", at.width, at.height);
  unsigned char* row = malloc((size_t)at.width * 3);
  if (!row) return 1;
  for (int y = 0; y < at.height; y++) {
    for (int x = 0; x < at.width; x++) {
      unsigned long p = XGetPixel(img, x, y);
      row[3 * x] = (unsigned char)channel(p, img->red_mask);
      row[3 * x + 1] = (unsigned char)channel(p, img->green_mask);
      row[3 * x + 2] = (unsigned char)channel(p, img->blue_mask);
    }
    fwrite(row, 3, (size_t)at.width, out);
  }
  free(row);
  fclose(out);
  XDestroyImage(img);
  XCloseDisplay(dpy);
  return 0;
}
