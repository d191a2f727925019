"""A canvas of flat shapes over Pillow's ImageDraw, for the promotion
catalogue's screenshots, icons and video frames: drawn at SCALE times the size
and brought down by averaging, so that every edge comes out smooth.

Coordinates are pixels of the final picture from its top left, as floats."""

from PIL import Image, ImageDraw

SCALE = 3


class Canvas:
    def __init__(self, width, height, color=(0, 0, 0)):
        self.w = width
        self.h = height
        self._img = Image.new("RGB", (width * SCALE, height * SCALE), tuple(color))
        self._draw = ImageDraw.Draw(self._img)

    @staticmethod
    def _box(x0, y0, x1, y1):
        return [x0 * SCALE, y0 * SCALE, x1 * SCALE - 1, y1 * SCALE - 1]

    def fill(self, rgb):
        self._draw.rectangle([0, 0, self._img.width, self._img.height], fill=tuple(rgb))

    def rect(self, x0, y0, x1, y1, rgb):
        if x1 > x0 and y1 > y0:
            self._draw.rectangle(self._box(x0, y0, x1, y1), fill=tuple(rgb))

    def circle(self, cx, cy, r, rgb):
        self.ellipse(cx, cy, r, r, rgb)

    def ellipse(self, cx, cy, rx, ry, rgb):
        if rx > 0 and ry > 0:
            self._draw.ellipse(self._box(cx - rx, cy - ry, cx + rx, cy + ry), fill=tuple(rgb))

    def rrect(self, x0, y0, x1, y1, r, rgb):
        """A rectangle with rounded corners of radius r."""
        if x1 > x0 and y1 > y0:
            r = max(0.0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
            self._draw.rounded_rectangle(self._box(x0, y0, x1, y1), radius=r * SCALE, fill=tuple(rgb))

    def poly(self, pts, rgb):
        self._draw.polygon([(x * SCALE, y * SCALE) for x, y in pts], fill=tuple(rgb))

    def image(self):
        """The picture at its size."""
        return self._img.resize((self.w, self.h), Image.Resampling.BOX)


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))
