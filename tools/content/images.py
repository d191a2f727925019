"""Small PNG pictures drawn with Pillow: sprites of the trail, the screens'
buttons, cards and icons, the skins' pictures.

Shapes are drawn SS times larger and brought down by averaging, so that their
edges come out smooth (64 samples a pixel). Most UI sprites are white with a
soft shading, so one picture serves every colour a template tints it with.
Coordinates are pixels of the final picture, from its top left corner."""

import io
import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

SS = 8
BOX = Image.Resampling.BOX


def png(image):
    """The picture as PNG bytes that come out the same for the same picture:
    a fixed compression level, and no time, text or other optional chunk."""
    out = io.BytesIO()
    image.save(out, format="PNG", compress_level=9, optimize=False)
    return out.getvalue()


def jpeg(image, quality):
    """The picture as a baseline JPEG (4:2:0, the standard tables), with no
    EXIF or other extra segment."""
    out = io.BytesIO()
    image.convert("RGB").save(out, format="JPEG", quality=quality, subsampling="4:2:0", optimize=False,
                              progressive=False)
    return out.getvalue()


def png_rows(width, height, row):
    """row: function y -> bytes of width RGBA pixels, y from the top."""
    return png(Image.frombytes("RGBA", (width, height), b"".join(bytes(row(y)) for y in range(height))))


def png_bytes(width, height, pixels):
    """pixels: function (x, y) -> (r, g, b, a) in 0..255, y from the top. For
    small patterns that are plainest written pixel by pixel (road markings)."""
    data = bytearray()
    for y in range(height):
        for x in range(width):
            data.extend(0 if c < 0 else (255 if c >= 255 else int(c)) for c in pixels(x, y))
    return png(Image.frombytes("RGBA", (width, height), bytes(data)))


def smooth(image, width, height):
    """An RGBA picture drawn SS times larger, brought down to its size with
    colour weighted by coverage, so that see-through edges keep no fringe."""
    return image.convert("RGBa").resize((width, height), BOX).convert("RGBA")


