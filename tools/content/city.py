"""The arena's city, "Prefabs/Levels/Level_1": a 250 x 250 square of streets
around the world origin, with blocks of houses, shops, offices and towers,
parks and a central square, props along the pavements, people standing about
and spawners of walkers.

Sizes serve every level of a hole, and pace a match. A hole of level L
opens 2 (L - 1) + 1 (1.5 at level 1) and takes what has a footprint (the
larger side of its box collider on the ground) no bigger than that, for the
footprint rounded down plus one point; the bigger a hole, the wider and
faster it sweeps. A city crowded with small things feeds every hole to the
top level in the first half of a match, after which nothing new opens and
holes of one level pass through each other. So the small things (people,
hydrants, bins, lamps, crates: one point each, trees and small cars for
level 2) are fewer than a crowded street would hold, and every level from 2
to 20 opens something new: cars and houses for 3 to 5, shops, villas and
flats for 5 to 8, offices and towers for 8 to 14, and one great building for
each of the top levels, up to the landmark of 38 that only level 20 takes.

Every swallowable object is one root with a box collider that stands on the
ground (its centre half its height up) and visible parts below it; parts
never carry colliders. Run this file to print the city's counts."""

import math
import random

from images import png_bytes
from node import obj, comp, mesh, box_collider, ref, r
import roles

HALF = 125                        # the arena: -125 … 125 on x and z
BLOCKS = [-96, -48, 0, 48, 96]    # block centres on both axes
STREETS = [-120, -72, -24, 24, 72, 120]
PLATE = 21.0                      # half size of a block with its pavement
INNER = 18.5                      # half size of a block inside its pavement
ROAD = 3.0                        # half width of a road

# Block kinds by row (south to north) and column (west to east): R houses,
# C shops, M offices round one large one, T towers, U one high-rise among
# shops, G the stadium, H the shopping centre, L the landmark tower, O the
# concert hall, W the university, V the hotel, P park, S the square.
LAYOUT = [
    "RCWPC",
    "RLUMR",
    "POSTC",
    "CTMGH",
    "VCPUR",
]

# The great buildings, one for each level from 11 to 20 (footprint, in the
# order their blocks are laid out, south to north): a hole of level L takes
# what is at most 2 (L - 1) + 1 wide, so each of these is a little wider than
# the level below it opens.
GREAT = {
    "W": [29.5],        # level 16
    "L": [38.0],        # level 20
    "U": [25.5, 23.5],  # levels 14 and 13
    "M": [21.5, 19.5],  # levels 12 and 11
    "O": [36.0],        # level 19
    "G": [34.0],        # level 18
    "H": [31.5],        # level 17
    "V": [28.0],        # level 15
}

# How much small things the streets hold: enough that a new hole finds its
# first bites close by, few enough that growing takes the whole match.
KERB_STEP = 8.8             # lamps and trees along the kerb, this far apart
PAVEMENT_FURNITURE = 2      # benches, bins, hydrants … along each pavement
PAVEMENT_PEOPLE = [1, 2, 2, 3]
CORNER_HEAP = [4, 5]          # small things heaped at each corner of a block
SIDE_HEAP = [2, 3]            # and halfway along each pavement
PARKED = 0.25               # the share of the kerb's parking places taken
SQUARE_CROWD = 50
PARK_PEOPLE = 5             # in each quarter of a park
GARDEN_PROPS = 1            # in each house's garden

GROUND_Y = {"plate": 0.02, "inner": 0.04, "marking": 0.012, "path": 0.06}

ASPHALT = "#5e646b"
ASPHALT_RGB = (94, 100, 107)
PAVEMENT = "#d6d0c4"
YARD = "#c9d8a8"
GRASS = "#86c96a"
PARK_PATH = "#e8dcc0"
PLAZA = "#efe2c4"
WATER = "#5fb3e6"
OUTSKIRTS = "#9ccf78"

HOUSE_WALLS = ["#fff1d6", "#ffd8a8", "#d3f9d8", "#d0ebff", "#ffc9c9", "#e5dbff", "#fff3bf", "#c3fae8",
               "#f8f0fc", "#ffe8cc"]
ROOFS = ["#c0492b", "#9c3d2e", "#4c6ef5", "#5c4033", "#2f9e8f", "#d9480f", "#6c4a8e", "#3b5b7a"]
SHOP_WALLS = ["#ffe066", "#ff8787", "#74c0fc", "#8ce99a", "#ffa94d", "#b197fc", "#f783ac", "#63e6be"]
AWNINGS = ["#e03131", "#1971c2", "#2f9e44", "#f08c00", "#862e9c", "#c2255c", "#0c8599"]
OFFICE_WALLS = ["#ffa8a8", "#63e6be", "#ffd8a8", "#a5d8ff", "#b2f2bb", "#eebefa", "#ffc078", "#99e9f2"]
TOWER_GLASS = ["#4dabf7", "#3bc9db", "#748ffc", "#69db7c", "#f59f00", "#38d9a9", "#9775fa", "#ff8787"]
CAR_COLORS = ["#e03131", "#1c7ed6", "#f8f9fa", "#212529", "#fab005", "#2f9e44", "#ae3ec9", "#fd7e14"]

WINDOWS = "City/Windows"
GLASS = "City/Glass"


# ---- small builders ---------------------------------------------------------

def part(name, center, size, color, shader=None, mesh_name="box", rotation=None, cast=True):
    return obj(name=name, position=center, rotation=rotation, scale=list(size),
               components=[mesh(mesh_name, color, shader=shader, cast=cast)])


def cylinder(name, base_y, diameter, height, color, x=0.0, z=0.0, cast=True):
    """A cylinder standing on `base_y` (the built-in one is 2 high, centred)."""
    return part(name, [x, base_y + height / 2, z], [diameter, height / 2, diameter], color,
                mesh_name="cylinder", cast=cast)


def swallowable(name, size, parts, position=None, turn=0.0):
    """A root whose box collider (size w, h, d from the ground up) is what
    holes measure and swallow; `parts` are drawn."""
    w, h, d = size
    return obj(name=name, position=position, rotation=[0, turn, 0] if turn else None,
               components=[box_collider(size=[w, h, d], center=[0, h / 2, 0])], children=parts)


def ground(name, center, size, color, y, area=None, texture=None, cast=False):
    """A flat piece of ground that hole openings cut; `area` marks it on the
    navigation mesh."""
    comps = [comp("GroundSurface"), mesh("plane", color, texture=texture, cast=cast)]
    if area is not None:
        comps.append(comp("NavArea", area=area, size=[10, 10]))
    return obj(name=name, position=[center[0], y, center[1]], scale=[size[0] / 10, 1, size[1] / 10],
               components=comps)


def place(template, name, x, z, turn=0.0):
    return ref(template, name=name, position=[x, 0, z], rotation=[0, turn, 0] if turn else None)


# ---- props: small templates used all over the city ----------------------------

