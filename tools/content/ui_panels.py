"""The panel templates of the game's screens, their pictures and the shop's
skin pictures.

Panels are laid out for the 720 x 1280 design size: a panel's rectangle is
the whole screen, its children are placed against its anchors. Groups that
slide in (the menu's, the play screen's bars, the shop's) are rectangles as
large as the panel, stored at the offset they slide in from; at rest they sit
at (0, 0). Texts the code never writes carry their three translations in a
MulLanguage component; the English one is the stored text."""

import holes
import images
from node import obj, comp

UI_LAYER = 5
TEX = "Textures/UI/"

# Colours: bright, friendly, readable.
ORANGE = "#ff922b"
GREEN = "#40c057"
BLUE = "#4dabf7"
PURPLE = "#cc5de8"
YELLOW = "#fcc419"
RED = "#ff6b6b"
GREY = "#adb5bd"
LIGHT = "#f1f3f5"
DARK = "#343a40"
MID = "#495057"
SOFT = "#868e96"
WHITE = "#ffffff"
BACKDROP = "#000000a8"
CLEAR = "#00000000"


# --- builders ----------------------------------------------------------------

def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=None):
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor_max or anchor),
                pivot=list(pivot) if pivot else None, anchoredPosition=list(pos), sizeDelta=list(size))


def ui(name, pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), components=None, children=None, active=None,
       pivot=None, anchor_max=None):
    return obj(name=name, layer=UI_LAYER, active=active,
               components=[rect(pos, size, anchor, anchor_max, pivot)] + (components or []),
               children=children or None)


def full(name, pos=(0, 0), components=None, children=None, active=None):
    """A rectangle as large as its parent; `pos` offsets it."""
    return ui(name, pos, (0, 0), (0, 0), components, children, active, anchor_max=(1, 1))


def image(sprite=None, color=WHITE, raycast=False, material=None, **extra):
    if sprite and not sprite.startswith("Textures/"):
        sprite = TEX + sprite
    return comp("Image", sprite=sprite, color=color,
                raycastTarget=raycast, material=material, **extra)


def text(value, size, color=WHITE, align="MiddleCenter", bold=True):
    return comp("Text", text=value, fontSize=size, color=color, alignment=align,
                fontStyle="Bold" if bold else None, raycastTarget=False)


def lang(zh, en, ja):
    return comp("MulLanguage", ChText=zh, EnText=en, JapanText=ja)


def words(name, zh, en, ja, size, color=WHITE, pos=(0, 0), box=(400, 80), align="MiddleCenter", bold=True,
          anchor=(0.5, 0.5), active=None):
    """A fixed text in the player's language."""
    return ui(name, pos, box, anchor, [text(en, size, color, align, bold), lang(zh, en, ja)], active=active)


def shadowed(name, zh, en, ja, size, pos=(0, 0), box=(600, 120), anchor=(0.5, 0.5), face=WHITE,
             shadow="#00000070", bold=True):
    """Words over a soft copy of themselves, readable over the 3D scene."""
    return ui(name, pos, box, anchor, children=[
        ui("Shadow", (2, -4), box, components=[text(en, size, shadow, bold=bold), lang(zh, en, ja)]),
        ui("Face", (0, 0), box, components=[text(en, size, face, bold=bold), lang(zh, en, ja)]),
    ])


OUTLINE = "#212529"
# Four dark copies a little off each corner ring the words: a stroke that
# reads on the palest track and the brightest.
OUTLINE_OFFSETS = [(-2, -2), (2, -2), (-2, 2), (2, 2)]


def outlined(name, value, size, pos=(0, 0), box=(300, 50), anchor=(0.5, 0.5), face=WHITE, bold=True,
             translations=None, active=None):
    """Words with a dark outline. The copies are "Outline0".."Outline3" under
    the face "Face"; code that writes the words writes all five."""
    def copy(child, offset, color):
        extra = [lang(*translations)] if translations else []
        return ui(child, offset, box, components=[text(value, size, color, bold=bold)] + extra)

    return ui(name, pos, box, anchor, active=active, children=[
        copy("Outline%d" % i, off, OUTLINE) for i, off in enumerate(OUTLINE_OFFSETS)] + [copy("Face", (0, 0), face)])


