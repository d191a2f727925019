"""The swallowable blocks: one small template per colour and size, placed by
the segments and the digits."""

from node import obj, comp, mesh, box_collider
from palette import BLOCK_COLORS

# Size classes: edge length and mass. The pull force grows with the mass, so
# heavier blocks still drop in briskly.
SIZES = {"s": (0.8, 0.6), "m": (1.0, 1.0), "l": (1.4, 2.2), "xl": (2.0, 5.0)}


def block_path(color, size):
    return "Prefabs/Props/Blocks/%s_%s" % (color, size)


def block_template(color, size):
    edge, mass = SIZES[size]
    return obj(name="Block", tag="Building", layer=9, scale=edge, components=[
        box_collider(),
        comp("Rigidbody", mass=mass),
        mesh("box", BLOCK_COLORS[color]),
    ])


def all_block_templates():
    out = {}
    for color in BLOCK_COLORS:
        for size in SIZES:
            out[block_path(color, size) + ".json"] = block_template(color, size)
    return out
