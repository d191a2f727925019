"""Hole templates, skins, trail effects and the skin table.

A hole template is built at unit size: the opening has radius 1 and the
level hole scales the whole template to its radius in world units. Below the
opening a funnel of walls on the hole's own layer keeps falling blocks
inside it while the hole moves on."""

import math

from node import obj, comp, mesh, box_collider, hexcolor, mix, from_hex

CLASSIC = [101, 102, 103, 104, 105, 106]
COIN = [1, 2, 3, 4, 5, 8, 9, 12, 13]
SPECIAL = [16, 19, 20, 22, 23, 24, 25, 27, 28]

SKIN_COLORS = {
    101: "4DABF7", 102: "FF6B6B", 103: "51CF66", 104: "FCC419", 105: "CC5DE8", 106: "FF922B",
    1: "22B8CF", 2: "F06595", 3: "94D82D", 4: "845EF7", 5: "FF8787", 8: "20C997", 9: "FAB005",
    12: "5C7CFA", 13: "E64980",
    16: "FFD43B", 19: "63E6BE", 20: "FF6B6B", 22: "74C0FC", 23: "B197FC", 24: "FFA94D",
    25: "38D9A9", 27: "F783AC", 28: "A9E34B",
}

TRAILS = ["dot", "star", "heart"]


def hole_name(skin_id):
    if skin_id in CLASSIC:
        return "Hole_0"
    if skin_id in COIN:
        return "Hole_1"
    return "Hole_2"


def effect_name(skin_id):
    if skin_id not in SPECIAL:
        return ""
    return "Trail_%s" % TRAILS[SPECIAL.index(skin_id) % len(TRAILS)]


def skin_table():
    lines = ["id,hole,color,effect", "皮肤编号,黑洞模板,颜色,特效"]
    for sid in CLASSIC + COIN + SPECIAL:
        lines.append("%d,%s,%s,%s" % (sid, hole_name(sid), SKIN_COLORS[sid], effect_name(sid)))
    return "\n".join(lines) + "\n"


def funnel(walls=16, tilt=25.0, slant=1.4, thickness=0.15, top=-0.04):
    """Walls leaning inwards below the opening: the top edge just outside the
    rim, the bottom narrower, so that blocks slide to the middle as they drop."""
    out = []
    r_top = 1.0 + thickness / 2 + 0.02
    t = math.radians(tilt)
    length = 2 * math.pi * r_top / walls * 1.15
    for i in range(walls):
        a = 360.0 * i / walls
        ar = math.radians(a)
        radial = r_top - math.sin(t) * slant / 2
        y = top - math.cos(t) * slant / 2
        out.append(obj(name="Rim%d" % i, position=[radial * math.sin(ar), y, radial * math.cos(ar)],
                       rotation=[tilt, a, 0], components=[box_collider(size=[length, slant, thickness])]))
    # A floor far down keeps nothing; blocks leave through the bottom and drop out of the world.
    return obj(name="Rim", children=out)


def crown():
    spikes = []
    for i in range(5):
        a = 2 * math.pi * i / 5
        spikes.append(obj(name="Spike", position=[0.18 * math.sin(a), 0.18, 0.18 * math.cos(a)],
                          scale=[0.08, 0.22, 0.08], components=[mesh("box", "#ffd43b")]))
    return obj(name="Huangguan", active=False, position=[0, 0.9, 0], children=[
        obj(name="Band", scale=[0.42, 0.08, 0.42], components=[mesh("cylinder", "#fab005")]),
    ] + spikes)


def hole_template(name, style):
    return obj(name=name, children=[
        obj(name="BlackHole", components=[
            comp("HoleOpening", radius=1.0, rimWidth=0.09 if style == 0 else 0.12, depth=2.0),
        ]),
        crown(),
        obj(name="ColliderTrigger", layer=8, position=[0, -0.25, 0], components=[
            box_collider(size=[1.6, 0.6, 1.6], trigger=True),
        ]),
        funnel(walls=16 if style != 2 else 20),
        obj(name="Resurrection", active=False, position=[0, 1.2, 0], children=[
            obj(name="DownTimeLabel", rotation=[40, 0, 0], children=[
                obj(name="Canvas", scale=0.01, components=[
                    comp("RectTransform", sizeDelta=[120, 80]),
                    comp("Canvas", renderMode="WorldSpace"),
                ], children=[
                    obj(name="Text", components=[
                        comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                        comp("Text", text="6", fontSize=60, color="#ffffff", alignment="MiddleCenter"),
                    ]),
                ]),
            ]),
        ]),
    ])