def caption(name, zh, en, ja, size, pos, box, anchor=(0.5, 0.5), bold=True):
    """The words under a button over the 3D scene."""
    return outlined(name, en, size, pos, box, anchor, bold=bold, translations=(zh, en, ja))


def button(name, sprite, color, pos, size, children=None, anchor=(0.5, 0.5), active=None):
    return ui(name, pos, size, anchor, [
        image(sprite, color, raycast=True),
        comp("Button", transition="ColorTint", pressedColor="#c9c9c9", highlightedColor="#f5f5f5"),
    ], children, active)


def icon(name, sprite, pos=(0, 0), size=64, color=WHITE):
    return ui(name, pos, (size, size), components=[image(sprite, color)])


def backdrop():
    """Dims what lies below and takes the presses meant for it."""
    return full("Backdrop", components=[image(None, BACKDROP, raycast=True)])


def card(size, pos=(0, 0)):
    return ui("Card", pos, size, components=[image("card", WHITE)])


def ribbon(name, zh, en, ja, color, pos, size=(500, 110), font=50, active=None, behind=None):
    return ui(name, pos, size, active=active, children=(behind or []) + [
        ui("Ribbon", (0, 0), size, components=[image("btn_big", color)]),
        words("Text", zh, en, ja, font, WHITE, (0, 4), (size[0] - 30, size[1])),
    ])


def coin_pill(name, label_name, pos, anchor=(1, 1)):
    """The coin balance: a dark pill with the coin and the number."""
    return ui(name, pos, (220, 76), anchor, [image("pill", "#00000066")], [
        icon("CoinIcon", "coin", (-72, 0), 60, WHITE),
        ui(label_name, (28, 0), (140, 70), components=[text("0", 40, WHITE, "MiddleCenter")]),
    ])


def panel(name, children, active=False):
    return obj(name=name, layer=UI_LAYER, active=active,
               components=[rect(size=(720, 1280))], children=children)


def label_button(name, sprite, color, pos, size, zh, en, ja, font=44, icon_sprite=None, anchor=(0.5, 0.5),
                 active=None, lit=None):
    """A big rounded button with an icon and words. With `lit`, the coloured
    face is the child "ActiveImg" over a grey base: lit when the action is
    possible."""
    kids = []
    base = color
    if lit:
        kids.append(ui("ActiveImg", (0, 0), size, components=[image(sprite, lit)]))
        base = GREY
    text_x, text_w = 0, size[0] - 60
    if icon_sprite:
        # The words take the room right of the icon.
        kids.append(icon("Icon", icon_sprite, (-size[0] / 2 + 62, 3), 60))
        text_x, text_w = 40, size[0] - 120
    kids.append(words("Text", zh, en, ja, font, WHITE, (text_x, 4), (text_w, size[1])))
    return button(name, sprite, base, pos, size, kids, anchor, active)


# --- the screens ----------------------------------------------------------------

def splash():
    return panel("UiSplashPanel", [
        full("Img_Bg", components=[image(None, BLUE, raycast=True)]),
        ui("Rays", (0, 150), (760, 760), components=[image("rays", "#ffffff40")]),
        ui("Hole", (0, 150), (300, 300), components=[image("Skins/skin_16", WHITE)]),
        ui("Lab_Log", (0, -110), (680, 150), components=[text("SINKHOLE", 96, WHITE), lang("吞噬黑洞", "SINKHOLE",
                                                                                          "シンクホール")]),
        words("Tagline", "吞下一切！", "Swallow everything!", "すべてを飲み込め!", 40, "#e7f5ff", (0, -220), (640, 70),
              bold=False),
        words("Loading", "加载中…", "Loading…", "読み込み中…", 32, "#d0ebff", (0, 120), (400, 60), anchor=(0.5, 0),
              bold=False),
    ])


