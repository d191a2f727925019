"""The 44 track segments: 5 simple, 17 middle and 22 big, each 80 long.

A segment is a sequence of block patterns laid out along its local z axis.
Every pattern follows a path that the hole can steer along (it moves at most
one unit sideways per unit forward), so each segment can be swallowed whole
with good steering; later segments are denser, wider and use bigger blocks.

Local layout: the segment's centre is z = 0; blocks sit between z = -36 and
z = +26, so that none lies where the signboard stops the hole before it can
reach it. Simple segments carry their own position (centre at z = 60, on the
ground); middle and big segments are placed by the map at y = 0.5, so their
blocks sit 0.5 lower in local space."""

import math
import random

from blocks import SIZES, block_path
from node import obj, comp, mesh, ref, r
from palette import THEMES

Z_MIN, Z_MAX = -36.0, 26.0
X_LIMIT = 10.0


class Layout:
    """Collects blocks, refusing any that would overlap one already placed."""

    def __init__(self, ground_y):
        self.ground_y = ground_y
        self.blocks = []  # (x, y, z, edge, color, size)
        self.groups = []  # variable-block groups: (ptype, rows)

    def fits(self, x, z, edge, level):
        if abs(x) > X_LIMIT or z < Z_MIN or z > Z_MAX:
            return False
        for (bx, by, bz, be, _, _, bl) in self.blocks:
            if bl != level:
                continue
            if abs(bx - x) < (be + edge) / 2 + 0.12 and abs(bz - z) < (be + edge) / 2 + 0.12:
                return False
        return True

    def add(self, x, z, color, size, level=0):
        edge = SIZES[size][0]
        if not self.fits(x, z, edge, level):
            return False
        y = self.ground_y + edge / 2 + level * edge
        self.blocks.append((x, y, z, edge, color, size, level))
        return True

    def nodes(self):
        out = []
        for i, (x, y, z, _, color, size, _) in enumerate(self.blocks):
            out.append(ref(block_path(color, size), name="b%d" % i, position=[x, y, z]))
        return out


def path_band(lay, rng, z0, z1, path, width, spacing, theme, size):
    """Rows of blocks across a band of `width` centred on x = path(z)."""
    spacing_along = spacing * (1.0 + 0.6 * (1.0 - min(1.0, width / 6.0)))
    z = z0
    row = 0
    while z <= z1:
        cx = path(z)
        count = max(1, int(width / spacing) + 1)
        start = cx - (count - 1) * spacing / 2
        for k in range(count):
            color = theme[(row + k) % len(theme)]
            lay.add(start + k * spacing, z, color, size)
        z += spacing_along
        row += 1


def snake(lay, rng, z0, z1, theme, size, difficulty):
    amp = 2.5 + 5.0 * difficulty
    period = max(24.0, amp * 2 * math.pi / 0.8)  # steepest slope 2πA/P ≤ 0.8
    phase = rng.uniform(0, 2 * math.pi)
    width = 2.0 + 7.0 * difficulty
    spacing = SIZES[size][0] + 0.5
    path_band(lay, rng, z0, z1, lambda z: amp * math.sin(phase + 2 * math.pi * (z - z0) / period), width, spacing,
              theme, size)


def zigzag(lay, rng, z0, z1, theme, size, difficulty):
    span = 3.0 + 5.0 * difficulty
    slope = 0.6 + 0.3 * difficulty
    seg = span * 2 / slope
    start = rng.choice([-1, 1])

    def path(z):
        t = ((z - z0) % (2 * seg)) / seg
        x = -span + 2 * span * t if t < 1 else span - 2 * span * (t - 1)
        return x * start

    spacing = SIZES[size][0] + 0.6
    path_band(lay, rng, z0, z1, path, 1.5 + 6.0 * difficulty, spacing, theme, size)


