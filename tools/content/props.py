"""Digit blocks, the signboard, the map and the scene canvas."""

from blocks import block_template
from node import obj, comp, mesh, box_collider, ref
from palette import TERRAIN_COLORS, SIDE_COLORS, DIGIT_COLOR, BOARD_COLOR

# 5 × 7 pixel digits, top row first.
FONT = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}

PIXEL = 0.8  # edge of a digit's small blocks; a digit is 4 wide, digits stand 5 apart


# The digits' small blocks fall in like any other but do not score: a level's
# number must not give its first board a head start (an "8" is seventeen
# blocks, a "1" ten, and three digits would be a fifth of a segment).
PIXEL_PATH = "Prefabs/Props/Shuzi/Pixel"


def pixel():
    return block_template("snow", "s", scores=False)


def digit(ch):
    """A digit written in small swallowable blocks lying on the ground. The
    map lays the last digit at the lowest x, so the digits' parent is turned
    half round (see map_template) and each digit is drawn turned half round
    too: read from the camera behind the start line, it stands upright."""
    rows = FONT[ch]
    children = []
    for j, row in enumerate(rows):
        for i, bit in enumerate(row):
            if bit != "1":
                continue
            x = (2 - i) * PIXEL
            z = (j - (len(rows) - 1)) * PIXEL
            children.append(ref(PIXEL_PATH, name="p%d_%d" % (j, i), position=[x, PIXEL / 2, z]))
    return obj(name=ch, children=children)


def all_digits():
    out = {"Prefabs/Props/Shuzi/%s.json" % ch: digit(ch) for ch in FONT}
    out[PIXEL_PATH + ".json"] = pixel()
    return out


def label(name, text, size, color, position, width=10, height=3, active=None):
    """A text label in a small world-space canvas, upright on the face of the
    board behind it (tilted, its upper half would sink into the board)."""
    return obj(name=name, active=active, position=position, children=[
        obj(name="Canvas", scale=0.02, components=[
            comp("RectTransform", sizeDelta=[width * 50, height * 50]),
            comp("Canvas", renderMode="WorldSpace"),
        ], children=[
            obj(name="Text", components=[
                comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                comp("Text", text=text, fontSize=size, color=color, alignment="MiddleCenter"),
            ]),
        ]),
    ])


def signboard():
    """The checkpoint after a segment: an arch with a board that shows the
    running count and, once judged, the rating; the board drops away on a pass."""
    post = lambda x: obj(name="Post", position=[x, 2.5, 0], scale=[0.6, 5, 0.6],
                         components=[mesh("box", "#adb5bd")])
    # The count and the rating are written on the board and drop away with it.
    board = obj(name="TrHeiban", position=[0, 5.5, 0], children=[
        obj(name="Board", scale=[13, 3, 0.4], components=[mesh("box", BOARD_COLOR)]),
        obj(name="Frame", position=[0, 0, 0.05], scale=[13.6, 3.6, 0.3], components=[mesh("box", "#fcc419")]),
        label("FinishLab", "0/10", 90, "#ffffff", [0, 0, -0.3], 12, 2.5),
        label("TongguanLab", "", 80, "#ffe066", [0, 0, -0.3], 12, 2.5, active=False),
    ])
    return obj(name="Paizi", components=[comp("Paizi")], children=[
        post(-7), post(7), board,
        obj(name="TrDimian", position=[0, 0.01, 0], scale=[2.4, 1, 0.3],
            components=[comp("GroundSurface"), mesh("plane", "#fff3bf", cast=False)]),
    ])


def finish_line():
    checks = []
    for i in range(12):
        for j in range(2):
            color = "#212529" if (i + j) % 2 == 0 else "#f8f9fa"
            # Painted on the ground: a hole's opening cuts them as it cuts the ground.
            checks.append(obj(name="Tile", position=[-11 + i * 2 + 1, 0.01, j * 2 - 1], scale=[0.2, 1, 0.2],
                              components=[comp("GroundSurface"), mesh("plane", color, cast=False)]))
    return obj(name="TrEndPoint", components=[comp("EndPoint")], children=checks + [
        obj(name="Flag", position=[-11.5, 3, 0], scale=[0.3, 6, 0.3], components=[mesh("box", "#f8f9fa")]),
        obj(name="Flag", position=[11.5, 3, 0], scale=[0.3, 6, 0.3], components=[mesh("box", "#f8f9fa")]),
        obj(name="Banner", position=[0, 6, 0], scale=[23.5, 1.2, 0.3], components=[mesh("box", "#ff6b6b")]),
    ])


def map_template():
    """The level track: ground, side strips, the parents of the digits, the
    segments and the signboards, and the finish line."""
    # The plane mesh is 10 × 10; the ground is 25 wide and 340 long. Its
    # collider is thin: a block that has dropped below it never catches on it.
    ground = obj(name="TrPlane", position=[0, 0, 140], scale=[2.5, 1, 34], components=[
        comp("GroundSurface"),
        mesh("plane", TERRAIN_COLORS[0], cast=False),
        box_collider(size=[10, 0.2, 10], center=[0, -0.1, 0]),
    ])
    side = lambda name, x: obj(name=name, position=[x, 0.3, 140], scale=[3, 0.6, 340],
                               components=[mesh("box", SIDE_COLORS[0], cast=False)])
    outside = lambda name, x: obj(name=name, position=[x, -0.01, 140], scale=[6, 1, 34],
                                  components=[comp("GroundSurface"), mesh("plane", "#e7f5ff", cast=False)])
    return obj(name="Map_1", components=[
        comp("GKMapTool", TerrainColors=TERRAIN_COLORS, ImgColors=SIDE_COLORS, LeftImg="LeftImg",
             RightImg="RightImg"),
    ], children=[
        ground,
        side("LeftImg", -14), side("RightImg", 14),
        outside("OutsideLeft", -45.5), outside("OutsideRight", 45.5),
        # Turned half round: the number reads left to right for the camera.
        obj(name="TrLevel", position=[0, 0, 12], rotation=[0, 180, 0]),
        obj(name="TrBuildings"),
        obj(name="TrPaizis"),
        finish_line(),
    ])