def prop_templates():
    t = {}
    # Props are drawn with as few parts as still read: a city holds well over a
    # thousand of them, and every part is one more thing to draw.
    t["Hydrant"] = swallowable("Hydrant", (0.45, 0.85, 0.45), [
        cylinder("Body", 0, 0.36, 0.7, "#e03131"),
        part("Arms", [0, 0.5, 0], [0.45, 0.14, 0.14], "#c92a2a"),
    ])
    t["Bin"] = swallowable("Bin", (0.6, 0.95, 0.6), [
        cylinder("Body", 0, 0.58, 0.95, "#2b8a3e"),
    ])
    t["Bollard"] = swallowable("Bollard", (0.3, 0.9, 0.3), [
        cylinder("Post", 0, 0.26, 0.9, "#fcc419"),
    ])
    t["Cone"] = swallowable("Cone", (0.45, 0.7, 0.45), [
        part("Base", [0, 0.03, 0], [0.45, 0.06, 0.45], "#212529"),
        cylinder("Cone", 0.06, 0.3, 0.64, "#fd7e14"),
        cylinder("Stripe", 0.35, 0.32, 0.1, "#f8f9fa"),
    ])
    # The corner litter a level-1 opening (1.5) lives on: each a single part,
    # small enough for a rival's first reach (under 0.75).
    t["Crate"] = swallowable("Crate", (0.6, 0.6, 0.6), [
        part("Box", [0, 0.3, 0], [0.6, 0.6, 0.6], "#c08457"),
    ])
    t["Barrel"] = swallowable("Barrel", (0.55, 0.85, 0.55), [
        cylinder("Body", 0, 0.55, 0.85, "#1c7ed6"),
    ])
    t["TrashBag"] = swallowable("TrashBag", (0.55, 0.5, 0.55), [
        part("Bag", [0, 0.25, 0], [0.55, 0.5, 0.55], "#343a40", mesh_name="sphere"),
    ])
    t["Parcel"] = swallowable("Parcel", (0.5, 0.35, 0.4), [
        part("Box", [0, 0.175, 0], [0.5, 0.35, 0.4], "#e8c07d"),
    ])
    t["Mailbox"] = swallowable("Mailbox", (0.55, 1.3, 0.5), [
        part("Box", [0, 0.85, 0], [0.55, 0.9, 0.5], "#1c7ed6"),
        part("Foot", [0, 0.2, 0], [0.2, 0.4, 0.2], "#343a40"),
    ])
    for i, flowers in enumerate(["#f06595", "#fcc419", "#ff6b6b", "#cc5de8"]):
        t["FlowerPot_%d" % i] = swallowable("FlowerPot", (0.9, 0.95, 0.9), [
            part("Pot", [0, 0.3, 0], [0.9, 0.6, 0.9], "#c08457"),
            part("Flowers", [0, 0.75, 0], [0.75, 0.4, 0.75], flowers),
        ])
    t["Lamp"] = swallowable("Lamp", (0.5, 4.6, 0.5), [
        cylinder("Post", 0, 0.16, 4.4, "#343a40"),
        part("Light", [0, 4.35, 0.45], [0.36, 0.2, 0.9], "#fff3bf"),
    ])
    t["Bench"] = swallowable("Bench", (1.4, 0.95, 0.55), [
        part("Seat", [0, 0.25, 0.03], [1.4, 0.5, 0.45], "#a0522d"),
        part("Back", [0, 0.72, -0.2], [1.4, 0.46, 0.08], "#8d4a26"),
    ])
    t["Vending"] = swallowable("Vending", (1.0, 1.85, 0.8), [
        part("Body", [0, 0.925, 0], [1.0, 1.85, 0.8], "#e64980"),
        part("Front", [0, 1.1, 0.41], [0.7, 1.0, 0.02], "#d0ebff", cast=False),
    ])
    t["PhoneBooth"] = swallowable("PhoneBooth", (1.1, 2.4, 1.1), [
        part("Booth", [0, 1.15, 0], [1.1, 2.3, 1.1], "#c92a2a"),
        part("Glass", [0, 1.3, 0.56], [0.8, 1.4, 0.02], "#a5d8ff", cast=False),
        part("Top", [0, 2.35, 0], [1.0, 0.1, 1.0], "#a61e1e"),
    ])
    t["Bush"] = swallowable("Bush", (1.2, 1.0, 1.2), [
        part("Leaves", [0, 0.5, 0], [1.2, 1.0, 1.2], "#37b24d", mesh_name="sphere"),
    ])
    t["Tree"] = swallowable("Tree", (1.8, 4.2, 1.8), [
        cylinder("Trunk", 0, 0.3, 2.0, "#8d5524"),
        part("Crown", [0, 2.9, 0], [1.8, 2.5, 1.8], "#40c057", mesh_name="sphere"),
    ])
    t["TreeBig"] = swallowable("TreeBig", (3.4, 6.5, 3.4), [
        cylinder("Trunk", 0, 0.5, 3.0, "#7a4a21"),
        part("Crown", [0, 4.4, 0], [3.4, 4.2, 3.4], "#2f9e44", mesh_name="sphere"),
    ])
    t["Pine"] = swallowable("Pine", (2.2, 5.4, 2.2), [
        cylinder("Trunk", 0, 0.3, 1.0, "#7a4a21"),
        cylinder("Low", 1.0, 2.2, 1.4, "#2b8a3e"),
        cylinder("Mid", 2.4, 1.6, 1.3, "#2f9e44"),
        cylinder("Top", 3.7, 0.9, 1.7, "#37b24d"),
    ])
    t["Kiosk"] = swallowable("Kiosk", (2.4, 2.8, 2.0), [
        part("Body", [0, 1.1, 0], [2.2, 2.2, 1.8], "#fff3bf"),
        part("Roof", [0, 2.4, 0.1], [2.4, 0.25, 2.2], "#e8590c"),
        part("Window", [0, 1.3, 0.91], [1.6, 0.8, 0.02], "#343a40", cast=False),
    ])
    t["Stall"] = swallowable("Stall", (2.8, 2.6, 2.0), [
        part("Counter", [0, 0.5, 0.3], [2.6, 1.0, 1.2], "#8d6e63"),
        part("Goods", [0, 1.1, 0.3], [2.3, 0.2, 1.0], "#ffd43b"),
        part("PostL", [-1.25, 1.3, -0.8], [0.1, 2.6, 0.1], "#495057"),
        part("PostR", [1.25, 1.3, -0.8], [0.1, 2.6, 0.1], "#495057"),
        part("Canopy", [0, 2.5, 0], [2.8, 0.15, 2.0], "#f03e3e"),
    ])
    t["BusStop"] = swallowable("BusStop", (3.0, 2.6, 1.3), [
        part("Roof", [0, 2.5, 0], [3.0, 0.12, 1.3], "#1971c2"),
        part("Back", [0, 1.3, -0.55], [2.8, 2.2, 0.06], "#a5d8ff", cast=False),
        part("PostL", [-1.4, 1.25, -0.55], [0.1, 2.5, 0.1], "#495057"),
        part("PostR", [1.4, 1.25, -0.55], [0.1, 2.5, 0.1], "#495057"),
        part("Seat", [0, 0.45, -0.3], [2.2, 0.08, 0.4], "#495057"),
    ])
    t["Motorbike"] = swallowable("Motorbike", (0.6, 1.2, 1.8), [
        part("Frame", [0, 0.65, 0], [0.3, 0.4, 1.4], "#e03131"),
        part("Seat", [0, 0.9, -0.2], [0.35, 0.12, 0.7], "#212529"),
        part("WheelF", [0, 0.33, 0.62], [0.12, 0.66, 0.66], "#212529", mesh_name="sphere"),
        part("WheelB", [0, 0.33, -0.62], [0.12, 0.66, 0.66], "#212529", mesh_name="sphere"),
    ])
    t["PicnicTable"] = swallowable("PicnicTable", (1.8, 0.8, 1.6), [
        part("Top", [0, 0.75, 0], [1.8, 0.08, 0.8], "#b5651d"),
        part("BenchA", [0, 0.42, 0.65], [1.8, 0.06, 0.3], "#b5651d"),
        part("BenchB", [0, 0.42, -0.65], [1.8, 0.06, 0.3], "#b5651d"),
    ])
    t["Slide"] = swallowable("Slide", (1.4, 2.4, 3.6), [
        part("Tower", [0, 1.0, -1.2], [1.2, 2.0, 1.2], "#fab005"),
        part("Roof", [0, 2.25, -1.2], [1.4, 0.3, 1.4], "#e03131"),
        part("Chute", [0, 1.0, 0.6], [0.8, 0.1, 2.6], "#228be6", rotation=[35, 0, 0]),
    ])
    t["Statue"] = swallowable("Statue", (2.6, 6.0, 2.6), [
        part("Plinth", [0, 1.0, 0], [2.6, 2.0, 2.6], "#ced4da"),
        part("Figure", [0, 3.4, 0], [0.9, 2.8, 0.7], "#adb5bd"),
        part("Head", [0, 5.2, 0], [0.6, 0.6, 0.6], "#adb5bd", mesh_name="sphere"),
        part("Arm", [0.6, 4.4, 0], [0.3, 1.4, 0.3], "#adb5bd", rotation=[0, 0, -35]),
    ])
    t["Fountain"] = swallowable("Fountain", (9.0, 4.2, 9.0), [
        cylinder("Basin", 0, 9.0, 0.7, "#ced4da", cast=False),
        cylinder("Water", 0.7, 8.2, 0.05, WATER, cast=False),
        cylinder("Column", 0.7, 1.2, 2.2, "#adb5bd"),
        cylinder("Bowl", 2.9, 3.0, 0.4, "#ced4da"),
        cylinder("Jet", 3.3, 0.5, 0.9, "#a5d8ff", cast=False),
    ])
    t["FountainSmall"] = swallowable("FountainSmall", (3.6, 1.9, 3.6), [
        cylinder("Basin", 0, 3.6, 0.5, "#ced4da", cast=False),
        cylinder("Water", 0.5, 3.2, 0.04, WATER, cast=False),
        cylinder("Column", 0.5, 0.5, 1.4, "#adb5bd"),
    ])
    t["Billboard"] = swallowable("Billboard", (4.2, 5.5, 0.4), [
        part("PostL", [-1.5, 1.6, 0], [0.2, 3.2, 0.2], "#495057"),
        part("PostR", [1.5, 1.6, 0], [0.2, 3.2, 0.2], "#495057"),
        part("Board", [0, 4.1, 0], [4.2, 2.4, 0.2], "#ffd43b"),
        part("Picture", [0, 4.1, 0.11], [3.6, 1.8, 0.02], "#f03e3e", cast=False),
    ])
    for i, color in enumerate(CAR_COLORS):
        t["Car_%d" % i] = car(color, small=(i % 3 == 0))
    for i, color in enumerate(["#f59f00", "#1c7ed6", "#2f9e44", "#e03131"]):
        t["Bus_%d" % i] = bus(color)
    t["Van"] = van("#f8f9fa")
    t["Truck"] = truck("#1971c2")
    t["Taxi"] = car("#fcc419", small=False, sign=True)
    return {"Prefabs/City/%s.json" % name: tmpl for name, tmpl in t.items()}