def cluster(lay, rng, z0, z1, theme, size, difficulty):
    edge = SIZES[size][0]
    spacing = edge + 0.3
    cols = int(4 + 7 * difficulty)
    rows = max(2, int(min(z1 - z0, 8 + 20 * difficulty) / spacing))
    cx = rng.uniform(-4, 4) * difficulty
    for j in range(rows):
        for i in range(cols):
            x = cx + (i - (cols - 1) / 2) * spacing
            lay.add(x, z0 + j * spacing, theme[(i // 2 + j) % len(theme)], size)


def rings(lay, rng, z0, z1, theme, size, difficulty):
    edge = SIZES[size][0]
    radius = 2.0 + 1.5 * difficulty
    z = z0 + radius
    side = rng.choice([-1, 1])
    k = 0
    while z + radius <= z1:
        cx = side * (2.0 + 3.0 * difficulty) * (1 if k % 2 == 0 else -1)
        n = max(6, int(2 * math.pi * radius / (edge + 0.4)))
        for i in range(n):
            a = 2 * math.pi * i / n
            lay.add(cx + radius * math.cos(a), z + radius * math.sin(a), theme[k % len(theme)], size)
        lay.add(cx, z, theme[(k + 1) % len(theme)], size)
        z += 2 * radius + 3.0 + 2.0 * difficulty
        k += 1


def chevrons(lay, rng, z0, z1, theme, size, difficulty):
    edge = SIZES[size][0]
    arm = int(3 + 2 * difficulty)
    step = edge + 0.4
    z = z0
    k = 0
    cx = rng.uniform(-3, 3) * difficulty
    while z + arm * step <= z1:
        lay.add(cx, z + arm * step, theme[k % len(theme)], size)
        for i in range(1, arm + 1):
            color = theme[(k + i) % len(theme)]
            lay.add(cx - i * step, z + (arm - i) * step, color, size)
            lay.add(cx + i * step, z + (arm - i) * step, color, size)
        z += arm * step + 2.5
        k += 1


def pyramids(lay, rng, z0, z1, theme, size, difficulty):
    edge = SIZES[size][0]
    base = 3 if difficulty < 0.7 else 4
    step = edge + 0.12
    z = z0 + base * step / 2
    k = 0
    while z + base * step / 2 <= z1:
        cx = (rng.uniform(-1, 1) * (2 + 3 * difficulty))
        for level in range(base):
            n = base - level
            for i in range(n):
                for j in range(n):
                    x = cx + (i - (n - 1) / 2) * step
                    zz = z + (j - (n - 1) / 2) * step
                    lay.add(x, zz, theme[(level + k) % len(theme)], size, level)
        z += base * step + 4.0
        k += 1


def lanes(lay, rng, z0, z1, theme, size, difficulty):
    """Two lines that swap sides: a hole that weaves between them gets both."""
    edge = SIZES[size][0]
    spacing = edge + 0.5
    offset = 1.5 + 3.5 * difficulty
    amp = 2.0 + 3.0 * difficulty
    period = max(30.0, amp * 2 * math.pi / 0.7)
    z = z0
    k = 0
    while z <= z1:
        cx = amp * math.sin(2 * math.pi * (z - z0) / period)
        lay.add(cx - offset, z, theme[k % len(theme)], size)
        lay.add(cx + offset, z, theme[(k + 1) % len(theme)], size)
        z += spacing
        k += 1


PATTERNS = [snake, zigzag, cluster, rings, chevrons, pyramids, lanes]

# Which patterns each pool draws from, and how long each piece runs.
POOL_PATTERNS = {
    "simple": [snake, cluster, chevrons],
    "middle": [snake, zigzag, cluster, rings, chevrons, lanes],
    "big": [snake, zigzag, cluster, rings, chevrons, pyramids, lanes],
}


def variable_group(lay, rng, z, theme, ptype, difficulty):
    """A group of blocks that may change their look when a pool is reused
    (CubParent on the group, CubeCell on each block)."""
    edge = SIZES["m"][0]
    cells = []
    cols = 4
    rows = 2
    cx = rng.uniform(-3, 3) * difficulty
    spacing = edge + 0.4
    for j in range(rows):
        row_cells = []
        for i in range(cols):
            x = cx + (i - (cols - 1) / 2) * spacing
            zz = z + j * spacing
            if not lay.fits(x, zz, edge, 0):
                continue
            lay.blocks.append((x, lay.ground_y + edge / 2, zz, edge, theme[(i + j) % 3], "m", 0))
            lay.blocks.pop()  # reserved below, not a plain block
            row_cells.append((x, zz, theme[(i + j) % 3]))
            lay.blocks.append((x, lay.ground_y + edge / 2, zz, edge, "__cell__", "m", 0))
        cells.append(row_cells)
    lay.groups.append((ptype, cells))


def cell_node(name, x, y, z, color_hex, variant_hex):
    return obj(name=name, tag="Building", layer=9, position=[x, y, z], components=[
        comp("BoxCollider"),
        comp("Rigidbody", mass=1.0),
        mesh("box", color_hex),
        comp("CubeCell"),
    ], children=[
        obj(name="Round", active=False, scale=[0.95, 0.5, 0.95], components=[mesh("cylinder", variant_hex)]),
        obj(name="Tall", active=False, position=[0, 0.1, 0], scale=[0.7, 1.2, 0.7],
            components=[mesh("box", variant_hex)]),
    ])


def build_segment(pool, index, difficulty, seed):
    from palette import BLOCK_COLORS
    rng = random.Random(seed)
    ground_y = 0.0 if pool == "simple" else -0.5
    lay = Layout(ground_y)
    theme = THEMES[(seed + index) % len(THEMES)]
    sizes = ["m"] if difficulty < 0.25 else (["m", "l"] if difficulty < 0.6 else ["m", "l", "xl", "s"])
    patterns = POOL_PATTERNS[pool]
    pieces = 2 if pool == "simple" else (3 if pool == "middle" else 4)
    length = (Z_MAX - Z_MIN) / pieces
    ptype = {"simple": 1, "middle": 2, "big": 3}[pool]
    for p in range(pieces):
        z0 = Z_MIN + p * length + 1.0
        z1 = z0 + length - 2.5
        pattern = patterns[rng.randrange(len(patterns))]
        size = sizes[rng.randrange(len(sizes))]
        if pattern is pyramids and size == "xl":
            size = "l"
        pattern(lay, rng, z0, z1, theme, size, difficulty)
    if pool != "simple" and index % 2 == 1:
        variable_group(lay, rng, Z_MAX - 3.0, theme, ptype, difficulty)

    children = []
    plain = [b for b in lay.blocks if b[4] != "__cell__"]
    for i, (x, y, z, _, color, size, _) in enumerate(plain):
        children.append(ref(block_path(color, size), name="b%d" % i, position=[x, y, z]))
    for g, (ptype_value, rows) in enumerate(lay.groups):
        row_nodes = []
        for j, row in enumerate(rows):
            cells = [cell_node("Cell%d" % k, x, lay.ground_y + 0.5, z, BLOCK_COLORS[c], BLOCK_COLORS[theme[2]])
                     for k, (x, z, c) in enumerate(row)]
            row_nodes.append(obj(name="Row%d" % j, children=cells))
        children.append(obj(name="Variable%d" % g, components=[comp("CubParent", PType=ptype_value)],
                            children=row_nodes))
    name = "%s%d" % (pool, index)
    position = [0, 0, 60] if pool == "simple" else None
    root = obj(name=name, position=position, children=children)
    return name, root, len(plain) + sum(len(row) for _, rows in lay.groups for row in rows)


def all_segments():
    """Resource path -> template, and the block count of each segment."""
    out = {}
    counts = {}
    pools = [("simple", "Simple", 5, 0.0, 0.2), ("middle", "Middle", 17, 0.2, 0.6), ("big", "Big", 22, 0.6, 1.0)]
    for pool, folder, n, d0, d1 in pools:
        for i in range(1, n + 1):
            difficulty = d0 + (d1 - d0) * (i - 1) / max(1, n - 1)
            seed = 1000 * len(pool) + i
            name, root, count = build_segment(pool, i, difficulty, seed)
            out["Prefabs/Props/%s/%s.json" % (folder, name)] = root
            counts[name] = count
    return out, counts
