"""Small PNG pictures drawn in code: sprites of the trail, coins, skin icons."""

import math
import struct
import zlib


def png_bytes(width, height, pixels):
    """pixels: function (x, y) -> (r, g, b, a) in 0..255, y from the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(bytes(max(0, min(255, int(c))) for c in pixels(x, y)))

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