def car(color, small=False, sign=False):
    """Facing +z. A small car fits a level-2 opening (3), a sedan level 3."""
    w, l = (1.6, 2.9) if small else (1.9, 4.2)
    parts = [
        part("Body", [0, 0.55, 0], [w, 0.7, l], color),
        part("Cabin", [0, 1.15, -0.1 * l], [w * 0.86, 0.55, l * 0.52], "#343a40"),
        part("Wheels", [0, 0.3, 0], [w + 0.06, 0.5, l * 0.7], "#212529"),
    ]
    if sign:
        parts.append(part("Sign", [0, 1.55, -0.1 * l], [0.6, 0.2, 0.3], "#f8f9fa"))
    return swallowable("Car", (w, 1.6 if sign else 1.45, l), parts)


def van(color):
    return swallowable("Van", (2.1, 2.4, 4.6), [
        part("Body", [0, 1.3, -0.3], [2.1, 2.0, 4.0], color),
        part("Nose", [0, 0.8, 2.0], [2.0, 1.0, 0.6], color),
        part("Windscreen", [0, 1.8, 1.71], [1.8, 0.7, 0.02], "#343a40", cast=False),
        part("Wheels", [0, 0.3, 0], [2.16, 0.55, 3.2], "#212529"),
    ])


def truck(color):
    """A lorry of 7.4: the first vehicle that needs an opening of 9 (level 5)."""
    return swallowable("Truck", (2.5, 3.4, 7.4), [
        part("Cab", [0, 1.3, 2.9], [2.4, 2.2, 1.6], "#e03131"),
        part("Box", [0, 1.85, -0.75], [2.5, 3.1, 5.6], color),
        part("Wheels", [0, 0.35, 0], [2.56, 0.7, 5.8], "#212529"),
    ])


def bus(color):
    """A city bus of 7.6, for an opening of 9 (level 5)."""
    return swallowable("Bus", (2.5, 3.2, 7.6), [
        part("Body", [0, 1.75, 0], [2.5, 2.5, 7.6], color, shader=WINDOWS),
        part("Skirt", [0, 0.45, 0], [2.4, 0.5, 7.4], "#343a40"),
        part("Roof", [0, 3.05, 0], [2.3, 0.15, 7.0], "#f8f9fa"),
    ])


def prop(name):
    return "Prefabs/City/" + name


PROPS = prop_templates()


# ---- buildings ---------------------------------------------------------------

def footprint(size, turn):
    """Width and depth on the ground of a box of `size` turned `turn` degrees."""
    w, _, d = size
    a = math.radians(turn)
    c, s = abs(math.cos(a)), abs(math.sin(a))
    return w * c + d * s, w * s + d * c


def collider_size(node):
    for c in node.get("components", []):
        if c["type"] == "BoxCollider":
            return c["size"]
    return None


class Lot:
    """Collects the objects of a block (buildings, props and people) and keeps
    them apart: swallowable objects are physics bodies, and two that start
    inside each other would fly apart."""

    def __init__(self, name, cx, cz, rng, great=None):
        self.name, self.cx, self.cz, self.rng = name, cx, cz, rng
        self.great = great  # the footprint of its great building, if it has one
        self.buildings, self.props, self.people, self.grounds = [], [], [], []
        self.taken = []
        self.count = 0

    def id(self, kind):
        self.count += 1
        return "%s_%s%d" % (self.name, kind, self.count)

    def fits(self, x, z, size, turn, margin=0.25, limit=PLATE):
        w, d = footprint(size, turn)
        box = (x - w / 2 - margin, z - d / 2 - margin, x + w / 2 + margin, z + d / 2 + margin)
        if limit is not None and (abs(x) + w / 2 > limit or abs(z) + d / 2 > limit):
            return False
        for b in self.taken:
            if box[0] < b[2] and b[0] < box[2] and box[1] < b[3] and b[1] < box[3]:
                return False
        self.taken.append(box)
        return True

    def add_building(self, node, x, z):
        turn = node.get("rotation", [0, 0, 0])[1]
        if not self.fits(x, z, collider_size(node), turn):
            return False
        node["position"] = r([self.cx + x, 0, self.cz + z])
        self.buildings.append(node)
        return True

    def add_prop(self, template, x, z, turn=0.0, limit=PLATE):
        if template == "FlowerPot":
            template = "FlowerPot_%d" % self.rng.randrange(4)
        size = collider_size(PROPS["Prefabs/City/%s.json" % template])
        if not self.fits(x, z, size, turn, limit=limit):
            return False
        self.props.append(place(prop(template), self.id(template), self.cx + x, self.cz + z, turn))
        return True

    def add_person(self, x, z, turn=None):
        turn = self.rng.uniform(0, 360) if turn is None else turn
        if not self.fits(x, z, roles.PERSON_BOX, turn, margin=0.15):
            return False
        template = roles.stander_path(self.rng.randrange(16))
        self.people.append(place(template, self.id("Person"), self.cx + x, self.cz + z, turn))
        return True