def all_holes():
    return {"Prefabs/Holes/Hole_%d.json" % i: hole_template("Hole_%d" % i, i) for i in range(3)}


def arena_crown():
    """The leader's crown, floating above the opening: a golden band with five
    points, each tipped with a gem."""
    gems = ["#ff4d6d", "#4dabf7", "#69db7c", "#ff4d6d", "#4dabf7"]
    parts = [
        obj(name="Band", position=[0, 0.1, 0], scale=[1.0, 0.22, 1.0], components=[mesh("cylinder", "#fab005")]),
        obj(name="Rim", position=[0, 0.0, 0], scale=[1.08, 0.06, 1.08], components=[mesh("cylinder", "#e67700")]),
    ]
    for i in range(5):
        a = 2 * math.pi * i / 5
        x, z = 0.44 * math.sin(a), 0.44 * math.cos(a)
        parts.append(obj(name="Point%d" % i, position=[x, 0.34, z], rotation=[0, math.degrees(a) + 45, 0],
                         scale=[0.16, 0.36, 0.16], components=[mesh("box", "#ffd43b")]))
        parts.append(obj(name="Gem%d" % i, position=[x, 0.56, z], scale=0.14,
                         components=[mesh("sphere", gems[i])]))
    return obj(name="Huangguan", active=False, position=[0, 1.5, 0], rotation=[-20, 0, 0], children=parts)


def arena_rim(walls=20, radius=1.5, depth=2.0, thickness=0.12):
    """Upright walls below the ground around the opening, wide enough for the
    corners of a square that fits the opening. A claimed building sinks inside
    them and they carry it along while the hole moves on."""
    out = []
    length = 2 * math.pi * (radius + thickness / 2) / walls * 1.1
    for i in range(walls):
        a = 360.0 * i / walls
        ar = math.radians(a)
        out.append(obj(name="Rim%d" % i, position=[(radius + thickness / 2) * math.sin(ar), -0.05 - depth / 2,
                                                   (radius + thickness / 2) * math.cos(ar)],
                       rotation=[0, a, 0], components=[box_collider(size=[length, depth, thickness])]))
    return obj(name="Rim", children=out)


def arena_hole_template(name, style):
    """An arena hole: the whole template scales to the hole's HoleRadius,
    which is the opening's diameter, so everything that follows the opening
    sits under "BlackHole" at half scale, built like the level hole's at
    radius 1. The swallow volume, the crown and the rim go out with the
    opening while the hole is swallowed; the revive countdown stays."""
    return obj(name=name, children=[
        obj(name="BlackHole", scale=0.5, components=[
            comp("HoleOpening", radius=1.0, rimWidth=0.09 if style == 0 else 0.12, depth=2.0),
        ], children=[
            # Centred on the opening, so that two holes' volumes are as far
            # apart as their centres; tall enough to reach what stands on the ground.
            obj(name="ColliderTrigger", layer=8, components=[box_collider(size=[2.0, 2.0, 2.0], trigger=True)]),
            arena_crown(),
            arena_rim(),
        ]),
        obj(name="Resurrection", active=False, position=[0, 1.1, 0], children=[
            obj(name="DownTimeLabel", rotation=[40, 0, 0], children=[
                obj(name="Canvas", scale=0.01, components=[
                    comp("RectTransform", sizeDelta=[160, 120]),
                    comp("Canvas", renderMode="WorldSpace"),
                ], children=[
                    obj(name="Text", components=[
                        comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                        comp("Text", text="5", fontSize=100, color="#ffffff", alignment="MiddleCenter",
                             fontStyle="Bold"),
                    ]),
                ]),
            ]),
        ]),
    ])


ARENA_HOLES = {"Hole_%d" % i: "ArenaHole_%d" % i for i in range(3)}


def all_arena_holes():
    return {"Prefabs/Holes/%s.json" % arena: arena_hole_template(arena, i)
            for i, arena in enumerate(ARENA_HOLES.values())}