class Sketch:
    """A shape in white on clear. Every call adds to it, or with cut=True
    takes away from it; shape() and within() combine two sketches."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.img = Image.new("L", (width * SS, height * SS), 0)
        self.draw = ImageDraw.Draw(self.img)

    @staticmethod
    def _bbox(cx, cy, rx, ry):
        return [(cx - rx) * SS, (cy - ry) * SS, (cx + rx) * SS, (cy + ry) * SS]

    def circle(self, cx, cy, r, cut=False):
        if r > 0:
            self.draw.ellipse(self._bbox(cx, cy, r, r), fill=0 if cut else 255)
        return self

    def ring(self, cx, cy, r, width, cut=False):
        """A band `width` wide centred on the circle of radius r."""
        outer = r + width / 2
        self.draw.ellipse(self._bbox(cx, cy, outer, outer), outline=0 if cut else 255,
                          width=max(1, round(width * SS)))
        return self

    def box(self, cx, cy, hw, hh, radius=0.0, cut=False):
        """A rectangle of half sizes hw, hh with corners of that radius."""
        radius = max(0.0, min(radius, hw, hh))
        self.draw.rounded_rectangle(self._bbox(cx, cy, hw, hh), radius=radius * SS, fill=0 if cut else 255)
        return self

    def segment(self, ax, ay, bx, by, width, cut=False):
        """A stroke with round ends."""
        fill = 0 if cut else 255
        self.draw.line([(ax * SS, ay * SS), (bx * SS, by * SS)], fill=fill, width=max(1, round(width * SS)))
        self.circle(ax, ay, width / 2, cut)
        self.circle(bx, by, width / 2, cut)
        return self

    def polygon(self, pts, grow=0.0, cut=False):
        """A polygon, its edges pushed out by `grow` with rounded corners."""
        self.draw.polygon([(x * SS, y * SS) for x, y in pts], fill=0 if cut else 255)
        if grow > 0:
            for i, (ax, ay) in enumerate(pts):
                bx, by = pts[(i + 1) % len(pts)]
                self.segment(ax, ay, bx, by, 2 * grow, cut)
        return self

    def pie(self, cx, cy, r, start, end, cut=False):
        """A slice of the disc between two angles in degrees, clockwise from
        the right (as the screen's y points down)."""
        self.draw.pieslice(self._bbox(cx, cy, r, r), start, end, fill=0 if cut else 255)
        return self

    def shape(self, other, cut=False):
        self.img = (ImageChops.subtract if cut else ImageChops.lighter)(self.img, other.img)
        self.draw = ImageDraw.Draw(self.img)
        return self

    def within(self, other):
        """Keeps only what lies inside `other` too."""
        self.img = ImageChops.darker(self.img, other.img)
        self.draw = ImageDraw.Draw(self.img)
        return self

    def mask(self):
        return self.img.resize((self.w, self.h), BOX)

    def picture(self, shade=None):
        """The shape in white, or over `shade` (an RGB picture of its size)."""
        base = shade if shade is not None else Image.new("RGB", (self.w, self.h), (255, 255, 255))
        out = base.convert("RGBA")
        out.putalpha(self.mask())
        return out

    def png(self, shade=None):
        return png(self.picture(shade))


def radial(width, height, cx, cy, radius, profile, scale=SS):
    """An L picture of 255 * profile(d), d the distance from (cx, cy) in radii
    (profile(1) and beyond is the value outside). Drawn as rings a quarter of
    a pixel apart at `scale` times the size, then brought down."""
    steps = max(8, int(radius * 4))
    img = Image.new("L", (width * scale, height * scale), int(round(255 * profile(1.0))))
    draw = ImageDraw.Draw(img)
    for k in range(steps, 0, -1):
        r = radius * k / steps
        value = max(0, min(255, int(round(255 * profile((k - 0.5) / steps)))))
        draw.ellipse([(cx - r) * scale, (cy - r) * scale, (cx + r) * scale, (cy + r) * scale], fill=value)
    return img.resize((width, height), BOX) if scale != 1 else img


def white(alpha):
    """A white picture with this L picture as its alpha."""
    out = Image.new("RGBA", alpha.size, (255, 255, 255, 255))
    out.putalpha(alpha)
    return out


# --- the trail's sprites --------------------------------------------------------

def soft_dot(size=64):
    c = size / 2
    return png(white(radial(size, size, c, c, c, lambda d: max(0.0, 1.0 - d) ** 1.5)))


def _polar(cx, cy, radius_at, n=720):
    """A closed outline around (cx, cy): radius_at(angle) for angles
    counter-clockwise from the right, as seen on screen."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        r = radius_at(a)
        pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return pts


def star(size=64, points=5):
    c = size / 2
    edge = _polar(c, c, lambda a: c * (0.55 + 0.4 * abs(math.cos(points * a / 2))))
    return Sketch(size, size).polygon(edge).png()


def heart(size=64):
    """The curve (u² + v² - 1)³ = u² v³, traced along rays from its middle."""
    def inside(u, v):
        return (u * u + v * v - 1) ** 3 - u * u * v * v * v <= 0

    def reach(a):
        lo, hi = 0.0, 2.0
        for _ in range(40):
            mid = (lo + hi) / 2
            if inside(mid * math.cos(a), mid * math.sin(a)):
                lo = mid
            else:
                hi = mid
        return lo

    unit = size / 2.4
    pts = []
    for i in range(720):
        a = 2 * math.pi * i / 720
        r = reach(a)
        u, v = r * math.cos(a), r * math.sin(a)
        pts.append((size / 2 + u * unit, size / 2 - (v - 0.25) * unit))
    return Sketch(size, size).polygon(pts).png()


def ring(size=128, inner=0.72):
    c = size / 2
    return Sketch(size, size).ring(c, c, c * (1 + inner) / 2, c * (1 - inner)).png()


# --- the screens' pictures ------------------------------------------------------

def _rounded(width, height, radius, shade):
    """A rounded rectangle, shade(y) -> grey level of the row."""
    column = Image.new("L", (1, height))
    column.putdata([shade(y) for y in range(height)])
    grey = column.resize((width, height), Image.Resampling.NEAREST)
    s = Sketch(width, height).box(width / 2, height / 2, width / 2, height / 2, radius)
    return s.png(Image.merge("RGB", (grey, grey, grey)))


def rounded(width, height, radius, lip=0.12, gloss=True):
    """A rounded rectangle: light at the top, a darker lip along the bottom
    so that a tinted button looks pressable."""
    lip_y = height * (1 - lip)

    def shade(y):
        v = 255 - 26 * y / max(1, height - 1)
        if lip and y >= lip_y:
            v = 196
        if gloss and y < height * 0.42:
            v = min(255, v + 8)
        return int(v)

    return _rounded(width, height, radius, shade)


def flat_rounded(width, height, radius):
    return _rounded(width, height, radius, lambda y: 255)


def rounded_outline(width, height, radius, line):
    """The frame of a rounded rectangle, `line` pixels wide."""
    hw, hh = width / 2, height / 2
    s = Sketch(width, height).box(hw, hh, hw, hh, radius)
    return s.box(hw, hh, hw - line, hh - line, radius - line, cut=True).png()


def disc(size=96):
    c = size / 2
    return Sketch(size, size).circle(c, c, c - 1).png()


def ring_outline(size=96, width=8):
    c = size / 2
    return Sketch(size, size).ring(c, c, c - width / 2 - 1, width).png()


def coin(size=64):
    """A gold coin: a dark band inside its rim, a light from the top left and
    a star stamped in the middle."""
    c = size / 2
    r = c - 1
    big = size * SS
    face = Image.new("RGB", (big, big), (245, 159, 0))
    draw = ImageDraw.Draw(face)
    for rr, rgb in ((0.8, (230, 119, 0)), (0.74, (255, 212, 59))):
        draw.ellipse(Sketch._bbox(c, c, r * rr, r * rr), fill=rgb)
    light = radial(size, size, c * 0.7 + 0.5, c * 0.6 + 0.5, r * 0.9, lambda d: 60 / 255 * max(0.0, 1 - d), 1)
    light = light.resize((big, big), Image.Resampling.BILINEAR)
    face = ImageChops.add(face, Image.merge("RGB", (light, light, light)))
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = r * (0.42 if i % 2 == 0 else 0.18)
        pts.append((c + rr * math.cos(a), c - rr * math.sin(a)))
    ImageDraw.Draw(face).polygon([(x * SS, y * SS) for x, y in pts], fill=(250, 176, 5))
    out = face.convert("RGBA")
    out.putalpha(Sketch(size, size).circle(c, c, r).img)
    return png(smooth(out, size, size))


def sunburst(size=192, rays=12):
    """Soft rays around a glow, in white: the light behind a prize."""
    c = size / 2
    fan = Sketch(size, size)
    period = 360 / rays
    for i in range(rays):
        fan.pie(c, c, c, i * period - period * 0.24, i * period + period * 0.24)
    fan_alpha = fan.mask().filter(ImageFilter.GaussianBlur(1.2))
    fade = radial(size, size, c, c, c, lambda d: 0.55 * max(0.0, 1 - d))
    glow = radial(size, size, c, c, c, lambda d: 0.45 * max(0.0, 1 - d) ** 1.4)
    return png(white(ImageChops.add(ImageChops.multiply(fan_alpha, fade), glow)))


def icon_gear(size=96):
    s = size
    c = s / 2
    g = Sketch(s, s).circle(c, c, s * 0.30)
    for i in range(8):
        t = i * math.pi / 4
        ox, oy = math.cos(t), math.sin(t)
        # A tooth: a short box pointing outwards, its corners rounded by 2.
        corners = []
        for lx, ly in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            x = s * 0.36 + lx * (s * 0.09 - 2)
            y = ly * (s * 0.08 - 2)
            corners.append((c + x * ox - y * oy, c + x * oy + y * ox))
        g.polygon(corners, grow=2)
    return g.circle(c, c, s * 0.13, cut=True).png()


def icon_play(size=96):
    s = size
    return Sketch(s, s).polygon([(s * 0.32, s * 0.2), (s * 0.8, s * 0.5), (s * 0.32, s * 0.8)], grow=3).png()


def icon_close(size=96):
    s = size
    w = s * .15
    return Sketch(s, s).segment(s * .27, s * .27, s * .73, s * .73, w).segment(s * .73, s * .27, s * .27, s * .73,
                                                                              w).png()


def icon_back(size=96):
    s = size
    w = s * .14
    return Sketch(s, s).segment(s * .62, s * .22, s * .34, s * .5, w).segment(s * .34, s * .5, s * .62, s * .78,
                                                                             w).png()


def icon_sound(size=96, on=True):
    s = size
    g = Sketch(s, s).box(s * 0.26, s * 0.5, s * 0.09, s * 0.13, 3)
    g.polygon([(s * 0.26, s * 0.38), (s * 0.5, s * 0.2), (s * 0.5, s * 0.8), (s * 0.26, s * 0.62)])
    if on:
        for rr in (0.16, 0.29):
            # The waves: arcs to the right of the speaker, as tall as they reach.
            arc = Sketch(s, s).ring(s * 0.5, s * 0.5, s * rr, s * 0.07)
            reach = s * 0.2 + rr * s * 0.6
            arc.within(Sketch(s, s).box(s * 0.78, s * 0.5, s * 0.22, reach))
            g.shape(arc)
    else:
        g.segment(s * .6, s * .36, s * .84, s * .64, s * .08).segment(s * .84, s * .36, s * .6, s * .64, s * .08)
    return g.png()


def icon_vibrate(size=96):
    s = size
    t = s * .035
    g = Sketch(s, s).box(s * .5, s * .5, s * .17 + t, s * .3 + t, 6 + t)
    g.box(s * .5, s * .5, s * .17 - t, s * .3 - t, 6 - t, cut=True)
    for side in (-1, 1):
        xs = s * .5 + side * s * .3
        xo = xs + side * s * .06
        g.segment(xs, s * .3, xo, s * .42, s * .05).segment(xo, s * .42, xs, s * .58, s * .05)
        g.segment(xs, s * .58, xo, s * .7, s * .05)
    return g.png()


def icon_restart(size=96):
    s = size
    c = s / 2
    g = Sketch(s, s).ring(c, c, s * 0.28, s * 0.13)
    # Open at the top right, where the arrow head sits.
    g.pie(c, c, s, -math.degrees(1.35), -math.degrees(0.35), cut=True)
    return g.polygon([(s * .62, s * .12), (s * .86, s * .3), (s * .58, s * .42)]).png()


def icon_skip(size=96):
    s = size
    g = Sketch(s, s).polygon([(s * .14, s * .24), (s * .46, s * .5), (s * .14, s * .76)], grow=2)
    g.polygon([(s * .44, s * .24), (s * .76, s * .5), (s * .44, s * .76)], grow=2)
    return g.box(s * .82, s * .5, s * .05, s * .26, 2).png()


def icon_video(size=96):
    s = size
    g = Sketch(s, s).box(s * .42, s * .5, s * .3, s * .22, 10)
    g.polygon([(s * .72, s * .5), (s * .92, s * .32), (s * .92, s * .68)], grow=2)
    return g.polygon([(s * .34, s * .38), (s * .54, s * .5), (s * .34, s * .62)], cut=True).png()


def icon_lock(size=96):
    """A padlock: a rounded body under a shackle, with a keyhole cut out."""
    s = size
    g = Sketch(s, s).box(s * 0.5, s * 0.64, s * 0.3, s * 0.23, s * 0.07)
    g.circle(s * 0.5, s * 0.6, s * 0.065, cut=True).box(s * 0.5, s * 0.7, s * 0.03, s * 0.08, cut=True)
    shackle = Sketch(s, s).ring(s * 0.5, s * 0.4, s * 0.17, s * 0.11)
    shackle.within(Sketch(s, s).box(s * 0.5, s * 0.21, s * 0.5, s * 0.21))
    return g.shape(shackle).png()


def icon_shirt(size=96):
    s = size
    pts = [(.36, .16), (.44, .22), (.56, .22), (.64, .16), (.9, .3), (.8, .5), (.7, .45), (.7, .86),
           (.3, .86), (.3, .45), (.2, .5), (.1, .3)]
    return Sketch(s, s).polygon([(x * s, y * s) for x, y in pts], grow=2).png()


def icon_home(size=96):
    s = size
    g = Sketch(s, s).polygon([(.5 * s, .14 * s), (.88 * s, .48 * s), (.12 * s, .48 * s)], grow=3)
    g.box(s * .5, s * .64, s * .27, s * .22, 4)
    return g.box(s * .5, s * .74, s * .08, s * .13, 3, cut=True).png()


def icon_arrows(width=192, height=96):
    """The steering hint: a double arrow."""
    w, h = width, height
    pts = [(.02, .5), (.22, .14), (.22, .36), (.78, .36), (.78, .14), (.98, .5), (.78, .86), (.78, .64),
           (.22, .64), (.22, .86)]
    return Sketch(w, h).polygon([(x * w, y * h) for x, y in pts], grow=2).png()


def icon_hand(size=96):
    """A fingertip touching the screen: a dot in a ring."""
    c = size / 2
    return Sketch(size, size).circle(c, c, size * .16).ring(c, c, size * .36, size * .1).png()


def skin_picture(base_hex, knobs, group, size=96):
    """A skin seen from above: the dark opening, its rim in the skin colour,
    knobs around it and, for special skins, white gems between them."""
    c = size / 2
    base = tuple(int(base_hex[i:i + 2], 16) for i in (0, 2, 4))
    light = tuple(int(v + (255 - v) * 0.45) for v in base)
    rim_in, rim_out = size * 0.27, size * 0.36
    knob_d, gem_d = size * 0.4, size * 0.43
    knob_r = size * (0.055 if group != 2 else 0.06)
    gem_r = size * 0.045
    step = 2 * math.pi / knobs
    big = size * SS
    out = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(out)

    def disc_at(x, y, r, rgb):
        draw.ellipse(Sketch._bbox(x, y, r, r), fill=rgb + (255,))

    def around(i, offset, d):
        """The point at distance d of the knob (offset 0.5) or gem (0) i,
        counted clockwise from the top."""
        a = (i + offset) * step
        return c + d * math.sin(a), c - d * math.cos(a)

    disc_at(c, c, rim_out, base)
    draw.ellipse(Sketch._bbox(c, c, rim_out - 0.8, rim_out - 0.8), outline=light + (255,), width=round(2.4 * SS))
    # The pit: darkest in the middle, lighter towards the rim.
    steps = int(rim_in * 4)
    for k in range(steps, 0, -1):
        p = (k - 0.5) / steps
        disc_at(c, c, rim_in * k / steps, (int(20 + 40 * p), int(22 + 40 * p), int(38 + 50 * p)))
    for i in range(knobs):
        kx, ky = around(i, 0.5, knob_d)
        disc_at(kx, ky, knob_r, light if i % 2 else base)
        disc_at(kx - knob_r * 0.3, ky - knob_r * 0.3, knob_r * 0.35, (255, 255, 255))
        if group == 2:
            gx, gy = around(i, 0.0, gem_d)
            draw.polygon([((gx + dx) * SS, (gy + dy) * SS)
                          for dx, dy in ((0, -gem_r), (gem_r, 0), (0, gem_r), (-gem_r, 0))], fill=(255, 255, 255, 255))
    return png(smooth(out, size, size))