def menu():
    import arena_ui  # it builds on this module's helpers
    return panel("UiMenuPanel", [
        full("TrLeftTop", (0, 200), children=[
            button("Btn_Setting", "btn_square", WHITE, (75, -75), (104, 104), anchor=(0, 1), children=[
                icon("Icon", "icon_gear", (0, 4), 66, MID),
            ]),
        ]),
        full("TrRightTop", (0, 200), children=[coin_pill("TrCoin", "Lab_Coin", (-128, -75))]),
        full("TrLeft", (-200, 0), children=[
            button("Btn_Skin", "btn_square", PURPLE, (90, -120), (124, 124), anchor=(0, 0.5), children=[
                icon("Icon", "icon_shirt", (0, 4), 74, WHITE),
            ]),
            caption("SkinText", "皮肤", "Skins", "スキン", 30, (90, -205), (160, 44), (0, 0.5)),
        ]),
        full("TrRight", (200, 0), children=arena_ui.menu_button()),
        # High enough that the level number painted on the track shows below
        # it; it rises out of the way when the menu is left.
        full("TrTitle", (0, 400), children=[
            shadowed("Title", "吞噬黑洞", "SINKHOLE", "シンクホール", 96, (0, -205), (680, 130), (0.5, 1),
                     face="#7048e8", shadow="#ffffffd0"),
            shadowed("Subtitle", "滑动手指，吞下方块！", "Slide to swallow the blocks!", "スライドしてブロックを飲み込もう!",
                     32, (0, -285), (680, 50), (0.5, 1), face=MID, shadow="#ffffff90", bold=False),
        ]),
        full("TrBottom", (0, -1000), children=[
            # The level the start button plays; the menu writes it.
            ui("TrLevel", (0, 400), (300, 70), (0.5, 0), components=[image("pill", WHITE)], children=[
                ui("Lab_Level", (0, 1), (280, 64), components=[text("Level 1", 40, "#f76707")]),
            ]),
            label_button("Btn_Start", "btn_big", ORANGE, (0, 240), (460, 136), "开始游戏", "PLAY", "スタート", 56,
                         "icon_play", anchor=(0.5, 0)),
        ]),
    ])


def toggle(name, pos):
    def face(state, color, zh, en, ja):
        return ui(state, (0, 0), (150, 72), components=[image("pill", color)], children=[
            words("Text", zh, en, ja, 30, WHITE, (0, 2), (140, 60)),
        ])

    return button(name, "pill", "#dee2e6", pos, (150, 72), [
        face("on", GREEN, "开", "ON", "オン"),
        face("off", GREY, "关", "OFF", "オフ"),
    ])


def settings():
    return panel("UiSettingPanel", [
        backdrop(),
        ui("TrMiddle", (0, 20), (580, 560), children=[
            card((580, 560)),
            ribbon("Header", "设置", "SETTINGS", "設定", BLUE, (0, 270), (420, 100), 46),
            icon("SoundIcon", "icon_sound_on", (-200, 90), 76, MID),
            words("SoundText", "音效", "Sound", "サウンド", 40, DARK, (-40, 90), (220, 70), "MiddleLeft"),
            toggle("Btn_Sound", (170, 90)),
            icon("ShakeIcon", "icon_vibrate", (-200, -50), 76, MID),
            words("ShakeText", "振动", "Vibration", "バイブ", 40, DARK, (-40, -50), (220, 70), "MiddleLeft"),
            toggle("Btn_Shake", (170, -50)),
            words("Note", "设置会自动保存", "Settings are saved automatically", "設定は自動で保存されます", 26, SOFT,
                  (0, -190), (560, 50), bold=False),
            button("Btn_Close", "disc", RED, (262, 250), (88, 88), [icon("Icon", "icon_close", (0, 0), 54)]),
        ]),
    ])