def house(rng, name, w, d, floors, turn):
    h = 3.0 * floors + 0.4
    wall, roof = rng.choice(HOUSE_WALLS), rng.choice(ROOFS)
    # A gable roof: a box turned 45° about the ridge, its lower half inside
    # the walls. It overhangs the eaves a little and never the gable ends,
    # where its hidden half would show below the eaves.
    ridge_x = w >= d
    span = (d if ridge_x else w) + 0.3
    side = span / math.sqrt(2)
    roof_h = span / 2
    parts = [
        part("Walls", [0, h / 2, 0], [w, h, d], wall, shader=WINDOWS),
        part("Roof", [0, h, 0], [w - 0.02, side, side] if ridge_x else [side, side, d - 0.02], roof,
             rotation=[45, 0, 0] if ridge_x else [0, 0, 45]),
        part("Door", [0, 1.05, d / 2 + 0.03], [1.0, 2.1, 0.08], "#8d5524", cast=False),
    ]
    if rng.random() < 0.5:
        parts.append(part("Chimney", [w * 0.25, h + roof_h * 0.7, 0], [0.6, roof_h * 1.2, 0.6], "#868e96"))
    return swallowable(name, (w, h + roof_h, d), parts, turn=turn)


def shop(rng, name, w, d, floors, turn):
    h = 3.2 * floors + 0.6
    wall, awning = rng.choice(SHOP_WALLS), rng.choice(AWNINGS)
    return swallowable(name, (w, h, d), [
        part("Walls", [0, h / 2, 0], [w, h, d], wall, shader=WINDOWS),
        part("Front", [0, 1.3, d / 2 + 0.02], [w * 0.8, 2.0, 0.05], "#343a40", cast=False),
        part("Awning", [0, 2.75, d / 2 + 0.5], [w * 0.9, 0.15, 1.0], awning),
        part("Parapet", [0, h + 0.2, 0], [w, 0.4, d], awning),
    ], turn=turn)


def office(rng, name, w, d, h, turn=0.0, glass=False):
    wall = rng.choice(TOWER_GLASS if glass else OFFICE_WALLS)
    cap_h = 1.6
    return swallowable(name, (w, h + cap_h, d), [
        part("Walls", [0, h / 2, 0], [w, h, d], wall, shader=GLASS if glass else WINDOWS),
        part("Plant", [0, h + cap_h / 2, 0], [w * 0.5, cap_h, d * 0.4], "#868e96"),
    ], turn=turn)


def tower(rng, name, w, d, h):
    glass = rng.choice(TOWER_GLASS)
    base_h = round(h * 0.55, 1)
    top_w, top_d = w * 0.76, d * 0.76
    return swallowable(name, (w, h + 6, d), [
        part("Base", [0, base_h / 2, 0], [w, base_h, d], glass, shader=GLASS),
        part("Top", [0, base_h + (h - base_h) / 2, 0], [top_w, h - base_h, top_d], glass, shader=GLASS),
        part("Crown", [0, h + 0.6, 0], [top_w * 0.6, 1.2, top_d * 0.6], "#dee2e6"),
        cylinder("Antenna", h + 1.2, 0.25, 4.8, "#868e96"),
    ])


def landmark(name, size, h):
    """The city's tallest: a wide podium, a slim shaft in two steps and a
    spire. Only a hole of level 20 opens wide enough (39) for its podium."""
    shaft, upper = size * 0.68, size * 0.5
    podium_h, mid = 12.0, h * 0.62
    return swallowable(name, (size, h + 14, size), [
        part("Podium", [0, podium_h / 2, 0], [size, podium_h, size], "#e9ecef", shader=WINDOWS),
        part("Shaft", [0, podium_h + (mid - podium_h) / 2, 0], [shaft, mid - podium_h, shaft], "#4dabf7",
             shader=GLASS),
        part("Upper", [0, mid + (h - mid) / 2, 0], [upper, h - mid, upper], "#74c0fc", shader=GLASS),
        part("Crown", [0, h + 1.5, 0], [upper * 0.7, 3.0, upper * 0.7], "#f8f9fa"),
        cylinder("Spire", h + 3.0, 0.6, 11.0, "#ced4da"),
    ])


# ---- blocks -------------------------------------------------------------------

def fill_grid(lot, n, make, gap=1.2):
    """n x n lots inside the block, each holding what make(x, z, room) builds."""
    pitch = (2 * INNER) / n
    for a in range(n):
        for b in range(n):
            x = -INNER + pitch * (a + 0.5)
            z = -INNER + pitch * (b + 0.5)
            make(x, z, pitch - gap, a, b)


def facing(a, b, n):
    """A turn that puts the front of a building on the lot's nearest street."""
    edge = [a, n - 1 - a, b, n - 1 - b]
    side = edge.index(min(edge))
    return [270, 90, 180, 0][side]


def residential(lot):
    """Houses in a grid of lots, with gardens; one block in two has a block
    of flats on four lots in a corner."""
    rng = lot.rng
    n = rng.choice([4, 4, 5])
    flats = rng.random() < 0.7
    corner = (rng.choice([0, n - 2]), rng.choice([0, n - 2]))
    if flats:
        pitch = 2 * INNER / n
        x = -INNER + pitch * (corner[0] + 1)
        z = -INNER + pitch * (corner[1] + 1)
        s = round(2 * pitch - 1.6, 1)
        lot.add_building(office(rng, lot.id("Flats"), s, round(s * rng.uniform(0.75, 1.0), 1),
                                round(rng.uniform(10, 19), 1)), x, z)

    gardens = []

    def make(x, z, room, a, b):
        if flats and corner[0] <= a <= corner[0] + 1 and corner[1] <= b <= corner[1] + 1:
            return
        if rng.random() < 0.1:
            lot.add_prop(rng.choice(["TreeBig", "Pine", "Tree"]), x, z)
            return
        w = round(rng.uniform(room * 0.6, room * 0.88), 1)
        d = round(rng.uniform(room * 0.6, room * 0.88), 1)
        floors = rng.choice([1, 1, 2, 2, 3])
        lot.add_building(house(rng, lot.id("House"), w, d, floors, facing(a, b, n)), x, z)
        gardens.append((x, z, room))
    fill_grid(lot, n, make, gap=0.9)
    # Gardens once every house stands, in the room the houses left.
    for x, z, room in gardens:
        for _ in range(GARDEN_PROPS):
            dx, dz = rng.choice([-1, 1]) * room * 0.44, rng.choice([-1, 1]) * room * 0.44
            lot.add_prop(rng.choice(["Bush", "FlowerPot", "Tree", "Bin", "Motorbike"]), x + dx, z + dz)


