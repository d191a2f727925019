"""The arena's screens: the choice of a match, the play screen with its
stick, ranking, feed and off-screen arrows, the result; the menu's arena
button; and their pictures."""

import math

import images
from node import obj, comp
from ui_panels import (UI_LAYER, TEX, ORANGE, GREEN, BLUE, PURPLE, YELLOW, RED, DARK, MID, SOFT, WHITE,
                       rect, ui, full, image, text, words, shadowed, caption, button, icon, backdrop, card, ribbon,
                       coin_pill, panel, label_button, subtle_button)

GOLD = "#fab005"
NIGHT = "#1c1f33b0"  # dark glass behind the HUD's texts, readable over the bright city


def rich(value, size, color=WHITE, align="MiddleLeft", bold=True):
    c = text(value, size, color, align, bold)
    c["richText"] = True
    return c


# --- the menu's button and the choice of a match ------------------------------------

def menu_button():
    return [
        button("Btn_Arena", "btn_square", ORANGE, (-90, -120), (124, 124), anchor=(1, 0.5), children=[
            icon("Icon", "icon_crown", (0, 6), 80, WHITE),
        ]),
        caption("ArenaText", "竞技场", "Arena", "アリーナ", 30, (-90, -205), (170, 44), (1, 0.5)),
    ]


def mode_button(name, color, y, zh, en, ja, zh2, en2, ja2, icon_sprite):
    return button(name, "btn_big", color, (0, y), (480, 130), children=[
        icon("Icon", icon_sprite, (-178, 4), 84, WHITE),
        words("Title", zh, en, ja, 46, WHITE, (50, 24), (340, 64), "MiddleLeft"),
        words("Info", zh2, en2, ja2, 24, "#ffffffd8", (50, -28), (340, 44), "MiddleLeft", bold=False),
    ])


def online_card(y):
    """Online is played in two kinds: the card is the choice, a press on its
    kind starts the match, so the player is one tap from either."""
    def kind(name, ky, zh, en, ja):
        return button(name, "pill", "#ffffffeb", (130, ky), (200, 52), children=[
            words("Text", zh, en, ja, 24, PURPLE, (0, 1), (188, 46)),
        ])
    return ui("TrOnline", (0, y), (480, 130), components=[image("btn_big", PURPLE)], children=[
        icon("Icon", "icon_eye", (-178, 4), 84, WHITE),
        words("Title", "在线", "ONLINE", "オンライン", 30, WHITE, (-58, 22), (164, 56), "MiddleLeft"),
        words("Info", "与真人对战", "Play people", "人と対戦", 24, "#ffffffd8", (-58, -28), (164, 44), "MiddleLeft",
              bold=False),
        kind("Btn_OnlineClassic", 30, "经典", "CLASSIC", "クラシック"),
        kind("Btn_OnlineRoyale", -30, "大逃杀", "ROYALE", "バトルロイヤル"),
    ])


def mode_panel():
    return panel("UiArenaModePanel", [
        backdrop(),
        ui("TrPanel", (0, 20), (580, 800), children=[
            card((580, 720), (0, 20)),
            ribbon("Title", "竞技场", "ARENA", "アリーナ", ORANGE, (0, 360), (440, 110), 52),
            mode_button("Btn_Classic", BLUE, 215, "经典", "CLASSIC", "クラシック", "7 个黑洞 · 2 分钟",
                        "7 holes · 2 minutes", "7つのホール・2分", "icon_crown"),
            mode_button("Btn_Royale", RED, 70, "大逃杀", "ROYALE", "バトルロイヤル", "20 个黑洞 · 被吞就出局",
                        "20 holes · swallowed is out", "20ホール・飲まれたら終わり", "icon_swallow"),
            mode_button("Btn_Solo", GREEN, -75, "单人", "SOLO", "ソロ", "独享整座城市 · 90 秒",
                        "The city to yourself · 90 s", "街をひとりじめ・90秒", "icon_clock"),
            online_card(-220),
            button("Btn_Close", "disc", RED, (262, 350), (88, 88), [icon("Icon", "icon_close", (0, 0), 54)]),
        ]),
    ])