def play():
    # Opaque, so that nothing of the track (the finish banner, a board's
    # count) shows through as a second fill; the count of the board ahead
    # is written on the bar instead, from the moment the board starts counting.
    progress = ui("Progress", (0, -92), (560, 100), (0.5, 1), children=[
        ui("Frame", (0, 0), (372, 48), components=[image("bar", WHITE)]),
        ui("Track", (0, 0), (360, 36), components=[image("bar", "#495057")]),
        ui("Img_Progress", (0, 0), (360, 36), components=[
            image("bar", YELLOW, imageType="Filled", fillMethod="Horizontal", fillOrigin=0, fillAmount=0),
        ]),
        outlined("TrBoardCount", "0/0", 30, (0, 1), (300, 44), active=False),
        ui("CurImg", (-222, 0), (88, 88), components=[image("disc", ORANGE)], children=[
            ui("CurLab", (0, 2), (88, 70), components=[text("1", 40, WHITE)]),
        ]),
        ui("NextImg", (222, 0), (88, 88), components=[image("disc", "#ced4da")], children=[
            ui("NextLab", (0, 2), (88, 70), components=[text("2", 40, WHITE)]),
        ]),
    ])
    return panel("UiGKPlayPanel", [
        full("DragImg", components=[image(None, CLEAR, raycast=True)]),
        full("TrTop", (0, 200), children=[progress]),
        full("TrBottom", (0, -200), children=[
            button("Btn_ReStart", "btn_square", WHITE, (88, 120), (112, 112), anchor=(0, 0), children=[
                icon("Icon", "icon_restart", (0, 4), 70, MID),
            ]),
            caption("ReStartText", "重来", "Restart", "やり直し", 26, (88, 40), (170, 40), (0, 0)),
            label_button("Btn_Skip", "btn_mid", GREEN, (-160, 120), (290, 104), "跳过", "SKIP", "スキップ", 38,
                         "icon_video", anchor=(1, 0)),
            caption("SkipText", "看视频跳过本关", "Watch a video to skip", "動画でスキップ", 24, (-160, 40), (320, 40),
                    (1, 0)),
        ]),
        ui("OperateTips", (0, -250), (560, 220), children=[
            ui("Backing", (0, -10), (560, 220), components=[image("hint", "#00000040")]),
            ui("Arrows", (0, 40), (220, 110), components=[image("icon_arrows", "#ffffffe0")]),
            icon("Finger", "icon_hand", (0, 40), 80, "#ffffffe0"),
            shadowed("Text", "左右滑动控制黑洞", "Drag left or right to steer", "左右にスライドして操作", 32, (0, -64),
                     (540, 56)),
        ]),
        ui("TrTips", (0, 120), (520, 120), active=False, children=[
            ui("Ribbon", (0, 0), (520, 120), components=[image("btn_big", PURPLE)]),
            words("Text", "黑洞变大了！", "BIGGER!", "大きくなった!", 58, WHITE, (0, 4), (480, 110)),
        ]),
    ])


def flap_text():
    # Each copy starts a little aside from the last, pops in and fades as it rises.
    return obj(name="FlapText", layer=UI_LAYER, components=[rect(size=(180, 80)), comp("FloatFade")], children=[
        ui("Text", (0, 30), (180, 80), components=[text("+1", 44, "#f76707")]),
    ])


def subtle_button(name, pos, zh, en, ja, active=None):
    """A quiet way out: words on a faint pill."""
    return button(name, "pill", "#00000059", pos, (340, 84), [
        words("Text", zh, en, ja, 34, WHITE, (0, 2), (320, 70), bold=False),
    ], active=active)


