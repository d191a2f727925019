"""The 44 track segments: 5 simple, 17 middle and 22 big, each 80 long.

A segment is a run of pockets: dense groups of blocks (the rewards) that lie
left and right of the middle in turn, joined by a thin lane of blocks that
shows the way from one to the next, with a few lone decoys on the wrong side.
A hole that stays in the middle sweeps up the lanes and little else; one that
swings from pocket to pocket in time takes nearly everything.

Difficulty is the spacing of what lies left and right: how far out the pockets
lie, how narrow they are and how little track there is to cross over between
them (the hole moves sideways at a fixed speed, at most one unit per unit
forward). Each pool asks for more than the one before, knowing that the
opening has grown to 6 by the middle segments and to 8 by the big ones while
the lane limit closes in (8.8, 7.2, 5.6), and within a pool the segments get
harder with their number.

Local layout: the segment's centre is z = 0; blocks sit between z = -36 and
z = +26, so that none lies where the signboard stops the hole before it can
reach it. Simple segments carry their own position (centre at z = 60, on the
ground); middle and big segments are placed by the map at y = 0.5, so their
blocks sit 0.5 lower in local space. The ground is 25 wide: blocks stay
within |x| <= 11.6."""

import math
import random

from blocks import SIZES, block_path
from node import obj, comp, mesh, ref
from palette import POOL_COLORS, BLOCK_COLORS

Z_MIN, Z_MAX = -36.0, 26.0
X_LIMIT = 11.6
GAP = 0.22  # between neighbouring blocks


def lerp(pair, t):
    return pair[0] + (pair[1] - pair[0]) * t


# Per pool, (easiest, hardest) of each measure, spread over the pool's segments:
#   radius  the opening a player who has done well has by then (4, 6, 8):
#           crossings are measured for it
#   side    how far from the middle a pocket's centre lies
#   width   a pocket's width across the track
#   length  a pocket's length along it
#   cross   track between two pockets per unit the hole must move sideways
#           to get from the one to the other (1 is as quick as it can go)
#   reach   how far (in radii) the opening reaches along the track: that
#           much of a crossing is made while still over a pocket
#   lane    spacing of the lane's blocks (sparser is harder to follow)
POOLS = {
    "simple": dict(radius=4, reach=0.8, side=(3.5, 6.5), width=(5.0, 4.0), length=(6.0, 4.5), cross=(1.5, 1.1), lane=(1.6, 2.2),
                   sizes=("m", "s", "l"), shapes=("cube", "ball", "cylinder"), pieces=("grid", "diamond", "ring")),
    "middle": dict(radius=6, reach=0.8, side=(7.0, 9.0), width=(4.5, 3.5), length=(5.0, 4.0), cross=(1.2, 0.95), lane=(2.0, 2.8),
                   sizes=("s", "m", "s", "l"), shapes=("cube", "ball", "cylinder", "cone", "stack"),
                   pieces=("grid", "diamond", "ring", "chevron", "pyramid")),
    "big": dict(radius=8, reach=0.8, side=(9.5, 10.5), width=(3.6, 2.6), length=(4.5, 3.5), cross=(1.0, 0.85), lane=(2.6, 3.4),
                sizes=("s", "m", "s", "l"), shapes=("cube", "ball", "cylinder", "cone", "stack"),
                pieces=("grid", "diamond", "ring", "chevron", "pyramid", "checker")),
}


def lane_limit(radius):
    """How far from the middle the hole's centre may go (as the game keeps it)."""
    return 12 - 0.8 * radius - 0.05


