"""The 44 track segments: 5 simple, 17 middle and 22 big, each 80 long.

A segment is a road that swings from side to side of the track. On its
straights it is either twin lanes, two blocks wide each, that lie just far
enough apart for an opening of radius 4 to take both only when it keeps to
the middle between them, or a strip along the edge of the track, which asks
only that the player goes all the way over; between the straights the twin
lanes swing over, as steeply as the hole can follow in the middle and big
pools; the simple pool, the first segment of every level and the whole of
levels 1 to 5, swings gently over long straights with its strips nearer in,
so that anyone who steers at all follows it. A few lone decoys lie on
the side the road is not on. A hole that stays in the middle of the track
takes the inner lane of the straights it passes and little else; one that
drifts off the middle loses a lane's outer edge; one that has grown (to 6,
then 8) takes everything easily, so steering well pays twice.

Difficulty is the spacing of what lies left and right (the hole's sideways
speed is fixed): how far apart the twin lanes lie, how much of the road is
twin lanes and how steeply it swings. How hard each segment is comes from a
table (DIFFICULTY), measured with the level report.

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


# Per pool, (easiest, hardest) of each measure, spread over the pool's segments
# by their difficulty (see DIFFICULTY):
#   spread  how far the outer edges of twin lanes lie from the middle between
#           them: an opening of radius 4 takes both edges only from dead
#           centre when this is just under 4, and never above it; an opening
#           that has grown (6, then 8) takes them easily
#   twin    share of the straights that are twin lanes; the others are a
#           strip along the edge of the track, which asks only that the
#           player goes all the way over
#   hold    length of a straight
#   slope   how steeply the road swings over between straights (sideways
#           units per unit forward; the hole's quickest is 1, so a player
#           who turns late stays behind to the end of the swing)
#   strip   how far out the edge strips lie (their centre): at the edge a
#           player has to go all the way over, nearer in a rough drag will do
#   step    spacing of the blocks along a lane
#   sizes   sizes of the edge strips' blocks (the lanes' are all one size,
#           so that where they lie decides); shapes of the road's blocks
# Difficulties below 0 or above 1 reach past the pool's range.
POOLS = {
    "simple": dict(spread=(4.1, 4.1), twin=(0.8, 0.8), hold=(18.0, 12.0), slope=(0.6, 1.0), strip=(8.0, 8.0),
                   step=(1.25, 1.2), sizes=("m", "m", "l"), shapes=("cube", "ball", "cylinder")),
    "middle": dict(spread=(4.2, 4.7), twin=(0.7, 0.9), hold=(12.0, 12.0), slope=(1.0, 1.0), strip=(10.4, 10.4),
                   step=(1.2, 1.15), sizes=("s", "m", "m"), shapes=("cube", "ball", "cylinder", "cone", "stack")),
    "big": dict(spread=(4.2, 4.8), twin=(0.8, 1.0), hold=(12.0, 12.0), slope=(1.0, 1.0), strip=(10.4, 10.4),
                step=(1.15, 1.1), sizes=("s", "m", "m"), shapes=("cube", "ball", "cylinder", "cone", "stack")),
}

RADIUS = 4.0  # the opening the segments are laid out for
TWIN_OUT = 7.0  # centre of twin lanes on a straight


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


def twin_centre(half, edge):
    """Where twin lanes run on a straight: out to the side, but with the outer
    lane on the ground."""
    return min(TWIN_OUT, X_LIMIT - edge / 2 - half)


def plan_road(rng, p, t):
    """Straights on alternate sides with swings between them. Returns the
    road's centre as a function of z and the kind of ground at z ("twin",
    "strip" or "swing")."""
    slope = lerp(p["slope"], t)
    sections = []  # (z0, z1, kind, x0, x1)
    z, x = Z_MIN, 0.0
    sections.append((z, z + 2.0, "swing", 0.0, 0.0))
    z += 2.0
    side = rng.choice([-1, 1])
    share = lerp(p["twin"], t)
    straights = 0
    while z < Z_MAX:
        # Twin lanes and edge strips mixed evenly in the pool's proportion.
        kind = "twin" if math.floor((straights + 1) * share) > math.floor(straights * share) else "strip"
        straights += 1
        strip = min(lerp(p["strip"], t), lane_limit(RADIUS) - 0.3)
        target = side * (twin_centre(lerp(p["spread"], t), 1.0) if kind == "twin" else strip)
        z1 = z + abs(target - x) / slope
        sections.append((z, z1, "swing", x, target))
        z, x = z1, target
        z1 = z + lerp(p["hold"], t) * rng.uniform(0.8, 1.2)
        sections.append((z, z1, kind, x, x))
        z = z1
        side = -side

    def at(zz):
        for z0, z1, kind, x0, x1 in sections:
            if z0 <= zz <= z1:
                return (x0 if z1 == z0 else x0 + (x1 - x0) * (zz - z0) / (z1 - z0)), kind
        return sections[-1][4], sections[-1][2]

    return at


def lay_road(lay, road_rng, look_rng, p, t, colors, group_rows=0):
    """The road from the start of the segment to its end: twin lanes, in
    swings and on straights, and edge strips; the last `group_rows` rows are
    kept for the variable group and returned as (row, x, z) places."""
    at = plan_road(road_rng, p, t)
    half = lerp(p["spread"], t)
    # One size for the road's blocks: what decides is where they lie.
    size = "m"
    strip_size = p["sizes"][look_rng.randrange(len(p["sizes"]))]
    shapes = list(p["shapes"])
    look_rng.shuffle(shapes)
    shapes = shapes[:3]
    edge = SIZES[size][0]
    # Rows closer than a block and its clearance (the hardest big segments)
    # do not fit: every other one is left out, and those lanes are sparser.
    step = lerp(p["step"], t) * edge
    rows = int((Z_MAX - Z_MIN - 1) / step)
    reserved = []
    for j in range(rows + 1):
        z = Z_MIN + 0.5 + j * step
        cx, kind = at(z)
        row_size = size
        if kind == "strip":
            side = math.copysign(1, cx)
            row_size = strip_size
            across = (SIZES[strip_size][0] + GAP) / 2
            xs = [side * (lerp(p["strip"], t) + d) for d in (-across, across)]
        else:
            # Each lane two blocks wide, its outer edge where the opening just reaches.
            inner = half - (edge + GAP)
            xs = [cx - half, cx - inner, cx + inner, cx + half]
        for k, x in enumerate(xs):
            x = max(-X_LIMIT + edge / 2, min(X_LIMIT - edge / 2, x))
            if j > rows - group_rows:
                if lay.fits(x, z, 1.0):
                    lay.reserve(x, z, 1.0)
                    reserved.append((j, x, z))
                continue
            lay.add(x, z, colors[(j // 3 + k // 2) % len(colors)], row_size, shapes[(j // 2 + k // 2) % len(shapes)])
    return at, reserved


def variable_group(lay, reserved, colors, ptype):
    """A group of blocks that may change their look when a pool is reused
    (CubParent on the group, CubeCell on each block), in the road's last rows."""
    rows = {}
    for j, x, z in reserved:
        rows.setdefault(j, []).append((x, z, colors[(len(rows) + len(rows[j]) if j in rows else len(rows)) % len(colors)]))
    lay.groups.append((ptype, [rows[j] for j in sorted(rows)]))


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


