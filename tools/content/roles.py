"""The city's people: the walker template "Prefabs/Roles/Role_0" and the
people who stand about in its squares ("Prefabs/Roles/Stand_*").

A person is a low-poly figure of boxes about 1.8 tall, facing +z: legs, a
torso, arms, a head with hair. Its clips move the limbs by keyframes; each
limb is one box whose key positions follow the arc about its joint, so no
extra pivot objects are needed."""

import math

from node import obj, comp, mesh, box_collider, r

SHIRTS = ["#ff6b6b", "#4dabf7", "#51cf66", "#fcc419", "#cc5de8", "#ff922b", "#20c997", "#f06595",
          "#5c7cfa", "#ffffff", "#343a40", "#e64980"]
TROUSERS = ["#343a40", "#495057", "#1c3d6e", "#364fc7", "#5f3dc4", "#8d6e63", "#2b8a3e"]
SKINS = ["#ffe0bd", "#f1c27d", "#e0ac69", "#c68642", "#8d5524", "#ffd7b5"]
HAIR = ["#2b1d0e", "#4a2f1b", "#7a4a21", "#e8c07d", "#111111", "#b03a2e", "#9e9e9e"]

# Limb boxes: size, and the joint they swing about (legs at the hip, arms at
# the shoulder); the rest stand still.
LEG = (0.17, 0.8, 0.2)
ARM = (0.13, 0.6, 0.14)
JOINTS = {"LegL": (-0.11, 0.8, 0), "LegR": (0.11, 0.8, 0), "ArmL": (-0.29, 1.38, 0), "ArmR": (0.29, 1.38, 0)}
LENGTHS = {"LegL": LEG[1], "LegR": LEG[1], "ArmL": ARM[1], "ArmR": ARM[1]}

# Walker areas of the city's navigation mesh (bit n: area n): pavements,
# crossings and squares; not the roads, not the yards between buildings.
AREA_PAVEMENT, AREA_CROSSING, AREA_SQUARE, AREA_YARD = 1, 2, 3, 4
WALKER_AREAS = (1 << AREA_PAVEMENT) | (1 << AREA_CROSSING) | (1 << AREA_SQUARE)

# Footprint of a standing person: the box a hole must swallow.
PERSON_BOX = (0.5, 1.8, 0.45)


def limb_pose(limb, pitch=0.0, roll=0.0):
    """Centre and Euler angles of a limb turned `pitch` about x (forward and
    back) and `roll` about z (out to the side) at its joint."""
    jx, jy, jz = JOINTS[limb]
    d = LENGTHS[limb] / 2
    p, q = math.radians(pitch), math.radians(roll)
    # The limb hangs along -y; Rz then Rx (the engine's order) carry it round.
    x, y, z = d * math.sin(q), -d * math.cos(q), 0.0
    y, z = y * math.cos(p) - z * math.sin(p), y * math.sin(p) + z * math.cos(p)
    return [jx + x, jy + y, jz + z], [pitch, 0, roll]


def track(limb, times, pitches, rolls=None):
    rolls = rolls or [0.0] * len(times)
    poses = [limb_pose(limb, p, q) for p, q in zip(pitches, rolls)]
    return {"target": limb, "times": r(times), "rotations": [r(rot) for _, rot in poses],
            "positions": [r(pos) for pos, _ in poses]}


def swing_clip(name, length, leg, arm, keys=8):
    """Legs and arms swinging in opposition, one stride per clip length."""
    times = [length * i / keys for i in range(keys + 1)]
    s = [math.sin(2 * math.pi * i / keys) for i in range(keys + 1)]
    return {"name": name, "length": length, "loop": True, "tracks": [
        track("LegL", times, [leg * v for v in s]),
        track("LegR", times, [-leg * v for v in s]),
        track("ArmL", times, [-arm * v for v in s]),
        track("ArmR", times, [arm * v for v in s]),
    ]}


def idle_clip(name="Idle", length=3.0, arm=4.0):
    times = [0, length / 2, length]
    return {"name": name, "length": length, "loop": True, "tracks": [
        track("ArmL", times, [0, 0, 0], [-arm, -arm * 0.3, -arm]),
        track("ArmR", times, [0, 0, 0], [arm, arm * 0.3, arm]),
    ]}


