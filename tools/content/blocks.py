"""The swallowable blocks: one small template per shape, colour and size,
placed by the segments and the digits.

Every block, whatever its shape, is one object with one box collider around
it, so it scores one point; its look is a mesh on the object or on children
inside that box."""

from node import obj, comp, mesh, box_collider
from palette import BLOCK_COLORS

# Size classes: edge length and mass. The pull force grows with the mass, so
# heavier blocks still drop in briskly.
SIZES = {"s": (0.8, 0.6), "m": (1.0, 1.0), "l": (1.4, 2.2), "xl": (2.0, 5.0)}

SHAPES = ("cube", "cylinder", "ball", "cone", "stack")


def block_path(color, size, shape="cube"):
    if shape == "cube":
        return "Prefabs/Props/Blocks/%s_%s" % (color, size)
    return "Prefabs/Props/Blocks/%s_%s_%s" % (shape, color, size)


def tint(hex_color, towards="#ffffff", amount=0.35):
    """A colour moved `amount` of the way towards another one."""
    a = [int(hex_color[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(towards[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(round(x + (y - x) * amount) for x, y in zip(a, b))


def _look(shape, color):
    """Components of the block itself and its children, inside the unit box."""
    if shape == "cube":
        return [mesh("box", color)], None
    if shape == "ball":
        return [mesh("sphere", color)], None
    if shape == "cone":
        return [mesh("cone", color)], None
    if shape == "cylinder":
        # The cylinder mesh is two high: halved, it fills the unit box.
        return [], [obj(name="Body", scale=[1, 0.5, 1], components=[mesh("cylinder", color)])]
    if shape == "stack":
        # Three plates, each smaller and turned a little further than the one below.
        light = tint(color)
        plates = [("Base", -1 / 3, 1.0, 0, color), ("Middle", 0, 0.78, 25, light), ("Top", 1 / 3, 0.56, 50, color)]
        return [], [obj(name=name, position=[0, y, 0], rotation=[0, turn, 0], scale=[w, 1 / 3, w],
                        components=[mesh("box", c)]) for name, y, w, turn, c in plates]
    raise ValueError(shape)


def block_template(color, size, shape="cube", scores=True):
    """A block; one that does not score still falls in (it has no "Building" tag)."""
    edge, mass = SIZES[size]
    look, children = _look(shape, BLOCK_COLORS[color])
    return obj(name="Block", tag="Building" if scores else None, layer=9, scale=edge, components=[
        box_collider(),
        comp("Rigidbody", mass=mass),
    ] + look, children=children)


def all_block_templates():
    out = {}
    for color in BLOCK_COLORS:
        for size in SIZES:
            for shape in SHAPES:
                out[block_path(color, size, shape) + ".json"] = block_template(color, size, shape)
    return out