def commercial(lot):
    rng = lot.rng
    n = rng.choice([3, 3, 4])
    middle = (1,) if n == 3 else (1, 2)

    def make(x, z, room, a, b):
        if a in middle and b in middle:
            # A car park in the middle of the block.
            for k in range(3):
                lot.add_prop("Car_%d" % rng.randrange(len(CAR_COLORS)), x - 3 + 2.9 * k, z - 1.5, 0)
            lot.add_prop(rng.choice(["Kiosk", "Stall", "Vending", "Bush"]), x, z + 3)
            return
        w = round(rng.uniform(room * 0.72, room * 0.92), 1)
        d = round(rng.uniform(room * 0.5, room * 0.8), 1)
        lot.add_building(shop(rng, lot.id("Shop"), w, d, rng.choice([1, 2, 2, 3]), facing(a, b, n)), x, z)
    fill_grid(lot, n, make, gap=1.5)


def offices(lot):
    """A large office block in one corner and three smaller ones round it,
    each with a tree or a bench by its door."""
    rng = lot.rng
    big = lot.great
    edge = -INNER + big / 2 + 0.6
    lot.add_building(office(rng, lot.id("Office"), big, round(big * rng.uniform(0.6, 0.8), 1),
                            round(rng.uniform(34, 46), 1), glass=True), edge, edge)
    room = 2 * INNER - big - 2.4
    for x, z in [(INNER - room / 2, edge), (edge, INNER - room / 2), (INNER - room / 2, INNER - room / 2)]:
        w = round(rng.uniform(room * 0.8, room * 0.95), 1)
        d = round(rng.uniform(room * 0.7, room * 0.92), 1)
        lot.add_building(office(rng, lot.id("Office"), w, d, round(rng.uniform(16, 30), 1),
                                glass=rng.random() < 0.4), x, z)
        if rng.random() < 0.5:
            lot.add_prop(rng.choice(["Tree", "Bench", "FlowerPot", "Vending"]), x + room * 0.47, z - room * 0.47)


def highrise(lot):
    """One high-rise in the middle, shops and trees round it."""
    rng = lot.rng
    size = lot.great
    lot.add_building(tower(rng, lot.id("Tower"), size, size, round(rng.uniform(60, 85), 1)), 0, 0)
    edge = INNER - 2.6
    for x in (-edge, edge):
        for z in (-edge, edge):
            lot.add_building(shop(rng, lot.id("Shop"), 4.6, 4.6, rng.choice([1, 2]), 0), x, z)
    for k in range(10):
        a = 2 * math.pi * (k + 0.5) / 10
        lot.add_prop(rng.choice(["Tree", "Bush", "Bench", "FlowerPot"]), (size / 2 + 1.6) * math.sin(a) * 1.05,
                     (size / 2 + 1.6) * math.cos(a) * 1.05)


def stadium(lot):
    """The stadium: stands round a pitch."""
    size, h = lot.great, 14.0
    parts = [
        part("Pitch", [0, 0.3, 0], [size - 7, 0.6, size - 9], "#51cf66", cast=False),
        part("Lines", [0, 0.62, 0], [0.2, 0.04, size - 10], "#f8f9fa", cast=False),
        part("StandN", [0, h / 2, size / 2 - 2], [size, h, 4], "#e03131", shader=WINDOWS),
        part("StandS", [0, h / 2, -size / 2 + 2], [size, h, 4], "#1c7ed6", shader=WINDOWS),
        part("StandE", [size / 2 - 1.75, h * 0.4, 0], [3.5, h * 0.8, size - 8], "#fab005", shader=WINDOWS),
        part("StandW", [-size / 2 + 1.75, h * 0.4, 0], [3.5, h * 0.8, size - 8], "#fab005", shader=WINDOWS),
        part("RoofN", [0, h + 0.2, size / 2 - 3], [size + 1, 0.4, 6], "#dee2e6"),
        part("RoofS", [0, h + 0.2, -size / 2 + 3], [size + 1, 0.4, 6], "#dee2e6"),
    ]
    lot.add_building(swallowable(lot.id("Stadium"), (size, h + 0.4, size), parts), 0, 0)
    for x in (-16.5, 16.5):
        for z in (-12, -4, 4, 12):
            lot.add_prop("Lamp", x, z)


def towers(lot):
    rng = lot.rng
    # Two towers (one for level 9, one for level 10) and two smaller offices,
    # corners swapped from block to block.
    big = rng.sample(range(4), 2)
    sizes = [round(rng.uniform(17.4, 17.9), 1), round(rng.uniform(15.4, 16.8), 1)]
    for k, (a, b) in enumerate([(0, 0), (1, 0), (0, 1), (1, 1)]):
        x, z = -INNER / 2 + a * INNER, -INNER / 2 + b * INNER
        if k in big:
            s = sizes.pop()
            lot.add_building(tower(rng, lot.id("Tower"), s, s, round(rng.uniform(40, 70), 1)), x, z)
        else:
            s = round(rng.uniform(12.0, 15.0), 1)
            lot.add_building(office(rng, lot.id("Office"), s, s, round(rng.uniform(18, 30), 1), glass=True), x, z)


def landmark_block(lot):
    lot.add_building(landmark(lot.id("Landmark"), lot.great, 100.0), 0, 0)


def concert_hall(name, size):
    """A concert hall: a wide stepped podium with columns along its front and
    a shell roof rising in three steps."""
    d = size * 0.78
    parts = [
        part("Podium", [0, 1.0, 0], [size, 2.0, d], "#e9ecef"),
        part("Hall", [0, 6.0, -1.0], [size - 4, 8.0, d - 6], "#fff3bf", shader=WINDOWS),
        part("ShellLow", [0, 11.0, -1.0], [size - 8, 2.0, d - 10], "#f8f9fa"),
        part("ShellMid", [0, 13.0, -2.0], [size - 14, 2.0, d - 14], "#e9ecef"),
        part("ShellTop", [0, 15.0, -3.0], [size - 22, 2.0, d - 18], "#dee2e6"),
    ]
    for k in range(8):
        x = -(size - 6) / 2 + k * (size - 6) / 7
        parts.append(cylinder("Column", 2.0, 0.9, 8.0, "#f8f9fa", x=x, z=d / 2 - 2.0))
    parts.append(part("Banner", [0, 9.0, d / 2 - 2.4], [size * 0.4, 1.6, 0.2], "#c2255c", cast=False))
    return swallowable(name, (size, 16.0, d), parts)


def concert_hall_block(lot):
    rng = lot.rng
    d = lot.great * 0.78
    lot.add_building(concert_hall(lot.id("Hall"), lot.great), 0, -INNER + d / 2 + 0.2)
    for k in range(6):
        lot.add_prop(rng.choice(["Tree", "TreeBig"]), -15 + 6 * k, INNER - 2.2)


def university(name, w):
    """A university: a long hall of lecture rooms round a clock tower."""
    d, h = 13.0, 10.0
    return swallowable(name, (w, h + 9.0, d), [
        part("Wings", [0, h / 2, 0], [w, h, d], "#ffc9c9", shader=WINDOWS),
        part("Roof", [0, h + 0.3, 0], [w + 0.4, 0.6, d + 0.4], "#9c3d2e"),
        part("Tower", [0, h + 4.0, 0], [4.0, 8.0, 4.0], "#ffa8a8", shader=WINDOWS),
        part("Clock", [0, h + 5.5, 2.02], [2.2, 2.2, 0.05], "#f8f9fa", cast=False),
        part("Spire", [0, h + 8.5, 0], [2.6, 1.0, 2.6], "#9c3d2e"),
    ])