def wave_clip(length=1.2):
    times = [0, length / 2, length]
    return {"name": "Idle", "length": length, "loop": True, "tracks": [
        track("ArmR", times, [0, 0, 0], [150, 170, 150]),
        track("ArmL", times, [0, 0, 0], [-3, -3, -3]),
    ]}


def cheer_clip(length=0.9):
    times = [0, length / 2, length]
    return {"name": "Idle", "length": length, "loop": True, "tracks": [
        track("ArmL", times, [0, 0, 0], [-165, -120, -165]),
        track("ArmR", times, [0, 0, 0], [165, 120, 165]),
    ]}


def talk_clip(length=2.0):
    times = [0, length * 0.25, length * 0.5, length * 0.75, length]
    return {"name": "Idle", "length": length, "loop": True, "tracks": [
        track("ArmR", times, [-40, -60, -30, -55, -40], [10, 15, 5, 12, 10]),
        track("ArmL", times, [0, -10, 0, 0, 0], [-4, -4, -4, -4, -4]),
    ]}


def box_part(name, center, size, color, rotation=None):
    return obj(name=name, position=center, rotation=rotation, scale=list(size), components=[mesh("box", color)])


def model(idle, legs=True):
    """The figure and its clips: "Idle" (the given one), "Walk" and "Run". A
    figure that never walks stands on both legs in one box (one part fewer
    to draw, for the crowds of the squares)."""
    limbs = []
    for limb, size, color in (("LegL", LEG, TROUSERS[0]), ("LegR", LEG, TROUSERS[0]),
                              ("ArmL", ARM, SHIRTS[1]), ("ArmR", ARM, SHIRTS[1])):
        if limb.startswith("Leg") and not legs:
            continue
        pos, rot = limb_pose(limb)
        limbs.append(box_part(limb, pos, size, color, rot))
    if not legs:
        limbs.insert(0, box_part("Legs", [0, LEG[1] / 2, 0], (0.4, LEG[1], LEG[2]), TROUSERS[0]))
    clips = [idle, swing_clip("Walk", 1.6, 28, 22), swing_clip("Run", 1.0, 45, 40)]
    return obj(name="Model", components=[comp("MeshAnimator", speed=1, playOnEnable="Idle", clips=clips)], children=[
        box_part("Torso", [0, 1.11, 0], (0.44, 0.62, 0.26), SHIRTS[1]),
        box_part("Head", [0, 1.58, 0], (0.28, 0.28, 0.28), SKINS[0]),
        box_part("Hair", [0, 1.74, -0.02], (0.3, 0.1, 0.3), HAIR[0]),
    ] + limbs)


def look():
    return comp("RoleLook", Groups=[
        {"parts": ["Model/Torso", "Model/ArmL", "Model/ArmR"], "colors": SHIRTS},
        {"parts": ["Model/LegL", "Model/LegR", "Model/Legs"], "colors": TROUSERS},
        {"parts": ["Model/Head"], "colors": SKINS},
        {"parts": ["Model/Hair"], "colors": HAIR},
    ])


def walker():
    """What the spawners create: walks the pavements, crossings and squares,
    and falls into a hole as a standing person does (its box is what the
    hole measures)."""
    w, h, d = PERSON_BOX
    return obj(name="Role_0", components=[
        box_collider(size=[w, h, d], center=[0, h / 2, 0]),
        comp("NavMeshAgent", areaMask=WALKER_AREAS, reach=10),
        comp("RoleAction", Speed=1.5),
        look(),
    ], children=[model(idle_clip())])


def stander(idle):
    """A person standing in a square, swallowable like a building."""
    w, h, d = PERSON_BOX
    return obj(name="Person", components=[
        box_collider(size=[w, h, d], center=[0, h / 2, 0]),
        comp("BaseRole", Action=".", TrModel="Model"),
        comp("RoleAction", Speed=1.0),
        look(),
    ], children=[model(idle, legs=False)])


STANDERS = {"Stand_0": idle_clip(), "Stand_1": wave_clip(), "Stand_2": cheer_clip(), "Stand_3": talk_clip()}


def stander_path(i):
    return "Prefabs/Roles/Stand_%d" % (i % len(STANDERS))


def all_roles():
    files = {"Prefabs/Roles/Role_0.json": walker()}
    for name, idle in STANDERS.items():
        files["Prefabs/Roles/%s.json" % name] = stander(idle)
    return files