class Layout:
    """Collects blocks, refusing any that would overlap one already placed."""

    def __init__(self, ground_y):
        self.ground_y = ground_y
        self.blocks = []  # (x, y, z, edge, color, size, shape, level)
        self.groups = []  # variable-block groups: (ptype, rows of (x, z, color))

    def fits(self, x, z, edge, level=0):
        if abs(x) + edge / 2 > X_LIMIT or z < Z_MIN or z > Z_MAX:
            return False
        for (bx, _, bz, be, _, _, _, bl) in self.blocks:
            if bl != level:
                continue
            if abs(bx - x) < (be + edge) / 2 + GAP / 2 and abs(bz - z) < (be + edge) / 2 + GAP / 2:
                return False
        return True

    def add(self, x, z, color, size, shape="cube", level=0):
        edge = SIZES[size][0]
        if not self.fits(x, z, edge, level):
            return False
        y = self.ground_y + edge / 2 + level * edge
        self.blocks.append((x, y, z, edge, color, size, shape, level))
        return True

    def reserve(self, x, z, edge):
        """Keeps room for a block that is not a plain one (a variable cell)."""
        self.blocks.append((x, self.ground_y + edge / 2, z, edge, None, "m", "cube", 0))


class Pocket:
    def __init__(self, x, z0, z1, width):
        self.x, self.z0, self.z1, self.width = x, z0, z1, width


