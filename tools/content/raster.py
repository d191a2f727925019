"""A small RGB canvas filled span by span: fast enough in Python for the
promotion catalogue's screenshots and video frames, which are flat shapes.

Coordinates are pixels from the top left, as floats; a shape covers the
pixels whose centres fall inside it."""

import math


class Canvas:
    def __init__(self, width, height, color=(0, 0, 0)):
        self.w = width
        self.h = height
        self.px = bytearray(bytes(color) * (width * height))

    def span(self, y, x0, x1, rgb):
        """Pixels x0 <= x < x1 of row y."""
        if y < 0 or y >= self.h:
            return
        x0 = max(0, x0)
        x1 = min(self.w, x1)
        if x1 <= x0:
            return
        at = (y * self.w + x0) * 3
        self.px[at:at + (x1 - x0) * 3] = bytes(rgb) * (x1 - x0)

    def _rows(self, top, bottom):
        return range(max(0, int(math.ceil(top - 0.5))), min(self.h, int(math.floor(bottom - 0.5)) + 1))

    def _cover(self, y, left, right, rgb):
        self.span(y, int(math.ceil(left - 0.5)), int(math.floor(right - 0.5)) + 1, rgb)

    def rect(self, x0, y0, x1, y1, rgb):
        for y in self._rows(y0, y1):
            self._cover(y, x0, x1, rgb)

    def fill(self, rgb):
        self.px[:] = bytes(rgb) * (self.w * self.h)

    def vgradient(self, top, bottom, y0=0, y1=None):
        y1 = self.h if y1 is None else y1
        for y in range(max(0, y0), min(self.h, y1)):
            t = (y - y0) / max(1, y1 - y0 - 1)
            self.span(y, 0, self.w, tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))

    def circle(self, cx, cy, r, rgb):
        for y in self._rows(cy - r, cy + r):
            dy = y + 0.5 - cy
            if dy * dy > r * r:
                continue
            half = math.sqrt(r * r - dy * dy)
            self._cover(y, cx - half, cx + half, rgb)

    def ellipse(self, cx, cy, rx, ry, rgb):
        for y in self._rows(cy - ry, cy + ry):
            dy = (y + 0.5 - cy) / ry
            if dy * dy > 1:
                continue
            half = rx * math.sqrt(1 - dy * dy)
            self._cover(y, cx - half, cx + half, rgb)

    def rrect(self, x0, y0, x1, y1, r, rgb):
        """A rectangle with rounded corners of radius r."""
        r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)
        for y in self._rows(y0, y1):
            yc = y + 0.5
            inset = 0.0
            if yc < y0 + r:
                d = y0 + r - yc
                inset = r - math.sqrt(max(0.0, r * r - d * d))
            elif yc > y1 - r:
                d = yc - (y1 - r)
                inset = r - math.sqrt(max(0.0, r * r - d * d))
            self._cover(y, x0 + inset, x1 - inset, rgb)

    def poly(self, pts, rgb):
        """A polygon, filled by the even-odd rule."""
        top = min(p[1] for p in pts)
        bottom = max(p[1] for p in pts)
        n = len(pts)
        for y in self._rows(top, bottom):
            yc = y + 0.5
            xs = []
            for i in range(n):
                ax, ay = pts[i]
                bx, by = pts[(i + 1) % n]
                if (ay > yc) != (by > yc):
                    xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                self._cover(y, xs[i], xs[i + 1], rgb)

    def rgb_bytes(self):
        return bytes(self.px)

    def rgba_rows(self, alpha=None):
        """Rows of RGBA for a PNG; alpha(x, y) -> 0..255, opaque when None."""
        out = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                at = (y * self.w + x) * 3
                row.extend(self.px[at:at + 3])
                row.append(255 if alpha is None else alpha(x, y))
            out.append(bytes(row))
        return out

    def half(self):
        """The canvas at half size, each pixel the mean of four: smooth edges
        for pictures drawn at twice their size."""
        out = Canvas(self.w // 2, self.h // 2)
        w = self.w
        src = self.px
        dst = out.px
        for y in range(out.h):
            r0 = (2 * y) * w * 3
            r1 = (2 * y + 1) * w * 3
            for x in range(out.w):
                a = r0 + 6 * x
                b = r1 + 6 * x
                o = (y * out.w + x) * 3
                dst[o] = (src[a] + src[a + 3] + src[b] + src[b + 3] + 2) >> 2
                dst[o + 1] = (src[a + 1] + src[a + 4] + src[b + 1] + src[b + 4] + 2) >> 2
                dst[o + 2] = (src[a + 2] + src[a + 5] + src[b + 2] + src[b + 5] + 2) >> 2
        return out


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))
