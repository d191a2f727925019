"""A baseline JPEG encoder (4:2:0, the standard tables) for the promotion
catalogue's screenshots. Blocks of one flat colour, most of a flat-shaded
picture, skip the transform: their only coefficient is the mean."""

import math
import struct
from operator import mul

ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,
          7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
          39, 46, 53, 60, 61, 54, 47, 55, 62, 63]

LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
          14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
          49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99,
            47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32

DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))


def _ac_values(first):
    """The AC symbols in the standard tables' order: the listed leaders, then
    every other run/size pair."""
    rest = [(run << 4) | size for size in range(1, 11) for run in range(16)]
    return first + [v for v in rest if v not in first]


AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D],
           _ac_values([0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
                       0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52,
                       0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A]))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77],
             _ac_values([0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07,
                         0x61, 0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09,
                         0x23, 0x33, 0x52, 0xF0, 0x15, 0x62, 0x72, 0xD1, 0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25,
                         0xF1]))

# The transform as a matrix: F = M f M^T with M[u][x] = C(u) / 2 cos((2x + 1) u pi / 16).
_M = [[(math.sqrt(0.5) if u == 0 else 1.0) / 2 * math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)]
      for u in range(8)]


def _scaled(table, quality):
    scale = 5000 / quality if quality < 50 else 200 - 2 * quality
    return [max(1, min(255, int((q * scale + 50) // 100))) for q in table]


def _codes(spec):
    """Symbol -> (code, length) of a canonical Huffman table."""
    bits, values = spec
    codes = {}
    code = 0
    k = 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class _Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, code, length):
        self.acc = (self.acc << length) | code
        self.n += length
        while self.n >= 8:
            self.n -= 8
            byte = (self.acc >> self.n) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
        self.acc &= (1 << self.n) - 1

    def flush(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)


def _category(v):
    a = -v if v < 0 else v
    size = a.bit_length()
    return size, (v if v >= 0 else v + (1 << size) - 1)


_S0 = sum(_M[0])  # a row of one value v transforms to (v * _S0, 0, ..., 0)


def _transform(block, q):
    """Quantised coefficients of an 8x8 block (values already shifted by -128), zigzag order."""
    first = block[0]
    if all(v == first for v in block):
        out = [0] * 64
        out[0] = int(round(8 * first / q[0]))
        return out
    rows = []
    zero_row = [0.0] * 8
    for y in range(8):
        r = block[8 * y:8 * y + 8]
        v = r[0]
        if all(x == v for x in r):
            rows.append([v * _S0] + zero_row[1:] if v else zero_row)
        else:
            rows.append([sum(map(mul, mu, r)) for mu in _M])
    coef = [0.0] * 64
    for u in range(8):
        col = [rows[y][u] for y in range(8)]
        if not any(col):
            continue
        for v in range(8):
            coef[8 * v + u] = sum(map(mul, _M[v], col))
    return [int(round(coef[z] / q[z])) for z in ZIGZAG]


def _encode_block(bits, coefs, prev_dc, dc_codes, ac_codes):
    diff = coefs[0] - prev_dc
    size, value = _category(diff)
    bits.put(*dc_codes[size])
    if size:
        bits.put(value, size)
    run = 0
    for i in range(1, 64):
        c = coefs[i]
        if c == 0:
            run += 1
            continue
        while run > 15:
            bits.put(*ac_codes[0xF0])
            run -= 16
        size, value = _category(c)
        bits.put(*ac_codes[(run << 4) | size])
        bits.put(value, size)
        run = 0
    if run:
        bits.put(*ac_codes[0x00])
    return coefs[0]


def _ycc(r, g, b):
    return (0.299 * r + 0.587 * g + 0.114 * b - 128, -0.168736 * r - 0.331264 * g + 0.5 * b,
            0.5 * r - 0.418688 * g - 0.081312 * b)


class _Unit:
    """The 16 x 16 pixels of one unit as Y, Cb and Cr blocks; the picture's
    edge pixels stand in beyond its border."""

    def __init__(self, width, height, rgb, cache):
        self.width, self.height, self.rgb, self.cache = width, height, rgb, cache

    def blocks(self, x0, y0):
        w = self.width
        rows = []
        for y in range(16):
            sy = min(y0 + y, self.height - 1)
            base = sy * w * 3
            if x0 + 16 <= w:
                rows.append(self.rgb[base + x0 * 3:base + (x0 + 16) * 3])
            else:
                row = self.rgb[base + x0 * 3:base + w * 3]
                rows.append(row + row[-3:] * (16 - (w - x0)))
        first = rows[0]
        if first == first[:3] * 16 and all(r == first for r in rows):
            yv, cb, cr = self._convert(first[:3])
            flat = [round(yv)] * 64
            return [flat, flat, flat, flat], [round(cb)] * 64, [round(cr)] * 64
        ys = [[0.0] * 16 for _ in range(16)]
        cbs = [[0.0] * 16 for _ in range(16)]
        crs = [[0.0] * 16 for _ in range(16)]
        for y, row in enumerate(rows):
            yr, br, rr = ys[y], cbs[y], crs[y]
            for x in range(16):
                yr[x], br[x], rr[x] = self._convert(row[3 * x:3 * x + 3])
        lumas = [[round(v) for row in ys[dy:dy + 8] for v in row[dx:dx + 8]] for dy, dx in ((0, 0), (0, 8), (8, 0), (8, 8))]
        return lumas, _half(cbs), _half(crs)

    def _convert(self, key):
        got = self.cache.get(key)
        if got is None:
            got = self.cache[key] = _ycc(key[0], key[1], key[2])
        return got


def _half(plane):
    """A 16 x 16 chroma plane as one 8 x 8 block, each value the mean of four."""
    out = []
    for y in range(8):
        r0, r1 = plane[2 * y], plane[2 * y + 1]
        for x in range(8):
            out.append(round((r0[2 * x] + r0[2 * x + 1] + r1[2 * x] + r1[2 * x + 1]) / 4))
    return out


def encode(width, height, rgb, quality=85):
    """rgb: width * height * 3 bytes, rows from the top."""
    lq = _scaled(LUMA_Q, quality)
    cq = _scaled(CHROMA_Q, quality)
    dcl, acl, dcc, acc = _codes(DC_LUMA), _codes(AC_LUMA), _codes(DC_CHROMA), _codes(AC_CHROMA)
    unit = _Unit(width, height, bytes(rgb), {})
    bits = _Bits()
    prev = [0, 0, 0]
    for my in range(0, height, 16):
        for mx in range(0, width, 16):
            lumas, cb, cr = unit.blocks(mx, my)
            for block in lumas:
                prev[0] = _encode_block(bits, _transform(block, lq), prev[0], dcl, acl)
            prev[1] = _encode_block(bits, _transform(cb, cq), prev[1], dcc, acc)
            prev[2] = _encode_block(bits, _transform(cr, cq), prev[2], dcc, acc)
    bits.flush()

    def segment(marker, body):
        return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body

    def huffman(table_class, table_id, spec):
        return bytes([(table_class << 4) | table_id]) + bytes(spec[0]) + bytes(spec[1])

    out = bytearray(b"\xFF\xD8")
    out += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += segment(0xDB, bytes([0]) + bytes(lq[ZIGZAG[i]] for i in range(64)) +
                   bytes([1]) + bytes(cq[ZIGZAG[i]] for i in range(64)))
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) + bytes([1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1]))
    out += segment(0xC4, huffman(0, 0, DC_LUMA) + huffman(1, 0, AC_LUMA) + huffman(0, 1, DC_CHROMA) +
                   huffman(1, 1, AC_CHROMA))
    out += segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    out += bits.out
    out += b"\xFF\xD9"
    return bytes(out)
