#!/usr/bin/env python3
"""Reads the analog dial in a screenshot (a binary PPM, as `convert shot.png ppm:-` writes it).

  dial_picture.py hands PPM CX CY K HOUR MINUTE SEC_FROM SEC_TO
      The share of points along each hand's angle (degrees, clockwise from twelve) that show the hand's
      colour, and along an angle away from every hand that show any hand: "hour=S minute=S second=S
      nothing=S". The second hand moves while the picture is taken: its best angle from SEC_FROM to
      SEC_TO counts.
  dial_picture.py date PPM CX CY K
      The date window's letters: the ink (pixels well above the dial's grey) in the box around (0, 50),
      split into glyphs at empty columns, each with the rows its ink spans; the grey of the brightest
      pixel (the mean of its channels) and the ink in all, the sum of every pixel's grey above the
      box's median grey (the dial's): "glyphs=N rows=R1,R2,... height=H bright=B ink=I", H the rows
      the whole text spans.
CX, CY: the dial's centre in pixels; K: pixels per dial unit (the dial spans 200 units).
"""
import math
import sys


def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            while data[pos:pos + 1] not in (b'\n', b''):
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b'P6' or int(fields[3]) != 255:
        sys.exit('dial_picture: not an 8-bit binary PPM')
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:]


class Picture:
    def __init__(self, path):
        self.w, self.h, self.px = read_ppm(path)

    def at(self, x, y):
        x, y = int(round(x)), int(round(y))
        if not (0 <= x < self.w and 0 <= y < self.h):
            return (0, 0, 0)
        i = 3 * (y * self.w + x)
        return tuple(self.px[i:i + 3])


def white(p):
    return min(p) > 200


def yellow(p):
    return p[0] > 200 and p[1] > 150 and p[2] < 90


def share(pic, cx, cy, k, deg, r0, r1, ok):
    a = math.radians(deg)
    pts = [(cx + math.sin(a) * r * k, cy - math.cos(a) * r * k) for r in range(r0, r1 + 1)]
    return sum(1 for x, y in pts if ok(pic.at(x, y))) / len(pts)


def hands(pic, cx, cy, k, hour, minute, s0, s1):
    steps = max(1, int(abs(s1 - s0) / 0.25))
    second = max(share(pic, cx, cy, k, s0 + (s1 - s0) * i / steps, 24, 76, yellow) for i in range(steps + 1))
    # Away from every hand: the angle farthest from the three.
    def gap(d):
        return min(abs((d - x + 180) % 360 - 180) for x in (hour, minute, s0, s1))
    away = max(range(0, 360, 5), key=gap)
    return {
        'hour': share(pic, cx, cy, k, hour, 16, 40, white),
        'minute': share(pic, cx, cy, k, minute, 20, 68, white),
        'second': second,
        'nothing': share(pic, cx, cy, k, away, 16, 68, lambda p: white(p) or yellow(p)),
    }


def date(pic, cx, cy, k):
    x0, x1 = int(cx - 30 * k), int(cx + 30 * k) + 1
    y0, y1 = int(cy + 44 * k), int(cy + 56 * k) + 1
    # The letters are #9a9aa2 on a dial of about #1b1b1f; a stem a pixel or less wide shows fainter.
    grey = [[sum(pic.at(x, y)) / 3 for x in range(x0, x1)] for y in range(y0, y1)]
    ink = [[g > 60 for g in row] for row in grey]
    cols = [any(row[i] for row in ink) for i in range(x1 - x0)]
    glyphs, i = [], 0
    while i < len(cols):
        if not cols[i]:
            i += 1
            continue
        j = i
        while j < len(cols) and cols[j]:
            j += 1
        rows = [r for r, row in enumerate(ink) if any(row[i:j])]
        glyphs.append(rows[-1] - rows[0] + 1)
        i = j
    all_rows = [r for r, row in enumerate(ink) if any(row)]
    height = all_rows[-1] - all_rows[0] + 1 if all_rows else 0
    bright = round(max(max(row) for row in grey))
    flat = sorted(g for row in grey for g in row)
    dial = flat[len(flat) // 2]
    ink = round(sum(g - dial for g in flat if g > dial))
    return {'glyphs': len(glyphs), 'rows': ','.join(map(str, glyphs)), 'height': height, 'bright': bright,
            'ink': ink}


def main(argv):
    what, path = argv[1], argv[2]
    nums = [float(v) for v in argv[3:]]
    pic = Picture(path)
    out = hands(pic, *nums) if what == 'hands' else date(pic, *nums)
    print(' '.join(f'{k}={v:.2f}' if isinstance(v, float) else f'{k}={v}' for k, v in out.items()))


if __name__ == '__main__':
    main(sys.argv)