# --- the play screen --------------------------------------------------------------

def rank_row(i):
    """One line of the ranking: place, colour and name in one label (the code
    writes it), the level on the right; the crown sits on the leader's place."""
    y = -62 - 46 * i
    return ui("Row%d" % i, (0, y), (284, 42), (0.5, 1), active=False, children=[
        ui("Mine", (0, 0), (284, 42), active=False, components=[image("pill", "#ffd43b55")]),
        ui("Crown", (-127, 19), (30, 24), active=False, components=[image("icon_crown", GOLD)]),
        ui("Label", (-28, 0), (210, 40), components=[rich("1  Name", 24, WHITE, "MiddleLeft", bold=False)]),
        ui("Level", (104, 0), (70, 40), components=[text("Lv 1", 22, "#ffe066", "MiddleRight")]),
    ])


def ranking():
    rows = [rank_row(i) for i in range(5)]
    player_row = rank_row(5)
    player_row["components"][0]["anchoredPosition"] = [0, -62 - 46 * 5 - 10]
    return ui("TrRank", (162, -24), (300, 300), (0, 1), pivot=(0.5, 1), components=[image("card", NIGHT)],
              children=[words("Header", "排行榜", "RANKING", "ランキング", 24, "#ffe066", (0, -22), (280, 36),
                              anchor=(0.5, 1))] + rows + [player_row])


def level_badge():
    return ui("TrLevel", (-96, -100), (150, 150), (1, 1), children=[
        ui("Back", (0, 0), (150, 150), components=[image("disc", NIGHT)]),
        ui("Img_Exp", (0, 0), (140, 140), components=[
            image("ring_thick", "#69db7c", imageType="Filled", fillMethod="Radial360", fillOrigin=2, fillAmount=0),
        ]),
        ui("Lab_Level", (0, 2), (130, 60), components=[text("Lv 1", 36, WHITE)]),
        ui("Lab_Gain", (0, -108), (200, 50), active=False, components=[text("+1", 34, "#ffd43b")]),
    ])


def time_pill():
    return ui("TimePill", (78, -64), (190, 80), (0.5, 1), components=[image("pill", NIGHT)], children=[
        icon("Icon", "icon_clock", (-58, 0), 46, WHITE),
        ui("Lab_Time", (22, 2), (130, 72), components=[text("2:00", 44, WHITE)]),
    ])


def feed():
    """Who swallowed whom: the last few, newest on top, in one label on one card."""
    return ui("TrFeed", (14, -400), (430, 170), (0, 1), pivot=(0, 1), active=False, children=[
        ui("Back", (0, 0), (430, 170), (0, 1), pivot=(0, 1), components=[image("card", "#00000055")]),
        ui("Lab_Feed", (14, -8), (410, 160), (0, 1), pivot=(0, 1),
           components=[rich("", 22, WHITE, "UpperLeft", bold=False)]),
    ])


def stick():
    base = ui("StickBase", (0, 230), (240, 240), (0.5, 0), components=[
        image("stick_base", "#ffffff90"),
        comp("Joystick", joystick="TrStick/StickBase/Knob", joystickRadius=90, touchArea=[0, 0, 1, 0.78]),
    ], children=[
        ui("Knob", (0, 0), (110, 110), components=[image("disc", "#ffffffd0")]),
    ])
    return full("TrStick", children=[base])


def banner(name, label, color, y, size=(520, 120), font=52, active=False, extra=None):
    return ui(name, (0, y), size, active=active, children=[
        ui("Ribbon", (0, 0), size, components=[image("btn_big", color)]),
        ui(label, (0, 4), (size[0] - 40, size[1] - 10), components=[text("", font, WHITE)]),
    ] + (extra or []))


def pause_button():
    return button("Btn_Pause", "disc", NIGHT, (-60, -222), (76, 76), anchor=(1, 1), children=[
        icon("Icon", "icon_pause", (0, 0), 44, WHITE),
    ])


