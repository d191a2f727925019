"""The scene canvas (menu stage, hole display, spawn points, camera rig and
light) and the scenes."""

import math

from node import obj, comp, mesh


def camera_rig():
    return obj(name="CameraRig", scale=1.4, components=[comp("FollowCamera")], children=[
        obj(name="MainCamera", tag="MainCamera", position=[0, 25, -29], rotation=[40, 0, 0], components=[
            comp("Camera", fieldOfView=50, nearClip=0.5, farClip=400, clearFlags="SolidColor",
                 backgroundColor="#bde0fe", depth=0),
            # Switched on by the rig while the player is offered a revive.
            comp("GreyShaderEffect", curShader="Effects/Grey", enabled=False),
            # Scenery between the camera and the hole fades so the hole stays in sight.
            comp("SCameraTransparent"),
        ]),
    ])


def random_positions():
    """Spawn points around the spawn node, one of the four crossroads nearest
    the city's middle: the 5 x 5 crossroads round it, 48 apart, minus the
    node itself. So every hole starts on a street, with the pavements' small
    things at the corners close by and the next hole a block away; none lies
    more than 96 from the node along an axis, so all stay in the city."""
    points = [(48 * a, 48 * b) for a in range(-2, 3) for b in range(-2, 3) if (a, b) != (0, 0)]
    return obj(name="Tr_RandomPositions", children=[
        obj(name="Pos%d" % i, position=[x, 0, z]) for i, (x, z) in enumerate(points)])


def stage():
    """A ring of tiles around the menu's hole display. It belongs to the skin
    shop: hidden below the ground at other times, it rises to lie on the
    ground while the shop shows the hole above it (a hole's opening cuts it
    as it cuts the ground); the middle stays open so the pit is seen through
    the opening."""
    tiles = []
    for i in range(24):
        a = 360.0 * i / 24
        ar = math.radians(a)
        color = "#ffffff" if i % 2 == 0 else "#ffe8cc"
        tiles.append(obj(name="Tile%d" % i, position=[6.4 * math.sin(ar), -0.24, 6.4 * math.cos(ar)],
                         rotation=[0, a, 0], scale=[1.75, 0.5, 2.6],
                         components=[comp("GroundSurface"), mesh("box", color)]))
    return obj(name="TrStage", active=False, position=[0, -1.2, 0], children=tiles)


def scene_canvas():
    return obj(name="SceneCanvas", children=[
        stage(),
        # The menu's hole display, as big as the level hole that takes its place.
        obj(name="TrHole", scale=4),
        random_positions(),
        camera_rig(),
        obj(name="Sun", rotation=[52, -35, 0], components=[
            comp("Light", lightType="Directional", color="#fff4e0", intensity=1.0, shadows=True,
                 shadowStrength=0.45),
        ]),
    ])


def scenes():
    return {
        "Scenes/start.json": {"objects": [obj(name="GameStart", components=[comp("GameStart")])]},
        "Scenes/map.json": {"objects": []},
        "Scenes/city.json": {"objects": []},
    }


def screen_log():
    """The on-screen log viewer: a transparent panel of small text over the game."""
    return obj(name="ScreenLog", components=[
        comp("RectTransform", sizeDelta=[720, 1280]),
        comp("Canvas", renderMode="ScreenSpaceOverlay", sortingOrder=100),
        comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=[720, 1280]),
        comp("ScreenLog", Label="Text"),
    ], children=[
        obj(name="Backdrop", components=[
            comp("RectTransform", anchorMin=[0, 0.55], anchorMax=[1, 1], sizeDelta=[0, 0]),
            comp("Image", color="#00000099", raycastTarget=False),
        ]),
        obj(name="Text", components=[
            comp("RectTransform", anchorMin=[0, 0.55], anchorMax=[1, 1], sizeDelta=[-24, -24]),
            comp("Text", text="", fontSize=18, color="#ffffff", alignment="UpperLeft"),
        ]),
    ])