def resurrect():
    return panel("UiGKResurrectPanel", [
        backdrop(),
        ui("TrPanel", (0, 60), (560, 660), children=[
            card((560, 660)),
            ribbon("Title", "复活？", "REVIVE?", "復活する?", RED, (0, 310), (440, 110), 52),
            ui("Ring", (0, 100), (230, 230), components=[image("countdown_ring", RED)]),
            ui("Lab_Time", (0, 104), (200, 160), components=[text("10", 110, RED)]),
            words("Hint", "看一段视频，从这里继续", "Watch a video to keep going", "動画を見て続けよう", 28, SOFT,
                  (0, -70), (540, 60), bold=False),
            label_button("Btn_Ad", "btn_big", GREEN, (0, -200), (420, 124), "复活", "REVIVE", "復活", 48,
                         "icon_video"),
        ]),
        subtle_button("Btn_Close", (0, -420), "不了，谢谢", "No, thanks", "いいえ", active=False),
    ])


def result_close():
    """After a win it goes on (the coins fly in first); after a loss it leaves
    to the menu, beside the retry button: the words say which."""
    def face(name, sprite, zh, en, ja, active=None):
        return ui(name, (0, 0), (340, 104), active=active, children=[
            icon("Icon", sprite, (-108, 3), 60),
            words("Text", zh, en, ja, 38, WHITE, (40, 4), (220, 104)),
        ])

    return button("Btn_Close", "btn_mid", BLUE, (0, -280), (340, 104), [
        face("WonFace", "icon_play", "继续", "CONTINUE", "続ける"),
        face("LostFace", "icon_home", "返回菜单", "MENU", "メニュー", active=False),
    ])


def result():
    coins = [ui("Coin%d" % i, (0, 0), (58, 58), active=False, components=[image("coin", WHITE)]) for i in range(10)]
    return panel("UiResultPanel", [
        backdrop(),
        coin_pill("TrTopBar", "Lab_Coin", (-128, -75)),
        ui("TrPanel", (0, 40), (600, 760), children=[
            card((600, 720), (0, -20)),
            ribbon("WinTitle", "过关啦！", "LEVEL COMPLETE!", "クリア!", YELLOW, (0, 330), (540, 120), 48,
                   behind=[ui("Rays", (0, 0), (520, 520), components=[image("rays", "#fff3bf")])]),
            ribbon("LoseTitle", "挑战失败", "LEVEL FAILED", "失敗…", SOFT, (0, 330), (540, 120), 48, active=False),
            ui("Lab_Level", (0, 210), (520, 70), components=[text("Level 1", 50, DARK)]),
            ui("Lab_Score", (0, 140), (520, 56), components=[text("Score 0", 36, MID, bold=False)]),
            ui("Lab_Zuihao", (0, 90), (520, 50), components=[text("Best Score 0", 30, SOFT, bold=False)]),
            ui("Reward", (0, -10), (360, 100), components=[image("pill", "#fff4e6")], children=[
                icon("RewardCoin", "coin", (-60, 0), 72, WHITE),
                ui("Lab_Reward", (70, 2), (160, 90), components=[text("50", 60, "#f08c00", "MiddleLeft")]),
            ]),
            label_button("Btn_Ad", "btn_big", GREEN, (0, -140), (440, 120), "5倍领取", "CLAIM ×5", "5倍で受け取る",
                         42, "icon_video"),
            label_button("Btn_Continue", "btn_big", ORANGE, (0, -140), (440, 120), "重试", "RETRY", "リトライ", 46,
                         "icon_restart", active=False),
            result_close(),
        ]),
        ui("CoinAnim", (0, 30), (60, 60), active=False, components=[
            comp("CoinScreenAnim", TrTarget="TrTopBar/CoinIcon", _offsetX=1.0, _offsetY=0.5),
        ], children=coins),
    ])


# --- the shop -----------------------------------------------------------------

# The sheet leaves the preview hole on the stage above it whole; from the
# bottom up: the page's action button, a clear gap, three rows, the tabs.
SHEET_TOP = 800
TAB_Y = 740
CELL = 152
GAP = 166  # centre to centre
ACTION_Y = 104
TOP_ROW_Y = 608