def out_card():
    """Out of a royale: who swallowed the player, the place, how many holes
    fell before; watch the rest, or see the result. The code writes the
    three labels."""
    return ui("TrOut", (0, 60), (600, 470), active=False, children=[
        card((600, 470)),
        ui("Lab_OutBy", (0, 172), (560, 64), components=[text("Swallowed by", 40, "#e03131")]),
        ui("Lab_OutPlace", (0, 80), (540, 110), components=[text("20th", 96, ORANGE)]),
        ui("Lab_Outlasted", (0, -4), (560, 50), components=[text("You outlasted 0 holes", 30, MID, bold=False)]),
        label_button("Btn_Watch", "btn_mid", BLUE, (-142, -140), (264, 104), "观战", "WATCH", "観戦", 32,
                     "icon_eye"),
        label_button("Btn_Results", "btn_mid", ORANGE, (142, -140), (264, 104), "结算", "RESULTS", "結果", 28,
                     "icon_crown"),
    ])


def watch_strip():
    """While the player watches the rest of a royale: who, and the way out."""
    return ui("TrWatch", (0, 150), (660, 104), (0.5, 0), active=False, components=[image("pill", NIGHT)], children=[
        ui("Lab_Watch", (-110, 2), (400, 80), components=[text("Watching", 30, WHITE, "MiddleLeft")]),
        label_button("Btn_Results", "btn_mid", ORANGE, (196, 0), (240, 84), "结算", "RESULTS", "結果", 30),
    ])


def play_panel():
    return panel("UiArenaPlayPanel", [
        # The rivals' marks, each kind of piece in a layer of its own (the code
        # moves them there), so that like pieces draw in one go.
        full("TrIndicators", children=[full(layer) for layer in ("Arrows", "Pills", "Words", "Badges", "Counts")]),
        stick(),
        full("TrTop", (0, 200), children=[time_pill(), ranking(), level_badge(), pause_button()]),
        feed(),
        ui("TrCountdown", (0, 140), (400, 300), active=False, children=[
            ui("Lab_Count", (0, 0), (400, 260), components=[text("3", 200, WHITE)]),
        ]),
        ui("TrHint", (0, -180), (560, 180), children=[
            ui("Backing", (0, 0), (560, 180), components=[image("hint", "#00000040")]),
            icon("Finger", "icon_hand", (0, 30), 80, "#ffffffe0"),
            shadowed("Text", "按住拖动来移动黑洞", "Hold and drag to move", "押したままドラッグで移動", 32, (0, -52),
                     (540, 56)),
        ]),
        # Below the player's hole, clear of the feed and the ranking above it.
        banner("TrLevelUp", "Lab_LevelUp", PURPLE, -170, (440, 104), 48),
        banner("TrKill", "Lab_Kill", ORANGE, -280, (560, 90), 38),
        ui("TrDead", (0, 120), (600, 220), active=False, children=[
            ui("Back", (0, 0), (600, 220), components=[image("card", "#000000a0")]),
            ui("Lab_Dead", (0, 44), (560, 70), components=[text("", 40, "#ff8787")]),
            ui("Lab_Revive", (0, -40), (560, 70), components=[text("", 46, WHITE)]),
        ]),
        out_card(),
        watch_strip(),
    ])


def pause_panel():
    return panel("UiArenaPausePanel", [
        backdrop(),
        ui("TrPanel", (0, 30), (560, 700), children=[
            card((560, 640), (0, -20)),
            ribbon("Title", "暂停", "PAUSED", "一時停止", ORANGE, (0, 300), (420, 110), 52),
            label_button("Btn_Resume", "btn_big", GREEN, (0, 150), (440, 124), "继续", "RESUME", "再開", 44,
                         "icon_play"),
            label_button("Btn_Leave", "btn_big", BLUE, (0, 4), (440, 124), "离开比赛", "LEAVE MATCH", "試合をやめる", 40,
                         "icon_home"),
            words("Note", "提前离开不得金币", "No coins for a match left early", "途中でやめるとコインはもらえません", 24,
                  SOFT, (0, -82), (520, 44), bold=False),
            label_button("Btn_Quit", "btn_mid", RED, (0, -190), (340, 100), "退出游戏", "QUIT GAME", "ゲーム終了", 32,
                         "icon_close"),
        ]),
    ])


