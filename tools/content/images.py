"""Small PNG pictures drawn in code: sprites of the trail, coins, skin icons."""

import math
import struct
import zlib


def png_rows(width, height, row):
    """row: function y -> bytes of width RGBA pixels, y from the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw.extend(row(y))
    return _png(width, height, raw)


def png_bytes(width, height, pixels):
    """pixels: function (x, y) -> (r, g, b, a) in 0..255, y from the top."""
    raw = bytearray()
    for y in range(height):
        row = []
        for x in range(width):
            row.extend(pixels(x, y))
        raw.append(0)
        # int() then clamped to 0..255, as conditionals: much faster than min/max calls.
        raw.extend([0 if c < 0 else (255 if c >= 255 else int(c)) for c in row])

    return _png(width, height, raw)


def _png(width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def soft_dot(size=64):
    c = (size - 1) / 2

    def px(x, y):
        d = math.hypot(x - c, y - c) / c
        a = max(0.0, 1.0 - d) ** 1.5 * 255
        return (255, 255, 255, a)

    return png_bytes(size, size, px)


def star(size=64, points=5):
    c = (size - 1) / 2

    def px(x, y):
        dx, dy = x - c, c - y
        ang = math.atan2(dy, dx)
        rad = math.hypot(dx, dy) / c
        edge = 0.55 + 0.4 * abs(math.cos(points * ang / 2))
        a = 255 if rad < edge * 0.95 else (0 if rad > edge else 255 * (edge - rad) / (edge * 0.05))
        return (255, 255, 255, a)

    return png_bytes(size, size, px)


def heart(size=64):
    def px(x, y):
        u = (x - size / 2) / (size / 2.4)
        v = (size / 2 - y) / (size / 2.4) + 0.25
        f = (u * u + v * v - 1) ** 3 - u * u * v * v * v
        return (255, 255, 255, 255 if f <= 0 else 0)

    return png_bytes(size, size, px)


def ring(size=128, inner=0.72):
    c = (size - 1) / 2

    def px(x, y):
        d = math.hypot(x - c, y - c) / c
        if d > 1 or d < inner:
            return (255, 255, 255, 0)
        edge = min(1 - d, d - inner) * c
        return (255, 255, 255, min(255, 255 * edge))

    return png_bytes(size, size, px)


# --- Pictures of the screens -------------------------------------------------
#
# Shapes are drawn from signed distances in pixels (negative inside) with one
# pixel of smoothing at the edge. Most UI sprites are white with a soft
# shading, so one picture serves every colour a template tints it with.

def _cover(d):
    return max(0.0, min(1.0, 0.5 - d))


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_box(x, y, cx, cy, hw, hh, r=0.0):
    qx = abs(x - cx) - (hw - r)
    qy = abs(y - cy) - (hh - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def sd_segment(x, y, ax, ay, bx, by, width):
    px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
    h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - vx * h, py - vy * h) - width / 2


def sd_polygon(x, y, pts):
    d = float("inf")
    inside = False
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        vx, vy = bx - ax, by - ay
        px, py = x - ax, y - ay
        h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        d = min(d, math.hypot(px - vx * h, py - vy * h))
        if (ay > y) != (by > y) and x < ax + (y - ay) * vx / vy:
            inside = not inside
    return -d if inside else d


def shape(width, height, sdf, shade=None):
    """A white shape (or shade(x, y) -> rgb) with smooth edges."""
    def px(x, y):
        a = _cover(sdf(x + 0.5, y + 0.5))
        if a <= 0:
            return (255, 255, 255, 0)
        r, g, b = shade(x, y) if shade else (255, 255, 255)
        return (r, g, b, a * 255)

    return png_bytes(width, height, px)


def _rounded_rows(width, height, radius, shade):
    """Rows of a rounded rectangle; shade(y) -> grey level of the row. Only
    the columns within the radius of a side need their own coverage."""
    hw, hh, r = width / 2, height / 2, radius
    edge = min(int(math.ceil(r)) + 1, (width + 1) // 2)

    def row(y):
        v = shade(y)
        qy = abs(y + 0.5 - hh) - (hh - r)
        left = []
        for x in range(edge):
            qx = abs(x + 0.5 - hw) - (hw - r)
            d = math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
            left.append(int(_cover(d) * 255))
        middle = int(_cover(max(qy, -r) - r if qy > 0 else min(qy, 0.0) - r) * 255)
        out = bytearray()
        for a in left:
            out += bytes((v, v, v, a))
        out += bytes((v, v, v, middle)) * (width - 2 * edge)
        for a in reversed(left):
            out += bytes((v, v, v, a))
        return out

    return png_rows(width, height, row)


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

    return _rounded_rows(width, height, radius, shade)


def flat_rounded(width, height, radius):
    return _rounded_rows(width, height, radius, lambda y: 255)


def rounded_outline(width, height, radius, line):
    """The frame of a rounded rectangle, `line` pixels wide."""
    hw, hh = width / 2, height / 2
    return shape(width, height, lambda x, y: abs(sd_box(x, y, hw, hh, hw - line / 2, hh - line / 2,
                                                        radius - line / 2)) - line / 2)


def disc(size=96):
    c = size / 2
    return shape(size, size, lambda x, y: sd_circle(x, y, c, c, c - 1))


def ring_outline(size=96, width=8):
    c = size / 2
    return shape(size, size, lambda x, y: abs(sd_circle(x, y, c, c, c - width / 2 - 1)) - width / 2)


def coin(size=64):
    c = size / 2
    r = c - 1

    def shade(x, y):
        d = math.hypot(x + 0.5 - c, y + 0.5 - c) / r
        base = (255, 212, 59) if d < 0.78 else (245, 159, 0)
        if 0.74 < d < 0.8:
            base = (230, 119, 0)
        light = max(0.0, 1 - math.hypot(x - c * 0.7, y - c * 0.6) / (r * 0.9))
        return tuple(min(255, int(v + 60 * light)) for v in base)

    def sdf(x, y):
        return sd_circle(x, y, c, c, r)

    # A star stamped in the middle.
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = r * (0.42 if i % 2 == 0 else 0.18)
        pts.append((c + rr * math.cos(a), c - rr * math.sin(a)))

    def px(x, y):
        a = _cover(sdf(x + 0.5, y + 0.5))
        if a <= 0:
            return (255, 255, 255, 0)
        rgb = shade(x, y)
        s = _cover(sd_polygon(x + 0.5, y + 0.5, pts))
        rgb = tuple(int(v * (1 - s) + w * s) for v, w in zip(rgb, (250, 176, 5)))
        return rgb + (a * 255,)

    return png_bytes(size, size, px)


def sunburst(size=192, rays=12):
    c = size / 2

    def px(x, y):
        dx, dy = x + 0.5 - c, y + 0.5 - c
        d = math.hypot(dx, dy) / c
        if d > 1:
            return (255, 255, 255, 0)
        a = math.atan2(dy, dx) * rays / (2 * math.pi)
        band = abs(a - round(a))  # 0 at a ray's middle, 0.5 between rays
        ray = max(0.0, min(1.0, (0.28 - band) * 12))
        glow = max(0.0, 1 - d) ** 1.4
        alpha = (0.55 * ray * (1 - d) + 0.45 * glow) * 255
        return (255, 255, 255, alpha)

    return png_bytes(size, size, px)


def _icon(sdf, size=96):
    return shape(size, size, sdf)


def icon_gear(size=96):
    c = size / 2

    def sdf(x, y):
        d = sd_circle(x, y, c, c, size * 0.30)
        a = math.atan2(y - c, x - c)
        for i in range(8):
            t = i * math.pi / 4
            ox, oy = math.cos(t), math.sin(t)
            # A tooth: a short box pointing outwards.
            lx = (x - c) * ox + (y - c) * oy
            ly = -(x - c) * oy + (y - c) * ox
            d = min(d, sd_box(lx, ly, size * 0.36, 0, size * 0.09, size * 0.08, 2))
        del a
        return max(d, -sd_circle(x, y, c, c, size * 0.13))

    return _icon(sdf, size)


def icon_play(size=96):
    s = size
    return _icon(lambda x, y: sd_polygon(x, y, [(s * 0.32, s * 0.2), (s * 0.8, s * 0.5), (s * 0.32, s * 0.8)]) - 3, s)


def icon_close(size=96):
    s = size
    return _icon(lambda x, y: min(sd_segment(x, y, s * .27, s * .27, s * .73, s * .73, s * .15),
                                  sd_segment(x, y, s * .73, s * .27, s * .27, s * .73, s * .15)), s)


def icon_back(size=96):
    s = size
    return _icon(lambda x, y: min(sd_segment(x, y, s * .62, s * .22, s * .34, s * .5, s * .14),
                                  sd_segment(x, y, s * .34, s * .5, s * .62, s * .78, s * .14)), s)


def icon_sound(size=96, on=True):
    s = size

    def sdf(x, y):
        body = min(sd_box(x, y, s * 0.26, s * 0.5, s * 0.09, s * 0.13, 3),
                   sd_polygon(x, y, [(s * 0.26, s * 0.38), (s * 0.5, s * 0.2), (s * 0.5, s * 0.8),
                                     (s * 0.26, s * 0.62)]))
        if on:
            for rr in (0.16, 0.29):
                arc = abs(sd_circle(x, y, s * 0.5, s * 0.5, s * rr)) - s * 0.035
                arc = max(arc, -(x - s * 0.56))
                arc = max(arc, abs(y - s * 0.5) - s * 0.2 - rr * s * 0.6)
                body = min(body, arc)
        else:
            body = min(body, sd_segment(x, y, s * .6, s * .36, s * .84, s * .64, s * .08),
                       sd_segment(x, y, s * .84, s * .36, s * .6, s * .64, s * .08))
        return body

    return _icon(sdf, s)


def icon_vibrate(size=96):
    s = size

    def sdf(x, y):
        phone = abs(sd_box(x, y, s * .5, s * .5, s * .17, s * .3, 6)) - s * .035
        d = phone
        for side in (-1, 1):
            xs = s * .5 + side * s * .3
            d = min(d, sd_segment(x, y, xs, s * .3, xs + side * s * .06, s * .42, s * .05),
                    sd_segment(x, y, xs + side * s * .06, s * .42, xs, s * .58, s * .05),
                    sd_segment(x, y, xs, s * .58, xs + side * s * .06, s * .7, s * .05))
        return d

    return _icon(sdf, s)


def icon_restart(size=96):
    s = size
    c = s / 2

    def sdf(x, y):
        ring = abs(sd_circle(x, y, c, c, s * 0.28)) - s * 0.065
        # Open at the top right, where the arrow head sits.
        ang = math.atan2(c - y, x - c)
        if 0.35 < ang < 1.35:
            ring = max(ring, 4.0)
        head = sd_polygon(x, y, [(s * .62, s * .12), (s * .86, s * .3), (s * .58, s * .42)])
        return min(ring, head)

    return _icon(sdf, s)


def icon_skip(size=96):
    s = size

    def sdf(x, y):
        a = sd_polygon(x, y, [(s * .14, s * .24), (s * .46, s * .5), (s * .14, s * .76)]) - 2
        b = sd_polygon(x, y, [(s * .44, s * .24), (s * .76, s * .5), (s * .44, s * .76)]) - 2
        bar = sd_box(x, y, s * .82, s * .5, s * .05, s * .26, 2)
        return min(a, b, bar)

    return _icon(sdf, s)


def icon_video(size=96):
    s = size

    def sdf(x, y):
        body = sd_box(x, y, s * .42, s * .5, s * .3, s * .22, 10)
        lens = sd_polygon(x, y, [(s * .72, s * .5), (s * .92, s * .32), (s * .92, s * .68)]) - 2
        tri = sd_polygon(x, y, [(s * .34, s * .38), (s * .54, s * .5), (s * .34, s * .62)])
        return max(min(body, lens), -tri)

    return _icon(sdf, s)


def icon_lock(size=96):
    """A padlock: a rounded body under a shackle, with a keyhole cut out."""
    s = size

    def sdf(x, y):
        body = sd_box(x, y, s * 0.5, s * 0.64, s * 0.3, s * 0.23, s * 0.07)
        shackle = abs(sd_circle(x, y, s * 0.5, s * 0.4, s * 0.17)) - s * 0.055
        shackle = max(shackle, y - s * 0.42)
        hole = min(sd_circle(x, y, s * 0.5, s * 0.6, s * 0.065),
                   sd_box(x, y, s * 0.5, s * 0.7, s * 0.03, s * 0.08))
        return min(max(body, -hole), shackle)

    return _icon(sdf, s)


def icon_shirt(size=96):
    s = size
    pts = [(.36, .16), (.44, .22), (.56, .22), (.64, .16), (.9, .3), (.8, .5), (.7, .45), (.7, .86),
           (.3, .86), (.3, .45), (.2, .5), (.1, .3)]
    pts = [(px * s, py * s) for px, py in pts]
    return _icon(lambda x, y: sd_polygon(x, y, pts) - 2, s)


def icon_home(size=96):
    s = size
    roof = [(.5, .14), (.88, .48), (.12, .48)]
    roof = [(px * s, py * s) for px, py in roof]

    def sdf(x, y):
        house = min(sd_polygon(x, y, roof) - 3, sd_box(x, y, s * .5, s * .64, s * .27, s * .22, 4))
        door = sd_box(x, y, s * .5, s * .74, s * .08, s * .13, 3)
        return max(house, -door)

    return _icon(sdf, s)


def icon_arrows(width=192, height=96):
    """The steering hint: a double arrow."""
    w, h = width, height
    pts = [(.02, .5), (.22, .14), (.22, .36), (.78, .36), (.78, .14), (.98, .5), (.78, .86), (.78, .64),
           (.22, .64), (.22, .86)]
    pts = [(px * w, py * h) for px, py in pts]
    return shape(w, h, lambda x, y: sd_polygon(x, y, pts) - 2)


def icon_hand(size=96):
    """A fingertip touching the screen: a dot in a ring."""
    c = size / 2
    return _icon(lambda x, y: min(sd_circle(x, y, c, c, size * .16),
                                  abs(sd_circle(x, y, c, c, size * .36)) - size * .05), size)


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

    def nearest(ang, offset):
        """Centre of the knob (offset 0.5) or gem (offset 0) nearest the angle."""
        i = round(ang / step - offset) % knobs
        a = (i + offset) * step
        return i, math.sin(a), -math.cos(a)

    def px(x, y):
        fx, fy = x + 0.5, y + 0.5
        d = math.hypot(fx - c, fy - c)
        if d > c:
            return (255, 255, 255, 0)
        pit = min(1.0, d / rim_in)
        pit_rgb = (int(20 + 40 * pit), int(22 + 40 * pit), int(38 + 50 * pit))
        if d < rim_in - 1:
            return pit_rgb + (255,)
        layers = [(_cover(d - rim_out), base), (_cover(abs(d - (rim_out - 2)) - 1.2), light),
                  (_cover(d - rim_in), pit_rgb)]
        ang = math.atan2(fx - c, c - fy) % (2 * math.pi)
        if abs(d - knob_d) < knob_r + 1.5:
            i, sx, sy = nearest(ang, 0.5)
            kx, ky = c + knob_d * sx, c + knob_d * sy
            layers.append((_cover(sd_circle(fx, fy, kx, ky, knob_r)), light if i % 2 else base))
            layers.append((_cover(sd_circle(fx, fy, kx - knob_r * 0.3, ky - knob_r * 0.3, knob_r * 0.35)),
                           (255, 255, 255)))
        if group == 2 and abs(d - gem_d) < gem_r * 1.5 + 1.5:
            _, sx, sy = nearest(ang, 0.0)
            gx, gy = c + gem_d * sx, c + gem_d * sy
            layers.append((_cover(abs(fx - gx) + abs(fy - gy) - gem_r), (255, 255, 255)))
        rgb, a = (255, 255, 255), 0.0
        for cov, col in layers:
            if cov <= 0:
                continue
            rgb = tuple(rgb[i] * (1 - cov) + col[i] * cov for i in range(3)) if a > 0 else col
            a = a + cov * (1 - a)
        return (rgb[0], rgb[1], rgb[2], a * 255)

    return png_bytes(size, size, px)