def skin_cell(index, skin_id, locked):
    picture = image("Skins/skin_%d" % skin_id if not locked else None, WHITE,
                    material="UI/Grey" if locked else None)
    col, row = index % 3, index // 3
    kids = [
        ui("BgImg", (0, 0), (CELL - 12, CELL - 12), components=[image("cell", WHITE)]),
        ui("ActiveImg", (0, 0), (CELL, CELL), active=False, components=[image("cell_frame", GREEN)]),
        ui("SkinImg", (0, 6), (116, 116), components=[picture]),
        ui("UseingObj", (0, -56), (128, 40), active=False, components=[image("pill", GREEN)], children=[
            ui("Text", (0, 1), (122, 38), components=[text("Using", 22, WHITE)]),
        ]),
    ]
    if locked:
        # Grey alone reads as "faded", not "not yours yet"; the shop takes the
        # lock off with the dimming.
        kids.append(ui("Lock", (CELL / 2 - 30, -CELL / 2 + 30), (44, 44), components=[image("disc", MID)],
                       children=[icon("Icon", "icon_lock", (0, 1), 30, WHITE)]))
    return ui("Item%d" % index, ((col - 1) * GAP, -row * GAP), (CELL, CELL),
              components=[image("cell", "#dee2e6", raycast=True)], children=kids)


def shop_page(name, group, locked, action=None):
    top = TOP_ROW_Y
    children = [ui("TrGrid", (0, top), (3 * GAP, 3 * GAP), (0.5, 0), children=[
        skin_cell(i, sid, locked) for i, sid in enumerate(group)])]
    if action:
        children.append(action)
    return panel(name, children, active=False)


def shop_frame():
    def tab(name, x, color, zh, en, ja):
        return button(name, "tab", color, (x, TAB_Y), (212, 90), anchor=(0.5, 0), children=[
            ui("GrayImg", (0, 0), (212, 90), components=[image("tab", "#ced4da")]),
            words("Text", zh, en, ja, 32, WHITE, (0, 2), (200, 80)),
        ])

    return panel("UiSkinPanel", [
        full("Blocker", components=[image(None, CLEAR, raycast=True)]),
        full("TrLeftUp", children=[
            button("Btn_Close", "btn_square", WHITE, (75, -75), (104, 104), anchor=(0, 1), children=[
                icon("Icon", "icon_back", (0, 4), 66, MID),
            ]),
            # A badge keeps the title readable over whatever the scene shows behind it.
            ui("TitleBack", (0, -75), (220, 88), (0.5, 1), components=[image("pill", PURPLE)]),
            shadowed("Title", "皮肤", "SKINS", "スキン", 52, (0, -75), (214, 86), (0.5, 1)),
            # What the coin page's prices are paid from.
            coin_pill("TrCoin", "Lab_Coin", (-124, -75)),
        ]),
        full("TrBottom", children=[
            ui("Sheet", (0, 0), (720, SHEET_TOP + 40), (0.5, 0), pivot=(0.5, 0), components=[image("sheet", WHITE)]),
            tab("Btn_Classic", -226, BLUE, "经典", "Classic", "クラシック"),
            tab("Btn_Coin", 0, YELLOW, "金币", "Coins", "コイン"),
            tab("Btn_Teshu", 226, PURPLE, "特殊", "Special", "スペシャル"),
        ]),
    ])


def coin_page():
    buy = button("Btn_Buy", "btn_big", GREY, (0, ACTION_Y), (440, 120), anchor=(0.5, 0), children=[
        ui("ActiveImg", (0, 0), (440, 120), components=[image("btn_big", YELLOW)]),
        words("Text", "随机解锁", "UNLOCK RANDOM", "ランダム解放", 30, WHITE, (0, 26), (420, 44)),
        icon("Coin", "coin", (-55, -20), 50, WHITE),
        ui("Cost_Lab", (65, -18), (160, 56), components=[text("250", 44, WHITE, "MiddleLeft")]),
    ])
    return shop_page("UiCoinPanel", holes.COIN, True, buy)