def indicator():
    """The arrow at the screen's edge towards a rival out of sight, with its
    name and level; the arrow takes the rival's colour, the name's pill says
    who can swallow whom, and a badge counts the rivals that found no room
    of their own beside it."""
    return obj(name="ArenaIndicator", layer=UI_LAYER, components=[rect(size=(64, 64))], children=[
        ui("Arrow", (0, 0), (64, 64), components=[image("icon_pointer", WHITE)]),
        ui("Back", (0, -46), (176, 38), components=[image("pill", "#00000080")]),
        ui("Name", (0, -46), (168, 34), components=[text("Name", 20, WHITE)]),
        ui("Badge", (17, 17), (34, 34), active=False, components=[image("disc", "#212529e0")], children=[
            ui("Joined", (0, 1), (34, 30), components=[text("+1", 17, WHITE)]),
        ]),
    ])


def name_tag():
    """A rival's name and level over its opening; the pill says who can
    swallow whom."""
    return obj(name="ArenaNameTag", layer=UI_LAYER, components=[rect(size=(176, 38))], children=[
        ui("Back", (0, 0), (176, 38), components=[image("pill", "#00000080")]),
        ui("Name", (0, 0), (168, 34), components=[text("Name", 20, WHITE)]),
    ])


# --- the result --------------------------------------------------------------------

# Columns of the ranking table: centre x and width.
COLUMNS = {"Place": (-245, 50), "Name": (-78, 184), "Level": (45, 70), "Score": (140, 110), "Kills": (235, 70)}


def cell(name, value, size, color, bold=True):
    x, w = COLUMNS[name]
    return ui(name, (x, 0), (w, 44), components=[
        text(value, size, color, "MiddleLeft" if name == "Name" else "MiddleCenter", bold)])


def result_header():
    return ui("Header", (0, 205), (570, 46), children=[
        cell("Place", "#", 24, SOFT, False),
        words("NameHead", "名字", "Name", "名前", 24, SOFT, (COLUMNS["Name"][0], 0), (COLUMNS["Name"][1], 44),
              "MiddleLeft", False),
        cell("Level", "Lv", 24, SOFT, False),
        words("ScoreHead", "分数", "Score", "スコア", 24, SOFT, (COLUMNS["Score"][0], 0), (COLUMNS["Score"][1], 44),
              bold=False),
        words("KillsHead", "吞噬", "Eaten", "捕食", 24, SOFT, (COLUMNS["Kills"][0], 0), (COLUMNS["Kills"][1] + 20, 44),
              bold=False),
    ])


def result_row(i):
    return ui("Row%d" % i, (0, 155 - 50 * i), (570, 46), active=False, children=[
        ui("Mine", (0, 0), (570, 46), active=False, components=[image("pill", "#ffd43b80")]),
        cell("Place", str(i + 1), 28, DARK),
        ui("Dot", (COLUMNS["Name"][0] - COLUMNS["Name"][1] / 2 - 16, 0), (18, 18), components=[image("disc", WHITE)]),
        cell("Name", "Name", 28, DARK),
        cell("Level", "1", 28, MID),
        cell("Score", "0", 28, DARK),
        cell("Kills", "0", 28, MID),
    ])


