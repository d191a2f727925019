"""The promotion panels under "AdUI/UI/": the banner of game icons, the
menu's video teaser, the introduction sheet of one game and the full-page
insert, with their pictures. They use the game's own builders and sprites
so that they look like the rest of its screens."""

import images
from node import comp
from ui_panels import (BACKDROP, CLEAR, DARK, GREEN, MID, SOFT, WHITE, backdrop, button, full, icon, image,
                       label_button, panel, text, ui, words)

TEX = "Textures/AdUI/"
BANNER_ITEMS = 12   # at least as many as the catalogue's banner games
SHOT_W, SHOT_H = 198, 352  # one screenshot slot, 9:16
SHOT_GAP = 20


def _sprite(name):
    return TEX + name


def raw_image(color="#ffffff00", raycast=False):
    """A picture set by code; see-through until it has one."""
    return comp("RawImage", color=color, raycastTarget=raycast)


def close_button(name, pos, anchor=(0.5, 0.5), size=56, face="#00000066", mark=WHITE):
    return button(name, "Textures/UI/disc", face, pos, (size, size), anchor=anchor, children=[
        icon("Icon", "icon_close", (0, 0), size * 0.55, mark),
    ])


def banner_item(i):
    return ui("Item%d" % i, (0, 0), (100, 100), active=False, components=[
        image(None, CLEAR, raycast=True),
        comp("Button", transition="ColorTint", pressedColor="#c9c9c9", highlightedColor="#f5f5f5"),
    ], children=[
        ui("IconImg", (0, 11), (70, 70), components=[raw_image()]),
        ui("NameLab", (0, -35), (98, 24), components=[text("", 15, DARK, bold=False)]),
    ])


def banner():
    return panel("UiBannerPanel", [
        ui("TrBottom", (0, 82), (720, 130), anchor=(0.5, 0), children=[
            ui("TrBgImg", (0, 0), (700, 120), components=[image(_sprite("strip"), "#ffffffee")]),
            ui("TrMask", (0, 0), (694, 100), components=[comp("RectMask2D")], children=[
                ui("TrItems", (0, 0), (100, 100), components=[
                    comp("GridLayoutGroup", cellSize=[100, 100], constraint="FixedRowCount", constraintCount=1),
                ], children=[banner_item(i) for i in range(BANNER_ITEMS)]),
            ]),
        ]),
    ])


# The teaser stands at the right edge just above the menu's arena button,
# anchored like it to the middle of the right side, so that the two keep
# their gap on every window shape and the teaser covers no control.
TEASER_W, TEASER_H = 224, 180
TEASER_POS = (-14 - TEASER_W / 2, -46 + TEASER_H / 2)  # bottom 12 above the arena button's top
VIDEO_W, VIDEO_H = 208, 117  # 16:9


def video():
    top = TEASER_H / 2 - 8 - VIDEO_H / 2
    row = -TEASER_H / 2 + 27
    return panel("UiVideoPanel", [
        ui("Btn_Url", TEASER_POS, (TEASER_W, TEASER_H), anchor=(1, 0.5), components=[
            image(_sprite("frame"), WHITE, raycast=True),
            comp("Button", transition="ColorTint", pressedColor="#dddddd", highlightedColor="#f8f8f8"),
        ], children=[
            ui("Screen", (0, top), (VIDEO_W, VIDEO_H), components=[image(None, "#212529")]),
            ui("VideoPlayer", (0, top), (VIDEO_W, VIDEO_H), components=[raw_image(WHITE), comp("VideoPlayer")]),
            ui("Lab_Name", (-30, row), (148, 36), components=[text("", 21, DARK, "MiddleLeft")]),
            ui("Get", (70, row), (70, 34), components=[image("Textures/UI/pill", GREEN)], children=[
                words("Text", "下载", "GET", "入手", 20, WHITE, (0, 1), (66, 30)),
            ]),
            close_button("Btn_Close", (TEASER_W / 2 - 14, TEASER_H / 2 - 14), size=40),
        ]),
    ])