def fill_pocket(lay, rng, pocket, kind, colors, size, shapes):
    """A dense group of blocks filling the pocket's rectangle in one of a few
    arrangements."""
    edge = SIZES[size][0]
    step = edge + GAP
    cols = max(2, int((pocket.width - edge) / step) + 1)
    rows = max(2, int((pocket.z1 - pocket.z0 - edge) / step) + 1)
    x0 = pocket.x - (cols - 1) * step / 2
    z0 = (pocket.z0 + pocket.z1) / 2 - (rows - 1) * step / 2
    ci, cj = (cols - 1) / 2, (rows - 1) / 2
    for j in range(rows):
        for i in range(cols):
            u, v = (i - ci) / max(ci, 0.5), (j - cj) / max(cj, 0.5)
            if kind == "diamond" and abs(u) + abs(v) > 1.15:
                continue
            if kind == "ring" and (u * u + v * v > 1.3 or (u * u + v * v < 0.2 and cols > 3)):
                continue
            if kind == "chevron" and abs(v - (1 - abs(u)) * 0.9) > 0.75:
                continue
            if kind == "checker" and (i + j) % 2 == 1 and rows * cols > 6:
                continue
            color = colors[(i // 2 + j) % len(colors)]
            shape = shapes[(i + 2 * j) % len(shapes)]
            lay.add(x0 + i * step, z0 + j * step, color, size, shape)
    if kind == "pyramid":
        # A second and third storey of cubes on the middle of the group.
        for level in (1, 2):
            inset = level
            for j in range(inset, rows - inset):
                for i in range(inset, cols - inset):
                    lay.add(x0 + i * step, z0 + j * step, colors[(level + i + j) % len(colors)], size, "cube",
                            level)


def lane(lay, rng, a, b, spacing, colors, size):
    """A thin line of blocks from the end of one pocket to the start of the next."""
    (xa, za), (xb, zb) = a, b
    length = math.hypot(xb - xa, zb - za)
    n = int(length / spacing)
    for k in range(1, n):
        t = k / n
        lay.add(xa + (xb - xa) * t, za + (zb - za) * t, colors[k % len(colors)], size, "cube")


def variable_group(lay, pocket, colors, ptype):
    """A group of blocks that may change their look when a pool is reused
    (CubParent on the group, CubeCell on each block), in the pocket's place."""
    edge = SIZES["m"][0]
    step = edge + GAP
    cols = max(2, int((pocket.width - edge) / step) + 1)
    rows = max(2, int((pocket.z1 - pocket.z0 - edge) / step) + 1)
    x0 = pocket.x - (cols - 1) * step / 2
    z0 = (pocket.z0 + pocket.z1) / 2 - (rows - 1) * step / 2
    cells = []
    for j in range(rows):
        row = []
        for i in range(cols):
            x, z = x0 + i * step, z0 + j * step
            if not lay.fits(x, z, edge):
                continue
            lay.reserve(x, z, edge)
            row.append((x, z, colors[(i + j) % len(colors)]))
        if row:
            cells.append(row)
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


def plan_pockets(rng, p, t):
    """Pockets from the start of the segment to its end, on alternate sides,
    each far enough on from the last for a hole of the pool's radius to get
    from covering the one to covering the other."""
    radius = p["radius"]
    limit = lane_limit(radius)
    side = rng.choice([-1, 1])
    pockets = []
    z = Z_MIN + 0.5
    hole = 0.0  # where the hole stands after the last pocket
    while True:
        width = lerp(p["width"], t) * rng.uniform(0.9, 1.1)
        length = lerp(p["length"], t) * rng.uniform(0.85, 1.15)
        x = side * lerp(p["side"], t) * rng.uniform(0.9, 1.05)
        x = max(-X_LIMIT + width / 2, min(X_LIMIT - width / 2, x))
        # The nearest place from which the hole covers the whole pocket.
        slack = max(0.0, radius - width / 2 - 0.6)
        target = max(-limit, min(limit, max(x - slack, min(x + slack, hole))))
        if pockets:
            gap = abs(target - hole) * lerp(p["cross"], t) * rng.uniform(0.95, 1.1) - p["reach"] * radius
            z += max(0.5 - length / 2, gap)
        if z + length > Z_MAX:
            break
        pockets.append(Pocket(x, z, z + length, width))
        z += length
        hole = target
        side = -side
    return pockets


def build_segment(pool, index, t, seed):
    rng = random.Random(seed)
    p = POOLS[pool]
    ground_y = 0.0 if pool == "simple" else -0.5
    lay = Layout(ground_y)
    palette = POOL_COLORS[pool]
    colors = [palette[(index + k) % len(palette)] for k in range(3)]
    ptype = {"simple": 1, "middle": 2, "big": 3}[pool]
    pockets = plan_pockets(rng, p, t)
    with_group = pool != "simple" and index % 2 == 1
    for n, pocket in enumerate(pockets):
        if with_group and n == len(pockets) - 1:
            variable_group(lay, pocket, colors, ptype)
            continue
        kind = p["pieces"][rng.randrange(len(p["pieces"]))]
        size = p["sizes"][rng.randrange(len(p["sizes"]))]
        if kind == "pyramid" and size == "l":
            size = "m"
        k = rng.randrange(len(p["shapes"]))
        shapes = [p["shapes"][k], p["shapes"][(k + 1 + rng.randrange(len(p["shapes"]) - 1)) % len(p["shapes"])]]
        fill_pocket(lay, rng, pocket, kind, colors[n % 3:] + colors[:n % 3], size, shapes)
    spacing = lerp(p["lane"], t)
    for n in range(1, len(pockets)):
        a, b = pockets[n - 1], pockets[n]
        lane(lay, rng, (a.x, a.z1), (b.x, b.z0), spacing, [colors[2], colors[0]], "s")
        # A lone decoy or two on the far side of the crossing.
        decoy_x = -math.copysign(lerp(p["side"], t) * 0.55, b.x)
        zc = (a.z1 + b.z0) / 2
        lay.add(decoy_x, zc, colors[1], "m", "ball")
        if t > 0.5:
            lay.add(decoy_x - math.copysign(1.5, b.x), zc + 1.5, colors[1], "s", "cone")

    children = []
    plain = [b for b in lay.blocks if b[4] is not None]
    for i, (x, y, z, _, color, size, shape, _) in enumerate(plain):
        children.append(ref(block_path(color, size, shape), name="b%d" % i, position=[x, y, z]))
    for g, (ptype_value, rows) in enumerate(lay.groups):
        row_nodes = []
        for j, row in enumerate(rows):
            cells = [cell_node("Cell%d" % k, x, lay.ground_y + 0.5, z, BLOCK_COLORS[c], BLOCK_COLORS[colors[2]])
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
    for pool, folder, n in [("simple", "Simple", 5), ("middle", "Middle", 17), ("big", "Big", 22)]:
        for i in range(1, n + 1):
            t = (i - 1) / max(1, n - 1)
            seed = 1000 * len(pool) + i
            name, root, count = build_segment(pool, i, t, seed)
            out["Prefabs/Props/%s/%s.json" % (folder, name)] = root
            counts[name] = count
    return out, counts


if __name__ == "__main__":
    _, counts = all_segments()
    for pool in ("simple", "middle", "big"):
        values = [v for k, v in counts.items() if k.startswith(pool)]
        print("%-6s %s" % (pool, values))