def result_panel():
    return panel("UiArenaResultPanel", [
        backdrop(),
        coin_pill("TrTopBar", "Lab_Coin", (-128, -75)),
        ui("TrPanel", (0, 10), (620, 1000), children=[
            card((620, 980), (0, -10)),
            ui("Rays", (0, 430), (520, 520), components=[image("rays", "#fff3bf")]),
            ui("TitleRibbon", (0, 430), (540, 120), components=[image("btn_big", YELLOW)], children=[
                ui("Lab_Title", (0, 4), (500, 110), components=[text("MATCH OVER", 50, WHITE)]),
            ]),
            ui("Lab_Place", (0, 310), (540, 100), components=[text("1st", 80, ORANGE)]),
            ui("TrTable", (0, 0), (570, 460), children=[result_header()] + [result_row(i) for i in range(8)]),
            ui("Reward", (0, -300), (320, 90), components=[image("pill", "#fff4e6")], children=[
                icon("RewardCoin", "coin", (-70, 0), 66, WHITE),
                ui("Lab_Reward", (56, 2), (160, 80), components=[text("+10", 52, "#f08c00", "MiddleLeft")]),
            ]),
            label_button("Btn_Again", "btn_mid", ORANGE, (-140, -420), (260, 104), "再来一局", "AGAIN", "もう一度", 34,
                         "icon_restart"),
            label_button("Btn_Menu", "btn_mid", BLUE, (140, -420), (260, 104), "菜单", "MENU", "メニュー", 34,
                         "icon_home"),
        ]),
    ])


# --- pictures ----------------------------------------------------------------------

def icon_crown(size=96):
    s = size
    pts = [(.1, .78), (.1, .3), (.3, .52), (.5, .18), (.7, .52), (.9, .3), (.9, .78)]
    sketch = images.Sketch(s, s).polygon([(x * s, y * s) for x, y in pts], grow=2)
    return sketch.box(s * .5, s * .85, s * .4, s * .06, 3).png()


def icon_clock(size=96):
    s, c = size, size / 2
    sketch = images.Sketch(s, s).ring(c, c, s * .36, s * .12)
    return sketch.segment(c, c, c, s * .26, s * .08).segment(c, c, s * .68, c, s * .08).png()


def icon_swallow(size=96):
    """A big hole taking a small one: two discs, the small one half inside."""
    s = size
    sketch = images.Sketch(s, s).circle(s * .42, s * .56, s * .34).circle(s * .74, s * .3, s * .25, cut=True)
    return sketch.circle(s * .74, s * .3, s * .19).png()


def icon_pause(size=96):
    s = size
    sketch = images.Sketch(s, s).box(s * .34, s * .5, s * .09, s * .28, 3)
    return sketch.box(s * .66, s * .5, s * .09, s * .28, 3).png()


def icon_eye(size=96):
    """An eye: a lens with its pupil."""
    s, c = size, size / 2

    def lens(r):
        """Where the discs above and below the middle overlap."""
        return images.Sketch(s, s).circle(c, c + s * .36, r).within(images.Sketch(s, s).circle(c, c - s * .36, r))

    return lens(s * .61).shape(lens(s * .51), cut=True).circle(c, c, s * .12).png()


def icon_pointer(size=96):
    """An arrow pointing up; the play screen turns it towards a rival."""
    s = size
    pts = [(.5, .08), (.9, .62), (.62, .56), (.62, .92), (.38, .92), (.38, .56), (.1, .62)]
    return images.Sketch(s, s).polygon([(x * s, y * s) for x, y in pts], grow=2).png()


def stick_base(size=240):
    c = size / 2
    return images.Sketch(size, size).ring(c, c, c - 9, 14).png()


def ring_thick(size=140):
    c = size / 2
    return images.Sketch(size, size).ring(c, c, c - 9, 16).png()


def templates():
    return {
        "UI/UIArena/UiArenaModePanel.json": mode_panel(),
        "UI/UIArena/UiArenaPlayPanel.json": play_panel(),
        "UI/UIArena/ArenaIndicator.json": indicator(),
        "UI/UIArena/ArenaNameTag.json": name_tag(),
        "UI/UIArena/UiArenaResultPanel.json": result_panel(),
        "UI/UIArena/UiArenaPausePanel.json": pause_panel(),
    }


def pictures():
    out = {
        "icon_crown.png": icon_crown(64),
        "icon_clock.png": icon_clock(64),
        "icon_swallow.png": icon_swallow(64),
        "icon_pointer.png": icon_pointer(64),
        "icon_pause.png": icon_pause(64),
        "icon_eye.png": icon_eye(64),
        "icon_home.png": images.icon_home(64),
        "stick_base.png": stick_base(),
        "ring_thick.png": ring_thick(),
    }
    return {TEX + name: data for name, data in out.items()}