def screenshot_slot(k):
    x = 40 + (k - 1) * (SHOT_W + SHOT_GAP) + SHOT_W / 2
    return ui("Item%d" % k, (x, 0), (SHOT_W + 8, SHOT_H + 8), anchor=(0, 0.5), components=[
        image(_sprite("slot"), "#e9ecef"),
    ], children=[
        ui("Image", (0, 0), (SHOT_W, SHOT_H), components=[raw_image()]),
    ])


def introduction():
    grid_w = 80 + 5 * SHOT_W + 4 * SHOT_GAP
    return panel("UiIntroductionPanel", [
        backdrop(),
        full("TrBottom", children=[
            ui("Sheet", (0, 0), (720, 1080), anchor=(0.5, 0), pivot=(0.5, 0),
               components=[image("Textures/UI/sheet", WHITE, raycast=True)]),
            ui("IconFrame", (-228, 950), (164, 164), anchor=(0.5, 0), components=[image(_sprite("slot"), "#f1f3f5")],
               children=[ui("IconImg", (0, 0), (160, 160), components=[raw_image()])]),
            ui("NameLab", (90, 985), (400, 64), anchor=(0.5, 0), components=[text("", 44, DARK, "MiddleLeft")]),
            words("Tagline", "推荐你玩", "You might like it", "おすすめゲーム", 28, SOFT, (90, 925), (400, 44),
                  "MiddleLeft", bold=False, anchor=(0.5, 0)),
            ui("Lab_Des", (0, 770), (640, 150), anchor=(0.5, 0),
               components=[text("", 28, MID, "UpperLeft", bold=False)]),
            ui("Shots", (0, 470), (720, SHOT_H + 40), anchor=(0.5, 0), components=[
                image(None, CLEAR, raycast=True),
                comp("RectMask2D"),
                comp("ScrollRect", content="TrBottom/Shots/H_ItemGrid", horizontal=True, vertical=False),
            ], children=[
                ui("H_ItemGrid", (0, 0), (grid_w, SHOT_H + 20), anchor=(0, 0.5), pivot=(0, 0.5),
                   children=[screenshot_slot(k) for k in range(1, 6)]),
            ]),
            label_button("Btn_Down", "btn_big", GREEN, (0, 150), (480, 128), "免费下载", "DOWNLOAD", "ダウンロード", 46,
                         "Textures/AdUI/icon_download", anchor=(0.5, 0)),
            close_button("Btn_Close", (300, 1018), (0.5, 0), 64, "#e9ecef", MID),
        ]),
    ])


def insert():
    return panel("UiInsertPanel", [
        full("Backdrop", components=[image(None, BACKDROP, raycast=True)]),
        ui("TrPanel", (0, 20), (600, 1040), children=[
            ui("Card", (0, 0), (600, 1040), components=[image("Textures/UI/card", WHITE)]),
            ui("Img_Texture", (0, 70), (540, 840), components=[raw_image("#dee2e6")]),
            label_button("Btn_Url", "btn_big", GREEN, (0, -430), (440, 120), "立即试玩", "PLAY NOW", "今すぐプレイ", 44,
                         "icon_play"),
            close_button("Btn_Close", (262, 482), size=60),
        ]),
    ])


def templates():
    return {
        "AdUI/UI/UiBannerPanel.json": banner(),
        "AdUI/UI/UiVideoPanel.json": video(),
        "AdUI/UI/UiIntroductionPanel.json": introduction(),
        "AdUI/UI/UiInsertPanel.json": insert(),
    }


def icon_download(size=64):
    s = size
    sketch = images.Sketch(s, s).segment(s * 0.5, s * 0.16, s * 0.5, s * 0.62, s * 0.15)
    sketch.polygon([(s * 0.24, s * 0.46), (s * 0.76, s * 0.46), (s * 0.5, s * 0.74)])
    return sketch.box(s * 0.5, s * 0.85, s * 0.34, s * 0.06, s * 0.04).png()


def pictures():
    return {
        TEX + "strip.png": images.flat_rounded(700, 120, 30),
        TEX + "frame.png": images.flat_rounded(TEASER_W, TEASER_H, 24),
        TEX + "slot.png": images.flat_rounded(206, 360, 18),
        TEX + "icon_download.png": icon_download(64),
    }