def skin_template(sid, index):
    """Decorations that sit on the rim: knobs that turn with the steering, the
    direction arrow, and the experience ring."""
    base = from_hex(SKIN_COLORS[sid])
    light = hexcolor(mix(base, (1, 1, 1), 0.45))
    dark = hexcolor(mix(base, (0, 0, 0), 0.3))
    color = hexcolor(base)
    group = 0 if sid in CLASSIC else (1 if sid in COIN else 2)
    knobs = [4, 6, 8][(index + group) % 3]
    shape = ["sphere", "box", "cylinder"][(index // 3 + group) % 3]
    size = 0.12 + 0.03 * (index % 3)
    deco = []
    for i in range(knobs):
        a = 2 * math.pi * (i + 0.5) / knobs
        deco.append(obj(name="Knob%d" % i, position=[1.12 * math.sin(a), size / 2, 1.12 * math.cos(a)],
                        scale=[size, size * (1.6 if group == 2 else 1.0), size],
                        components=[mesh(shape, light if i % 2 else color)]))
    if group == 2:
        for i in range(knobs):
            a = 2 * math.pi * i / knobs
            deco.append(obj(name="Gem%d" % i, position=[1.2 * math.sin(a), 0.05, 1.2 * math.cos(a)],
                            rotation=[0, math.degrees(a) + 45, 0], scale=[0.09, 0.09, 0.09],
                            components=[mesh("box", "#ffffff")]))
    # The arrow turns about the hole's centre: at rest it points ahead (+z);
    # an arena hole turns it to where it is heading.
    arrow = obj(name="Tr_Jiantou", position=[0, 0.02, 0], rotation=[0, -90, 0], children=[
        obj(name="Head", position=[1.45, 0, 0], children=[
            obj(name="Left", position=[-0.07, 0, 0.07], rotation=[0, -45, 0], scale=[0.26, 0.05, 0.07],
                components=[mesh("box", dark, cast=False)]),
            obj(name="Right", position=[-0.07, 0, -0.07], rotation=[0, 45, 0], scale=[0.26, 0.05, 0.07],
                components=[mesh("box", dark, cast=False)]),
        ]),
    ])
    ring = obj(name="CurExpImage", rotation=[90, 0, 0], position=[0, 0.03, 0], children=[
        obj(name="Canvas", scale=0.01, components=[
            comp("RectTransform", sizeDelta=[250, 250]),
            comp("Canvas", renderMode="WorldSpace"),
        ], children=[
            obj(name="Ring", components=[
                comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                comp("Image", sprite="Textures/UI/ring", color=light, imageType="Filled", fillMethod="Radial360",
                     raycastTarget=False),
            ]),
        ]),
    ])
    return obj(name="skin_%d" % sid, children=[
        obj(name="Tr_Rotate", children=deco),
        arrow,
        ring,
    ])


def all_skins():
    out = {}
    for i, sid in enumerate(CLASSIC + COIN + SPECIAL):
        out["Prefabs/Skins/skin_%d.json" % sid] = skin_template(sid, i)
    return out


def trail(name, sprite):
    sprites = []
    for i in range(8):
        sprites.append(obj(name="Mark%d" % i, active=False, components=[
            comp("RectTransform", sizeDelta=[0.25, 0.25]),
            comp("Image", sprite=sprite, raycastTarget=False),
        ]))
    # The marks lie on the ground: a hole's opening cuts them as it cuts the ground.
    return obj(name=name, rotation=[90, 0, 0], scale=4, components=[
        comp("RectTransform", sizeDelta=[1, 1]),
        comp("Canvas", renderMode="WorldSpace"),
        comp("GroundSurface"),
        comp("SkinEffect", Sprite=sprite),
    ], children=sprites)


def all_effects():
    out = {}
    for t in TRAILS:
        out["Prefabs/Effects/Trail_%s.json" % t] = trail("Trail_%s" % t, "Textures/Trail/%s" % t)
    return out


def grow_effect():
    """The flash around the hole when it grows: a ring of bright squares."""
    pieces = []
    for i in range(12):
        a = 2 * math.pi * i / 12
        pieces.append(obj(name="Spark%d" % i, position=[1.3 * math.sin(a), 0.3, 1.3 * math.cos(a)],
                          rotation=[0, math.degrees(a), 45], scale=0.12,
                          components=[mesh("box", "#fff3bf", cast=False)]))
    return obj(name="TX_Big", children=pieces)


def finish_effect():
    """Confetti above the finish line."""
    import random
    rng = random.Random(7)
    colors = ["#ff6b6b", "#fcc419", "#51cf66", "#4dabf7", "#cc5de8", "#ff922b"]
    pieces = []
    for i in range(40):
        pieces.append(obj(name="Confetti%d" % i,
                          position=[rng.uniform(-1.5, 1.5), rng.uniform(0.5, 2.5), rng.uniform(-1.5, 1.5)],
                          rotation=[rng.uniform(0, 90), rng.uniform(0, 360), rng.uniform(0, 90)],
                          scale=[0.12, 0.02, 0.08], components=[mesh("box", colors[i % len(colors)], cast=False)]))
    return obj(name="TX_Combine", children=pieces)