def special_page():
    ad = label_button("Btn_Ad", "btn_big", GREEN, (0, ACTION_Y), (440, 120), "看视频解锁", "WATCH TO UNLOCK", "動画で解放",
                      30, "icon_video", anchor=(0.5, 0), lit=GREEN)
    return shop_page("UiTeshuPanel", holes.SPECIAL, True, ad)


def classic_page():
    return shop_page("UiClassicPanel", holes.CLASSIC, False)


def skin_ui(skin_id):
    """The shop's picture of a coin or special skin."""
    return obj(name="skin_%d" % skin_id, layer=UI_LAYER, components=[
        rect(size=(128, 128)), image("Skins/skin_%d" % skin_id, WHITE),
    ])


# --- pop-ups --------------------------------------------------------------------

def new_skin():
    # The way out sits on the card, below the offer: over the menu it would
    # lie on the dimmed PLAY button and read as part of it.
    decline = button("Btn_Close", "pill", CLEAR, (0, -345), (300, 70), [
        words("Text", "不了，谢谢", "No, thanks", "いいえ", 32, SOFT, (0, 2), (290, 60), bold=False),
    ])
    return panel("UiNewSkinPanel", [
        backdrop(),
        ui("TrPanel", (0, -50), (580, 840), children=[
            card((580, 840)),
            ribbon("Title", "新皮肤！", "NEW SKIN!", "新しいスキン!", PURPLE, (0, 400), (480, 110), 52),
            ui("Rays", (0, 160), (460, 460), components=[image("rays", "#ffe066")]),
            ui("SkinImg", (0, 160), (260, 260), components=[image(None, WHITE)]),
            words("Hint", "看一段视频免费获得", "Free with a short video", "動画を見て無料でゲット", 30, SOFT, (0, -70),
                  (540, 56), bold=False),
            label_button("Btn_Ad", "btn_big", GREEN, (0, -200), (420, 124), "免费领取", "GET IT", "ゲット", 48,
                         "icon_video", lit=GREEN),
            decline,
        ]),
    ])


def skin_unlock():
    return panel("UiSkinUnlockPanel", [
        backdrop(),
        ui("TrPanel", (0, 40), (560, 660), children=[
            card((560, 660)),
            ribbon("Title", "解锁成功！", "UNLOCKED!", "アンロック!", YELLOW, (0, 310), (460, 110), 52),
            ui("Rays", (0, 80), (440, 440), components=[image("rays", "#fff3bf")]),
            ui("SkinImg", (0, 80), (250, 250), components=[image(None, WHITE)]),
            label_button("Btn_Use", "btn_big", GREEN, (0, -220), (380, 124), "使用", "USE IT", "使う", 50,
                         "icon_shirt"),
        ]),
    ])


def exit_tips():
    return panel("UiExitTipsPanel", [
        backdrop(),
        ui("TrPanel", (0, 0), (580, 440), children=[
            card((580, 440)),
            words("Question", "确定退出游戏吗？", "Quit the game?", "ゲームを終了しますか?", 46, DARK, (0, 110),
                  (540, 80)),
            words("Note", "进度已自动保存", "Your progress is saved.", "進行状況は保存されています", 28, SOFT, (0, 40),
                  (540, 50), bold=False),
            button("CancleBtn", "btn_mid", GREEN, (-135, -110), (240, 104), [
                words("Text", "取消", "CANCEL", "キャンセル", 36, WHITE, (0, 4), (220, 80)),
            ]),
            button("SureBtn", "btn_mid", RED, (135, -110), (240, 104), [
                words("Text", "退出", "QUIT", "終了", 36, WHITE, (0, 4), (220, 80)),
            ]),
        ]),
    ])