def university_block(lot):
    """The university on its lawn, trees and benches in front of it."""
    rng = lot.rng
    lot.add_building(university(lot.id("University"), lot.great), 0, -INNER + 7.5)
    for k in range(5):
        lot.add_prop(rng.choice(["Tree", "TreeBig", "Pine"]), -14 + 7 * k, 6.5)
        lot.add_prop("Bench", -10.5 + 7 * k, 10.0)
    for _ in range(6):
        lot.add_person(rng.uniform(-14, 14), rng.uniform(2.0, 4.5))


def hotel(rng, name, w):
    """A hotel: a tall slab with a lobby and a roof bar."""
    d, h = 12.0, round(rng.uniform(42, 50), 1)
    glass = rng.choice(TOWER_GLASS)
    return swallowable(name, (w, h + 2.0, d), [
        part("Lobby", [0, 2.5, 0.5], [w, 5.0, d - 1.0], "#f8f9fa", shader=GLASS),
        part("Slab", [0, 5.0 + (h - 5.0) / 2, 0], [w - 2.0, h - 5.0, d], glass, shader=WINDOWS),
        part("RoofBar", [0, h + 1.0, 0], [w * 0.4, 2.0, d * 0.6], "#343a40"),
        part("Sign", [0, h - 3.0, d / 2 + 0.05], [w * 0.3, 2.0, 0.1], "#fcc419", cast=False),
    ])


def hotel_block(lot):
    """The hotel, its pool garden and sunshades."""
    rng = lot.rng
    lot.add_building(hotel(rng, lot.id("Hotel"), lot.great), 0, INNER - 7.0)
    lot.grounds.append(ground(lot.id("Pool"), (lot.cx, lot.cz - 6.0), (16, 8), WATER, GROUND_Y["path"],
                              roles.AREA_YARD))
    for k in range(4):
        lot.add_prop("Stall", -12 + 8 * k, -14.5, 0)
    for x in (-13, 13):
        lot.add_prop("TreeBig", x, -6)


def park(lot):
    rng = lot.rng
    lot.grounds += [
        ground(lot.id("PathX"), (lot.cx, lot.cz), (2 * INNER, 3), PARK_PATH, GROUND_Y["path"], roles.AREA_SQUARE),
        ground(lot.id("PathZ"), (lot.cx, lot.cz), (3, 2 * INNER), PARK_PATH, GROUND_Y["path"], roles.AREA_SQUARE),
    ]
    pond = rng.random() < 0.5
    for qx in (-1, 1):
        for qz in (-1, 1):
            cx, cz = qx * INNER / 2, qz * INNER / 2
            if pond and qx == 1 and qz == 1:
                lot.grounds.append(ground(lot.id("Pond"), (lot.cx + cx, lot.cz + cz), (12, 10), WATER,
                                          GROUND_Y["path"], roles.AREA_YARD))
                # Water jets that leap out of the pond and sink back, for ever.
                for k, (jx, jz) in enumerate([(-3, 0), (0, 1.5), (3, 0)]):
                    lot.grounds.append(obj(name=lot.id("Jet"), position=[lot.cx + cx + jx, -10, lot.cz + cz + jz],
                                           scale=[0.3 + 0.1 * k, 2.5, 0.3 + 0.1 * k],
                                           components=[mesh("cylinder", "#d0ebff", cast=False), comp("BuildingAnim")]))
                continue
            for _ in range(7):
                x, z = cx + rng.uniform(-6.5, 6.5), cz + rng.uniform(-6.5, 6.5)
                lot.add_prop(rng.choice(["Tree", "Tree", "TreeBig", "Pine", "Bush"]), x, z)
            kind = rng.choice(["picnic", "play", "people"])
            if kind == "picnic":
                lot.add_prop("PicnicTable", cx + 2, cz - 2, rng.choice([0, 90]))
                lot.add_prop("PicnicTable", cx - 2, cz + 2, rng.choice([0, 90]))
            elif kind == "play":
                lot.add_prop("Slide", cx, cz, rng.choice([0, 90, 180, 270]))
            for _ in range(PARK_PEOPLE):
                lot.add_person(cx + rng.uniform(-5, 5), cz + rng.uniform(-5, 5))
    lot.add_prop("FountainSmall", 0, 0)
    for k in range(4):
        a = math.radians(45 + 90 * k)
        lot.add_prop("Bench", 3.6 * math.sin(a), 3.6 * math.cos(a), 45 + 90 * k + 180)
    for x, z in [(-10, 1.8), (10, -1.8), (1.8, 10), (-1.8, -10)]:
        lot.add_prop("Lamp", x, z)
    for _ in range(6):
        lot.add_person(rng.uniform(-8, 8), rng.choice([-1, 1]) * rng.uniform(0.2, 1.0))


def square(lot):
    """The central square: a big fountain, statues, a market and a crowd."""
    rng = lot.rng
    lot.add_prop("Fountain", 0, 0)
    for x, z in [(-11, -11), (11, 11)]:
        lot.add_prop("Statue", x, z)
    for k in range(6):
        lot.add_prop("Stall", -7.5 + 3.0 * k, -14.5, 180)
    for x, z in [(-14, 6), (-14, 10), (14, -6), (14, -10)]:
        lot.add_prop("Bench", x, z, 90 if x < 0 else 270)
    for x, z in [(-15, -15), (15, -15), (-15, 15), (15, 15), (0, 15.5), (-15.5, 0), (15.5, 0)]:
        lot.add_prop("TreeBig" if abs(x) == 15 and abs(z) == 15 else "FlowerPot", x, z)
    for x, z in [(-8, 8), (8, -8), (-8, -8), (8, 8)]:
        lot.add_prop("Lamp", x, z)
    lot.add_prop("Billboard", 0, 16.5, 180)
    lot.add_prop("Kiosk", 11, -3, 270)
    lot.add_prop("Vending", -11, 3, 90)
    for _ in range(SQUARE_CROWD):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(6.2, 13)
        lot.add_person(d * math.cos(a), d * math.sin(a))


def mall(lot):
    """A shopping centre with its car park."""
    rng = lot.rng
    w, d, h = lot.great, 22.0, 11.0
    parts = [
        part("Walls", [0, h / 2, 0], [w, h, d], "#f8f0fc", shader=WINDOWS),
        part("Entrance", [0, 4.0, d / 2 + 0.6], [9, 8, 1.2], "#74c0fc", shader=GLASS),
        part("Sign", [0, h + 1.2, d / 2 - 1], [12, 2.4, 0.6], "#e64980"),
        part("Roof", [0, h + 0.3, -2], [w - 6, 0.6, d - 8], "#adb5bd"),
    ]
    lot.add_building(swallowable(lot.id("Mall"), (w, h + 2.4, d), parts), 0, -INNER + d / 2 + 0.8)
    for row in (6.0, 12.5):
        for k in range(8):
            if rng.random() < 0.8:
                lot.add_prop("Car_%d" % rng.randrange(len(CAR_COLORS)), -15 + 4.2 * k, row, rng.choice([0, 180]))


FILL = {"R": residential, "C": commercial, "M": offices, "T": towers, "U": highrise, "G": stadium,
        "H": mall, "L": landmark_block, "O": concert_hall_block, "W": university_block, "V": hotel_block,
        "P": park, "S": square}