def decoys(lay, rng, at, colors, t):
    """A few lone blocks off the road, on the side it is not on."""
    z = Z_MIN + 6.0
    while z < Z_MAX - 2:
        cx, kind = at(z)
        if kind != "swing":
            lay.add(-math.copysign(rng.uniform(3.0, 8.0), cx), z, colors[1], rng.choice(["s", "m", "l"]),
                    rng.choice(["ball", "cone", "stack"]))
        z += max(6.0, rng.uniform(8.0, 12.0) + 4.0 * t)


# How hard each segment is within its pool (0 easiest, 1 hardest; the simple
# pool's range is gentler than the others'). The pools are reused: level L
# plays simple L mod 5 and, from level 6, middle (L - 5) mod 17 and, from 23,
# big (L - 22) mod 22 (0 meaning the last of each), so the table is chosen as
# a whole, with the level report, for a careless player's ramp: levels won a
# little less often one after another and now and then a breather, never a
# wall (no level won 25 points less often than the one before), each band of
# eleven levels at least as hard as the one before. A segment keeps its road
# when its value changes (build_segment), so a level's wins move smoothly
# with the values of its segments. A near-perfect first segment grows the
# hole, which then takes the rest of the level easily, so the simple segments
# also decide how often each player grows: the first three, the teaching
# levels 1 to 3, are followed by anyone who steers; the last two swing more
# steeply, asking for quicker hands.
DIFFICULTY = {
    "simple": [0.1, 0.0, 0.15, 0.85, 0.95],
    "middle": [-0.3, 0.0, -0.25, -0.3, -0.3, 0.96, 1.3, 0.74, 0.82, 1.15, 0.3, 0.93, 0.55, 0.6, 0.75, -0.25,
               -0.3],
    "big": [0.52, 0.37, 0.48, 0.6, 0.46, -0.1, -0.3, 0.02, 0.27, 0.45, 0.55, 0.35, 0.75, 0.5, 0.95, 0.94,
            0.6, 0.7, 0.53, 0.74, 0.6, 0.65],
}


def build_segment(pool, index, t, seed):
    # The road, its look and the decoys draw from streams of their own, so that
    # a segment made a little harder keeps its road and its look instead of
    # being laid out anew: its difficulty then moves smoothly with t.
    road_rng, look_rng, decoy_rng = (random.Random("%d/%s" % (seed, part)) for part in ("road", "look", "decoys"))
    p = POOLS[pool]
    ground_y = 0.0 if pool == "simple" else -0.5
    lay = Layout(ground_y)
    palette = POOL_COLORS[pool]
    colors = [palette[(index + k) % len(palette)] for k in range(3)]
    ptype = {"simple": 1, "middle": 2, "big": 3}[pool]
    with_group = pool != "simple" and index % 2 == 1
    at, reserved = lay_road(lay, road_rng, look_rng, p, t, colors, group_rows=4 if with_group else 0)
    decoys(lay, decoy_rng, at, colors, t)
    if with_group:
        variable_group(lay, reserved, colors, ptype)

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
            t = DIFFICULTY[pool][i - 1]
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