def notice():
    """What the player has to know (progress that cannot be saved, a level that
    cannot be played): the code writes the words and the particulars."""
    return panel("UiNoticePanel", [
        backdrop(),
        ui("TrPanel", (0, 0), (600, 700), children=[
            card((600, 700)),
            ribbon("Title", "请注意", "PLEASE NOTE", "お知らせ", ORANGE, (0, 330), (440, 104), 44),
            ui("Lab_Words", (0, 150), (520, 190), components=[text("", 34, DARK, "MiddleCenter")]),
            ui("Lab_Detail", (0, -80), (520, 250), components=[text("", 22, SOFT, "UpperCenter", bold=False)]),
            button("Btn_Ok", "btn_mid", GREEN, (0, -275), (280, 104), [
                words("Text", "好的", "OK", "OK", 40, WHITE, (0, 4), (260, 80)),
            ]),
        ]),
    ])


def templates():
    out = {
        "UI/UISplash/UiSplashPanel.json": splash(),
        "UI/UIMenu/UiMenuPanel.json": menu(),
        "UI/UISetting/UiSettingPanel.json": settings(),
        "UI/UiPlay/UiGKPlayPanel.json": play(),
        "UI/UiPlay/UiGKResurrectPanel.json": resurrect(),
        "UI/UIPlay/FlapText.json": flap_text(),
        "UI/UIResult/UiResultPanel.json": result(),
        "UI/UISkin/UiSkinPanel.json": shop_frame(),
        "UI/UISkin/UiClassicPanel.json": classic_page(),
        "UI/UISkin/UiCoinPanel.json": coin_page(),
        "UI/UISkin/UiTeshuPanel.json": special_page(),
        "UI/UIPop/UiNewSkinPanel.json": new_skin(),
        "UI/UIPop/UiSkinUnlockPanel.json": skin_unlock(),
        "UI/UITips/UiExitTipsPanel.json": exit_tips(),
        "UI/UITips/UiNoticePanel.json": notice(),
    }
    for sid in holes.COIN + holes.SPECIAL:
        out["Prefabs/SkinUI/skin_%d.json" % sid] = skin_ui(sid)
    return out


def pictures():
    out = {
        "btn_big.png": images.rounded(460, 136, 60),
        "btn_mid.png": images.rounded(340, 104, 48),
        "btn_square.png": images.rounded(124, 124, 34),
        "pill.png": images.flat_rounded(220, 76, 38),
        "bar.png": images.flat_rounded(360, 34, 17),
        "tab.png": images.rounded(212, 90, 30, lip=0.1, gloss=False),
        "card.png": images.flat_rounded(600, 720, 44),
        "hint.png": images.flat_rounded(560, 220, 44),
        "sheet.png": images.flat_rounded(720, 920, 52),
        "cell.png": images.flat_rounded(170, 170, 30),
        "cell_frame.png": images.rounded_outline(170, 170, 30, 8),
        "disc.png": images.disc(96),
        "countdown_ring.png": images.ring_outline(160, 14),
        "coin.png": images.coin(64),
        "rays.png": images.sunburst(192),
        "icon_gear.png": images.icon_gear(64),
        "icon_play.png": images.icon_play(64),
        "icon_close.png": images.icon_close(64),
        "icon_back.png": images.icon_back(64),
        "icon_sound_on.png": images.icon_sound(64, True),
        "icon_vibrate.png": images.icon_vibrate(64),
        "icon_restart.png": images.icon_restart(64),
        "icon_video.png": images.icon_video(64),
        "icon_shirt.png": images.icon_shirt(64),
        "icon_lock.png": images.icon_lock(64),
        "icon_arrows.png": images.icon_arrows(160, 80),
        "icon_hand.png": images.icon_hand(64),
    }
    for i, sid in enumerate(holes.CLASSIC + holes.COIN + holes.SPECIAL):
        group = 0 if sid in holes.CLASSIC else (1 if sid in holes.COIN else 2)
        knobs = [4, 6, 8][(i + group) % 3]
        out["Skins/skin_%d.png" % sid] = images.skin_picture(holes.SKIN_COLORS[sid], knobs, group, 112)
    return {TEX + name: data for name, data in out.items()}