INNER_GROUND = {"P": (GRASS, roles.AREA_SQUARE), "S": (PLAZA, roles.AREA_SQUARE)}


# ---- streets ------------------------------------------------------------------

CORNER_LITTER = ["Crate", "Crate", "Barrel", "TrashBag", "TrashBag", "Parcel", "Cone", "Hydrant", "Bin"]


def corner_litter(lot, rng):
    """At each corner of a block, by the crossroads where the holes start, a
    heap of small things (crates, barrels, bags, parcels, a cone): a new hole
    finds its first points a few steps from where it starts, and a heap is
    eaten in one sweep, as a first bite should be."""
    for qx in (-1, 1):
        for qz in (-1, 1):
            spots = [(a, b) for a in range(3) for b in range(3)]
            rng.shuffle(spots)
            for a, b in spots[:rng.choice(CORNER_HEAP)]:
                along_x = PLATE - 0.55 - 0.8 * a
                along_z = PLATE - 0.55 - 0.8 * b
                lot.add_prop(rng.choice(CORNER_LITTER), qx * along_x, qz * along_z, rng.choice([0, 90]),
                             limit=PLATE + 0.3)


def side_litter(lot, rng):
    """Halfway along each pavement, between the corners' heaps, a smaller heap
    in the room the pavement's furniture left, so that a small hole walking
    the streets keeps finding bites. Drawn with its own random numbers, after
    the furniture, so the rest of the block stays as it was."""
    for side in range(4):
        def at(along, inset):
            d = PLATE - inset
            return [(along, d), (d, -along), (-along, -d), (-d, along)][side]
        for _ in range(rng.choice(SIDE_HEAP)):
            x, z = at(rng.uniform(-3.0, 3.0), rng.uniform(1.0, 2.2))
            lot.add_prop(rng.choice(CORNER_LITTER), x, z, rng.choice([0, 90]))


def pavement_props(lot, rng):
    """Along the four pavements of a block: lamps, trees and bollards by the
    kerb (trees lean out over the road), then hydrants, bins, benches, flower
    pots, now and then a phone booth, a mailbox or a vending machine, and
    people waiting about."""
    for side in range(4):
        turn = [0, 90, 180, 270][side]

        def at(along, inset):
            d = PLATE - inset
            return [(along, d), (d, -along), (-along, -d), (-d, along)][side]

        k = 0
        along = -16.5
        while along <= 16.6:
            kind = ["Lamp", "Tree", "Bollard", "Pine" if rng.random() < 0.3 else "Bush"][k % 4]
            x, z = at(along, 0.9 if kind in ("Tree", "Pine") else 0.4)
            lot.add_prop(kind, x, z, turn, limit=PLATE + 0.7)
            along += KERB_STEP
            k += 1
        for _ in range(PAVEMENT_FURNITURE):
            along = rng.uniform(-15.5, 15.5)
            x, z = at(along, rng.uniform(1.3, 2.0))
            lot.add_prop(rng.choice(["Hydrant", "Bin", "Bin", "Bench", "FlowerPot", "Mailbox", "Bollard",
                                     "Vending", "PhoneBooth", "Bush"]), x, z, turn)
        for _ in range(rng.choice(PAVEMENT_PEOPLE)):
            x, z = at(rng.uniform(-16, 16), rng.uniform(1.2, 2.1))
            lot.add_person(x, z)


def street_cars(lot, rng):
    """Parked cars along the kerbs of the block, a bus at a stop now and then."""
    for side in range(4):
        if rng.random() < 0.15:
            continue
        turn = [90, 180, 270, 0][side]
        d = PLATE + 1.75

        def at(along):
            return [(along, d), (d, -along), (-along, -d), (-d, along)][side]

        if rng.random() < 0.2:
            x, z = at(0)
            lot.add_prop("Bus_%d" % rng.randrange(4), x, z, turn, limit=None)
            bx, bz = [(0, PLATE - 1.2), (PLATE - 1.2, 0), (0, -PLATE + 1.2), (-PLATE + 1.2, 0)][side]
            lot.add_prop("BusStop", bx, bz, [0, 90, 180, 270][side])
            continue
        # Nose to tail between the crossings, each vehicle as long as it is,
        # with a gap now and then.
        along = -16.0
        while True:
            name = rng.choice(["Car_%d" % rng.randrange(len(CAR_COLORS))] * 6 +
                              ["Van", "Taxi", "Motorbike", "Truck"])
            length = collider_size(PROPS["Prefabs/City/%s.json" % name])[2]
            if along + length > 16.0:
                break
            if rng.random() < PARKED:
                x, z = at(along + length / 2)
                lot.add_prop(name, x, z, turn, limit=None)
            along += length + rng.uniform(0.9, 2.6)


def lane_texture():
    """A road's centre line: yellow dashes on asphalt, along the texture's v."""
    def px(x, y):
        dash = (y // 16) % 2 == 0 and 2 <= x <= 5
        return (255, 212, 59, 255) if dash else ASPHALT_RGB + (255,)
    return png_bytes(8, 128, px)


FLOWERS = [(255, 107, 107), (252, 196, 25), (240, 101, 149), (255, 255, 255), (204, 93, 232)]


def pavement_texture():
    """A block's pavement (42 x 42 at 4 pixels a unit): paving, and along its
    inner edge a flower bed, so that every street is lined with colour at no
    cost in points (a bed is painted on the ground, not a thing to swallow)."""
    size, per = 168, 4
    pave = tuple(int(PAVEMENT[i:i + 2], 16) for i in (1, 3, 5))

    def px(x, y):
        # Distance from the block's middle in units, along the nearer axis.
        ux, uy = abs(x + 0.5 - size / 2) / per, abs(y + 0.5 - size / 2) / per
        edge = max(ux, uy)
        if INNER - 0.05 <= edge <= INNER + 1.0:
            if (x * 7 + y * 13) % 5 == 0:
                return FLOWERS[(x * 3 + y) % len(FLOWERS)] + (255,)
            return (81, 157, 74, 255)
        # Paving slabs: a faint seam every two units.
        seam = x % (2 * per) == 0 or y % (2 * per) == 0
        return tuple(c - 10 if seam else c for c in pave) + (255,)
    return png_bytes(size, size, px)


def zebra_texture():
    """Bars of a crossing across the texture's u."""
    def px(x, y):
        bar = (x // 6) % 2 == 0 and 1 <= y <= 14
        return (240, 240, 235, 255) if bar else ASPHALT_RGB + (255,)
    return png_bytes(48, 16, px)


def street_marks():
    """Centre lines between the crossings and the crossings themselves."""
    marks = []
    length = 2 * PLATE - 2 * 3.0
    for s in STREETS[1:-1]:
        for b in BLOCKS:
            # A street along x at z = s and one along z at x = s, next to block b.
            marks.append(obj(name="LaneX_%d_%d" % (s, b), position=[b, GROUND_Y["marking"], s], rotation=[0, 90, 0],
                             scale=[0.025, 1, length / 10],
                             components=[comp("GroundSurface"), mesh("plane", "#ffffff", texture="Textures/City/lane",
                                                                     cast=False)]))
            marks.append(obj(name="LaneZ_%d_%d" % (s, b), position=[s, GROUND_Y["marking"], b],
                             scale=[0.025, 1, length / 10],
                             components=[comp("GroundSurface"), mesh("plane", "#ffffff", texture="Textures/City/lane",
                                                                     cast=False)]))
    crossings = []
    for sx in STREETS:
        for sz in STREETS:
            for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                # The arm of the crossing at (sx, sz) that leads off along (dx, dz).
                x, z = sx + dx * (ROAD + 1.7), sz + dz * (ROAD + 1.7)
                if abs(x) > HALF - 5 or abs(z) > HALF - 5:
                    continue
                # An arm along x crosses the street that runs along x: walked
                # along z, its bars lie along x, side by side across the road.
                across_x = dx != 0
                crossings.append(obj(
                    name="Crossing_%d_%d_%d%d" % (sx, sz, dx, dz), position=[x, GROUND_Y["marking"], z],
                    rotation=[0, 90 if across_x else 0, 0], scale=[2 * ROAD / 10, 1, 0.28],
                    components=[comp("GroundSurface"),
                                mesh("plane", "#ffffff", texture="Textures/City/zebra", cast=False),
                                comp("NavArea", area=roles.AREA_CROSSING, size=[10, 10])]))
    return marks + crossings


def border():
    """Outside the arena: grass all round and a low hedge on its edge. Only to look at."""
    far = 420.0
    out = []
    for k, (cx, cz, sx, sz) in enumerate([(0, (HALF + far) / 2, 2 * far, far - HALF), (0, -(HALF + far) / 2, 2 * far, far - HALF),
                                          ((HALF + far) / 2, 0, far - HALF, 2 * HALF), (-(HALF + far) / 2, 0, far - HALF, 2 * HALF)]):
        out.append(ground("Outskirts%d" % k, (cx, cz), (sx, sz), OUTSKIRTS, GROUND_Y["inner"]))
    for k, (cx, cz, sx, sz) in enumerate([(0, HALF + 0.4, 2 * HALF + 1.6, 0.8), (0, -HALF - 0.4, 2 * HALF + 1.6, 0.8),
                                          (HALF + 0.4, 0, 0.8, 2 * HALF), (-HALF - 0.4, 0, 0.8, 2 * HALF)]):
        out.append(part("Hedge%d" % k, [cx, 0.5, cz], [sx, 1.0, sz], "#2f9e44"))
    return out


# ---- the level ----------------------------------------------------------------

def generate_nodes():
    """Spawn nodes of the arena: the four crossroads round the middle. The
    spawn group (the scene canvas's Tr_RandomPositions) spreads the holes over
    the crossroads up to two blocks from the node on each side, which from
    these four covers the whole city and stays inside it."""
    nodes = [(sx, sz) for sx in (-24, 24) for sz in (-24, 24)]
    return obj(name="Tr_GenerateNodes", children=[
        obj(name="Node%d" % k, position=[x, 0, z]) for k, (x, z) in enumerate(nodes)])


def spawners():
    """Walker spawners at block corners by the crossings and in the squares."""
    out = []
    k = 0
    for j, row in enumerate(LAYOUT):
        for i, kind in enumerate(row):
            cx, cz = BLOCKS[i], BLOCKS[j]
            if kind in "PS":
                spots = [(cx + 5.0, cz), (cx - 5.0, cz)] if kind == "S" else [(cx, cz + 1.0)]
            elif (i + j) % 2 == 0:
                spots = [(cx + PLATE - 1.25, cz + PLATE - 1.25)]
            else:
                continue
            for x, z in spots:
                out.append(obj(name="NpcSpawner%d" % k, position=[x, 0, z],
                               components=[comp("NpcSpawner", MaxCount=5, JiangeTime=3.0)]))
                k += 1
    return obj(name="TrSpawners", children=out)


def city_level():
    rng = random.Random(1414)
    litter_rng = random.Random(1415)
    grounds = [
        obj(name="Ground", scale=[2 * HALF / 10 + 2, 1, 2 * HALF / 10 + 2],
            components=[comp("GroundSurface"), mesh("plane", ASPHALT, cast=False)]),
        obj(name="GroundCollider", components=[box_collider(size=[2 * HALF + 10, 1, 2 * HALF + 10],
                                                            center=[0, -0.5, 0])]),
    ]
    buildings, people = [], []
    great = {kind: list(sizes) for kind, sizes in GREAT.items()}
    for j, row in enumerate(LAYOUT):
        for i, kind in enumerate(row):
            cx, cz = BLOCKS[i], BLOCKS[j]
            lot = Lot("B%d%d" % (i, j), cx, cz, rng, great[kind].pop(0) if kind in great else None)
            FILL[kind](lot)
            color, area = INNER_GROUND.get(kind, (YARD, roles.AREA_YARD))
            grounds.append(ground(lot.name + "_Pavement", (cx, cz), (2 * PLATE, 2 * PLATE), "#ffffff",
                                  GROUND_Y["plate"], roles.AREA_PAVEMENT, texture="Textures/City/pavement"))
            grounds.append(ground(lot.name + "_Inner", (cx, cz), (2 * INNER, 2 * INNER), color, GROUND_Y["inner"], area))
            grounds.extend(lot.grounds)
            corner_litter(lot, rng)
            pavement_props(lot, rng)
            street_cars(lot, rng)
            side_litter(lot, litter_rng)
            buildings += lot.buildings + lot.props
            people += lot.people
    grounds += street_marks() + border()
    return obj(name="Level_1", components=[
        comp("SceneTools", TrBuildings="TrBuildings", TrPeople="TrPeople"),
        comp("NavMeshSurface", size=[2 * HALF, 2 * HALF], obstacles=["TrBuildings"], cellSize=0.5, agentRadius=0.3),
    ], children=[
        obj(name="Directional Light", rotation=[52, -35, 0], components=[
            comp("Light", lightType="Directional", color="#fff4e0", intensity=1.0, shadows=True, shadowStrength=0.45),
        ]),
        obj(name="TrGround", children=grounds),
        obj(name="TrBuildings", children=buildings),
        obj(name="TrPeople", children=people),
        spawners(),
        generate_nodes(),
    ])


def textures():
    return {"Textures/City/lane.png": lane_texture(), "Textures/City/zebra.png": zebra_texture(),
            "Textures/City/pavement.png": pavement_texture()}


def all_city():
    files = {"Prefabs/Levels/Level_1.json": city_level()}
    files.update(PROPS)
    files.update(roles.all_roles())
    files.update(textures())
    return files


# ---- counts ---------------------------------------------------------------------

def _box_of(node, templates):
    """The collider size of a swallowable node (inline or a template reference)."""
    if "template" in node:
        node = templates[node["template"] + ".json"]
    return collider_size(node)


def stats():
    files = all_city()
    level = files["Prefabs/Levels/Level_1.json"]
    groups = {c["name"]: c for c in level["children"]}
    sizes = []
    for group in ("TrPeople", "TrBuildings"):
        for node in groups[group]["children"]:
            size = _box_of(node, files)
            if size:
                sizes.append(size)
    scores = [int(max(s[0], s[2])) + 1 for s in sizes]
    by_level = {}
    for s in sizes:
        eat = max(s[0], s[2])
        level_needed = 1 if eat <= 1.5 else max(2, math.ceil((eat - 1) / 2 + 1))
        by_level[level_needed] = by_level.get(level_needed, 0) + 1
    return len(sizes), sum(scores), dict(sorted(by_level.items()))


if __name__ == "__main__":
    count, total, by_level = stats()
    print("swallowable objects: %d, points in all: %d" % (count, total))
    print("by the lowest level that swallows them:", by_level)
