"""The sample promotion catalogue that tools/promo_server serves: nine of
the maker's other games, each with an icon, a short looping video, five
screenshots and a description in Chinese, English and Japanese, laid out as
the promotion server keeps them for the channel "Tap":

    version.txt
    Tap/games.txt            the apps that take part, with their switches
    Tap/config.txt           the promoted games and their revisions
    Tap/<pkg>/icon.png  video.mp4  des.txt  1.jpg ... 5.jpg

Every picture is drawn here in flat shapes (raster.Canvas, over Pillow), so
the whole catalogue is a few hundred KiB: icons as PNG, screenshots as JPEG
and each video as H.264 in MP4, as a real promotion server serves them."""

import math

import images
import mp4
from raster import Canvas, hexrgb, mix

CHANNEL = "Tap"
APP_ID = "com.vornsoft.qbrmz"
VERSION = "1.0"
VIDEO_SIZE = (256, 144)
VIDEO_FPS = 12
VIDEO_FRAMES = 36  # three seconds, played in a loop
SHOT_SIZE = (180, 320)
ICON_SIZE = 128
STORE = "https://play.google.com/store/apps/details?id="

WHITE = (255, 255, 255)


def _u(c):
    """One hundredth of the canvas's shorter side."""
    return min(c.w, c.h) / 100.0


# --- the games' scenes: scene(canvas, t in [0, 1), variant) ------------------

def tower_stack(c, t, k):
    sky = [hexrgb(h) for h in ("#8fd3fe", "#b5e4ff", "#d8f1ff", "#fde2c4", "#ffd0a8")][k % 5]
    c.fill(sky)
    u = _u(c)
    c.circle(c.w * 0.8, c.h * 0.18, 9 * u, hexrgb("#fff3b0"))
    base_y = c.h - 12 * u
    c.rect(0, base_y, c.w, c.h, hexrgb("#5c940d"))
    warm = [hexrgb(h) for h in ("#ff922b", "#fab005", "#ff6b6b", "#f06595", "#cc5de8", "#5c7cfa")]
    slab_h = 7 * u
    width = 46 * u
    floors = 5 + k
    cx = c.w / 2
    for i in range(floors):
        y1 = base_y - i * slab_h
        w = width - i * 1.5 * u
        c.rrect(cx - w / 2, y1 - slab_h + 0.6 * u, cx + w / 2, y1, 1.2 * u, warm[i % len(warm)])
    swing = math.sin(t * 2 * math.pi) * 30 * u
    top = base_y - floors * slab_h
    w = width - floors * 1.5 * u
    c.rrect(cx + swing - w / 2, top - slab_h - 6 * u, cx + swing + w / 2, top - 6 * u, 1.2 * u, warm[floors % 6])


def color_pour(c, t, k):
    c.fill(hexrgb("#2b1f4a"))
    u = _u(c)
    colors = [hexrgb(h) for h in ("#ff6b6b", "#4dabf7", "#ffd43b", "#69db7c", "#da77f2")]
    tubes = 4 if c.w > c.h else 3
    rows = 1 if c.w > c.h else 2
    tw, th = 12 * u, 44 * u
    for r in range(rows):
        for i in range(tubes):
            x = c.w * (i + 1) / (tubes + 1)
            y1 = c.h * (0.88 if rows == 1 else (0.5 + 0.42 * r))
            c.rrect(x - tw / 2 - u, y1 - th - u, x + tw / 2 + u, y1 + u, tw / 2, hexrgb("#d0bfff"))
            c.rrect(x - tw / 2, y1 - th, x + tw / 2, y1, tw / 2, hexrgb("#3b2d63"))
            layers = 2 + (i + r + k) % 3
            for j in range(layers):
                col = colors[(i * 2 + j + r + k) % len(colors)]
                top = y1 - (j + 1) * (th / 4.3)
                c.rrect(x - tw / 2 + u, top, x + tw / 2 - u, y1 - j * (th / 4.3) - u, 2 * u, col)
    # a stream pouring into the first tube
    x = c.w / (tubes + 1)
    fall = (t * 1.5) % 1.0
    c.rect(x - 1.2 * u, c.h * 0.05, x + 1.2 * u, c.h * (0.05 + 0.3 * fall), colors[k % 5])


def rolling_ball(c, t, k):
    c.fill(hexrgb(("#74c0fc", "#63e6be", "#ffa8a8", "#b197fc", "#ffd43b")[k % 5]))
    u = _u(c)
    horizon = c.h * 0.3
    stripes = 8
    for i in range(stripes):
        y0 = horizon + (c.h - horizon) * (i / stripes) ** 1.4
        y1 = horizon + (c.h - horizon) * ((i + 1) / stripes) ** 1.4
        w0 = c.w * (0.08 + 0.42 * i / stripes)
        w1 = c.w * (0.08 + 0.42 * (i + 1) / stripes)
        col = hexrgb("#f8f9fa") if (i + int(t * 8)) % 2 else hexrgb("#dee2e6")
        c.poly([(c.w / 2 - w0, y0), (c.w / 2 + w0, y0), (c.w / 2 + w1, y1), (c.w / 2 - w1, y1)], col)
    for i, side in enumerate((-1, 1, -1)):
        y = horizon + (c.h - horizon) * ((i + 2) / 6)
        c.rect(c.w / 2 + side * 12 * u - 4 * u, y - 6 * u, c.w / 2 + side * 12 * u + 4 * u, y, hexrgb("#f76707"))
    bx = c.w / 2 + math.sin(t * 2 * math.pi) * 16 * u
    by = c.h - 14 * u
    c.circle(bx, by, 9 * u, hexrgb("#1c7ed6"))
    c.circle(bx - 3 * u, by - 3 * u, 3 * u, hexrgb("#a5d8ff"))


def pixel_farm(c, t, k):
    c.fill(hexrgb("#a5d8ff"))
    u = _u(c)
    ground = c.h * 0.35
    c.rect(0, ground, c.w, c.h, hexrgb("#8ce99a"))
    c.circle(c.w * 0.15, c.h * 0.14, 8 * u, hexrgb("#ffe066"))
    cols = 6 if c.w > c.h else 4
    rows = 3 if c.w > c.h else 6
    cell = min(c.w / (cols + 1), (c.h - ground) / (rows + 0.5))
    x0 = (c.w - cols * cell) / 2
    crops = [hexrgb(h) for h in ("#fab005", "#ff6b6b", "#94d82d", "#ff922b")]
    for r in range(rows):
        for i in range(cols):
            x = x0 + i * cell
            y = ground + 0.3 * cell + r * cell
            c.rrect(x + 0.08 * cell, y + 0.08 * cell, x + 0.92 * cell, y + 0.92 * cell, 0.15 * cell,
                    hexrgb("#b08968"))
            grow = 0.25 + 0.2 * ((math.sin((t + (i + r) / 7.0) * 2 * math.pi) + 1) / 2) + 0.05 * k
            c.circle(x + cell / 2, y + cell / 2, grow * cell * 0.6, crops[(i + r + k) % 4])
    for i in range(int(c.w / (8 * u)) + 1):
        c.rect(i * 8 * u, ground - 6 * u, i * 8 * u + 2 * u, ground + u, hexrgb("#e8d5b7"))
    c.rect(0, ground - 4.5 * u, c.w, ground - 3.5 * u, hexrgb("#e8d5b7"))


def rocket_dash(c, t, k):
    c.fill(hexrgb(("#1b1b3a", "#14213d", "#2d1b4e", "#102a43", "#1f1235")[k % 5]))
    u = _u(c)
    for i in range(40):
        x = (i * 73 % 100) / 100 * c.w
        y = ((i * 37 % 100) / 100 * c.h + t * c.h) % c.h
        c.rect(x, y, x + 0.8 * u, y + 0.8 * u, WHITE)
    c.circle(c.w * 0.85, c.h * 0.22, 12 * u, hexrgb("#ff8787"))
    c.circle(c.w * 0.15, c.h * 0.8, 7 * u, hexrgb("#66d9e8"))
    rx = c.w / 2 + math.sin(t * 2 * math.pi) * 10 * u
    ry = c.h * 0.55
    w, h = 8 * u, 22 * u
    flame = 6 * u + 3 * u * abs(math.sin(t * 12 * math.pi))
    c.poly([(rx - w * 0.6, ry + h / 2), (rx + w * 0.6, ry + h / 2), (rx, ry + h / 2 + flame)], hexrgb("#ffa94d"))
    c.poly([(rx - w, ry + h / 2), (rx - w * 1.8, ry + h / 2 + 4 * u), (rx - w, ry + h / 6)], hexrgb("#fa5252"))
    c.poly([(rx + w, ry + h / 2), (rx + w * 1.8, ry + h / 2 + 4 * u), (rx + w, ry + h / 6)], hexrgb("#fa5252"))
    c.rect(rx - w, ry - h / 2, rx + w, ry + h / 2, hexrgb("#f1f3f5"))
    c.poly([(rx - w, ry - h / 2), (rx + w, ry - h / 2), (rx, ry - h / 2 - 10 * u)], hexrgb("#fa5252"))
    c.circle(rx, ry - h / 6, 3.5 * u, hexrgb("#4dabf7"))


def bubble_pop(c, t, k):
    c.fill(hexrgb("#e3fafc"))
    u = _u(c)
    colors = [hexrgb(h) for h in ("#ff6b6b", "#fcc419", "#51cf66", "#339af0", "#cc5de8")]
    r = 5 * u
    cols = int(c.w / (2 * r))
    rows = 3 if c.w > c.h else 6
    for j in range(rows):
        off = r if j % 2 else 0
        for i in range(cols - (1 if j % 2 else 0)):
            col = colors[(i * 3 + j * 2 + k) % 5]
            x = off + r + i * 2 * r
            y = r + j * 1.75 * r + 2 * u
            c.circle(x, y, r * 0.95, col)
            c.circle(x - r * 0.3, y - r * 0.3, r * 0.25, WHITE)
    sx, sy = c.w / 2, c.h - 8 * u
    c.circle(sx, sy, 9 * u, hexrgb("#adb5bd"))
    angle = math.sin(t * 2 * math.pi) * 0.6
    fly = (t * 2) % 1.0
    bx = sx + math.sin(angle) * fly * (c.h * 0.6)
    by = sy - math.cos(angle) * fly * (c.h * 0.6)
    c.circle(bx, by, r * 0.95, colors[(k + 2) % 5])
    c.circle(sx, sy, 5 * u, colors[(k + 3) % 5])


def jelly_jump(c, t, k):
    c.fill(hexrgb(("#fff0f6", "#f3f0ff", "#e7f5ff", "#ebfbee", "#fff9db")[k % 5]))
    u = _u(c)
    steps = 5
    for i in range(steps):
        x = c.w * (i + 0.5) / steps
        y = c.h * (0.85 - 0.1 * i)
        c.rrect(x - 9 * u, y, x + 9 * u, y + 5 * u, 2.5 * u, hexrgb("#845ef7"))
    phase = (t * steps) % 1.0
    step = int(t * steps) % steps
    x0 = c.w * (step + 0.5) / steps
    x1 = c.w * ((step + 1) % steps + 0.5) / steps
    x = x0 + (x1 - x0) * phase if step < steps - 1 else x0
    y_base = c.h * (0.85 - 0.1 * step)
    y = y_base - 4 * u - math.sin(phase * math.pi) * 16 * u
    squash = 1 + 0.25 * (1 - math.sin(phase * math.pi)) ** 4
    s = 9 * u
    c.rrect(x - s * squash, y - 2 * s / squash, x + s * squash, y, 3 * u, hexrgb("#f06595"))
    c.circle(x - 2.5 * u, y - s, 1.3 * u, hexrgb("#212529"))
    c.circle(x + 2.5 * u, y - s, 1.3 * u, hexrgb("#212529"))


def snake_run(c, t, k):
    u = _u(c)
    cell = 10 * u
    light, dark = hexrgb("#a9e34b"), hexrgb("#94d82d")
    c.fill(light)
    for j in range(int(c.h / cell) + 1):
        for i in range(int(c.w / cell) + 1):
            if (i + j) % 2:
                c.rect(i * cell, j * cell, (i + 1) * cell, (j + 1) * cell, dark)
    ax, ay = c.w * (0.25 + 0.1 * k), c.h * 0.3
    c.circle(ax, ay, 4 * u, hexrgb("#fa5252"))
    c.ellipse(ax + 1.5 * u, ay - 4.5 * u, 2 * u, 1 * u, hexrgb("#2b8a3e"))
    def at(p):
        # A figure of eight: the snake never leaves the board.
        return (c.w * 0.5 + math.sin(p * 2 * math.pi) * c.w * 0.32,
                c.h * 0.6 + math.sin(p * 4 * math.pi) * c.h * 0.18)

    length = 14 + 2 * k
    for i in range(length, -1, -1):
        x, y = at(t - i * 0.012)
        col = hexrgb("#1971c2") if i % 2 else hexrgb("#339af0")
        c.circle(x, y, (4.2 if i else 5) * u, col)
    hx, hy = at(t)
    c.circle(hx + 1.5 * u, hy - 1.8 * u, 1.2 * u, WHITE)


def cube_crush(c, t, k):
    c.fill(hexrgb("#343a40"))
    u = _u(c)
    colors = [hexrgb(h) for h in ("#ff6b6b", "#ffd43b", "#69db7c", "#4dabf7", "#b197fc", "#ffa94d")]
    cols, rows = (8, 4) if c.w > c.h else (6, 8)
    cell = min(c.w * 0.9 / cols, c.h * 0.8 / rows)
    x0 = (c.w - cols * cell) / 2
    y0 = (c.h - rows * cell) / 2 + (6 * u if c.h > c.w else 0)
    c.rrect(x0 - 2 * u, y0 - 2 * u, x0 + cols * cell + 2 * u, y0 + rows * cell + 2 * u, 3 * u, hexrgb("#495057"))
    pop = int(t * 4) % cols
    pulse = abs(math.sin(t * 4 * math.pi))
    for j in range(rows):
        for i in range(cols):
            col = colors[(i * 7 + j * 3 + (i * j) % 4 + k) % 6]
            inset = 0.08 * cell
            if i == pop and j == rows // 2:
                inset = 0.08 * cell + pulse * 0.3 * cell
                col = mix(col, WHITE, pulse * 0.6)
            x, y = x0 + i * cell, y0 + j * cell
            c.rrect(x + inset, y + inset, x + cell - inset, y + cell - inset, 0.2 * cell, col)
    if c.h > c.w:
        c.rrect(c.w * 0.2, 3 * u, c.w * 0.8, 9 * u, 3 * u, hexrgb("#495057"))
        c.rrect(c.w * 0.21, 4 * u, c.w * (0.21 + 0.5 * (k + 1) / 5), 8 * u, 2 * u, hexrgb("#ffd43b"))


# --- the games --------------------------------------------------------------

def _game(pkg, name, color, scene, zh, en, ja, video=True, banner=True):
    return dict(pkg="com.vornsoft." + pkg, name=name, color=hexrgb(color), scene=scene, des=(zh, en, ja),
                video=video, banner=banner)


GAMES = [
    _game("towerstack", "Tower Stack", "#ff922b", tower_stack,
          "把摇摆的楼层对准放下，堆出直插云霄的高塔！\n对得越准，得分越高。",
          "Drop each swinging floor right on top and build a tower to the clouds!\nThe cleaner the stack, the higher the score.",
          "揺れるフロアをぴったり重ねて、雲まで届くタワーを建てよう！\nきれいに積むほど高得点。"),
    _game("colorpour", "Color Pour", "#845ef7", color_pour,
          "倒出颜色，把每个试管装满同一种颜色。\n上百个关卡，越玩越聪明。",
          "Pour the colours until every tube holds just one.\nHundreds of levels to keep your mind sharp.",
          "色を注いで、どの試験管も一色にそろえよう。\n何百ものレベルで頭の体操。"),
    _game("rollingball", "Rolling Ball", "#1c7ed6", rolling_ball,
          "左右滑动，让小球在赛道上飞驰，避开橙色障碍。\n速度越来越快，你能坚持多久？",
          "Swipe to steer the ball down the track and dodge the orange blocks.\nIt only gets faster: how far can you go?",
          "スワイプでボールを操り、オレンジの障害物をかわそう。\nどんどん速くなる、どこまで行ける？"),
    _game("pixelfarm", "Pixel Farm", "#40c057", pixel_farm,
          "种下庄稼，看它们一天天长大，收获后扩建你的农场。\n悠闲又治愈。",
          "Plant your crops, watch them grow and harvest to expand your farm.\nRelaxed and cosy.",
          "作物を植えて育て、収穫して農場を広げよう。\nのんびり癒やされる。"),
    _game("rocketdash", "Rocket Dash", "#fa5252", rocket_dash,
          "驾驶火箭穿越星空，收集燃料，躲开陨石。\n一根手指就能玩。",
          "Fly your rocket through the stars, grab fuel and dodge the meteors.\nOne finger is all it takes.",
          "ロケットで星空を飛び、燃料を集めて隕石をよけよう。\n指一本で遊べる。"),
    _game("bubblepop", "Bubble Pop", "#15aabf", bubble_pop,
          "瞄准发射，三个同色泡泡就会爆开。\n连锁消除，清空整面泡泡墙！",
          "Aim, shoot, and three of a colour pop.\nChain the pops and clear the whole wall!",
          "狙って発射、同じ色が三つでパチン。\n連鎖でバブルの壁を消し去ろう！"),
    _game("jellyjump", "Jelly Jump", "#f06595", jelly_jump,
          "点击屏幕，让果冻在台阶间弹跳。\n节奏掌握好，一路跳上顶端。",
          "Tap to bounce the jelly from step to step.\nFind the rhythm and hop all the way to the top.",
          "タップでゼリーを段から段へジャンプ。\nリズムをつかんで頂上まで跳ねよう。"),
    _game("snakerun", "Snake Run", "#2f9e44", snake_run,
          "吃掉苹果让蛇变长，千万别咬到自己。\n经典玩法，全新手感。",
          "Eat the apples to grow longer, and never bite your own tail.\nThe classic, with a fresh feel.",
          "リンゴを食べて長くなろう、自分のしっぽはかまないで。\n定番をまったく新しい手ざわりで。"),
    _game("cubecrush", "Cube Crush", "#f59f00", cube_crush,
          "交换方块，三个相连就消除。\n巧用连击，拿下每一关的三颗星。",
          "Swap the cubes and line up three to crush them.\nCombo your way to three stars on every level.",
          "キューブを入れ替えて三つそろえて消そう。\nコンボで全レベル三つ星を目指せ。"),
]


# --- the media ----------------------------------------------------------------

def screenshot(game, k):
    """A phone screen: a status strip, the play, and a bar with a button."""
    w, h = SHOT_SIZE
    top, bottom = 14, 44
    play = Canvas(w, h - top - bottom)
    game["scene"](play, (k * 0.17) % 1.0, k)
    c = Canvas(w, h, mix(game["color"], (0, 0, 0), 0.35))
    c.rect(0, h - bottom, w, h, (248, 249, 250))
    c.rrect(w * 0.28, h - bottom + 9, w * 0.72, h - 9, 13, game["color"])
    c.rrect(w * 0.28, h - 17, w * 0.72, h - 9, 6, mix(game["color"], (0, 0, 0), 0.2))
    picture = c.image()
    picture.paste(play.image(), (0, top))
    return images.jpeg(picture, quality=88)


def video(game):
    frames = []
    for i in range(VIDEO_FRAMES):
        c = Canvas(*VIDEO_SIZE)
        game["scene"](c, i / VIDEO_FRAMES, 0)
        frames.append(c.image())
    return mp4.video(VIDEO_SIZE[0], VIDEO_SIZE[1], VIDEO_FPS, frames)


def icon(game):
    """The game's scene seen through a rounded square."""
    n = ICON_SIZE
    c = Canvas(n, n)
    game["scene"](c, 0.2, 1)
    return images.Sketch(n, n).box(n / 2, n / 2, n / 2 - 1, n / 2 - 1, n * 0.22).png(c.image())


def description(game):
    zh, en, ja = game["des"]
    return "#zh\n%s\n#en\n%s\n#ja\n%s\n" % (zh, en, ja)


def config_txt():
    lines = ["Pkg,GameName,Url,IsVideo,IsBanner,VersionCode,IconCode,JietuCode,VideoCode,DesCode",
             "包名,游戏名,下载链接,视频,横幅,版本,图标,截图,视频版本,描述"]
    for g in GAMES:
        flags = ["TRUE" if g["video"] else "FALSE", "TRUE" if g["banner"] else "FALSE"]
        lines.append(",".join([g["pkg"], g["name"], STORE + g["pkg"]] + flags + ["1", "1", "1", "1", "1"]))
    return "\n".join(lines) + "\n"


def games_txt():
    lines = ["AppId,Video,Banner", APP_ID + ",1,1"]
    lines += [g["pkg"] + ",1,1" for g in GAMES[:3]]
    return "\n".join(lines) + "\n"


def catalogue():
    """Path inside the catalogue -> bytes."""
    files = {
        "version.txt": VERSION + "\n",
        CHANNEL + "/games.txt": games_txt(),
        CHANNEL + "/config.txt": config_txt(),
    }
    for g in GAMES:
        base = "%s/%s/" % (CHANNEL, g["pkg"])
        files[base + "icon.png"] = icon(g)
        files[base + "video.mp4"] = video(g)
        files[base + "des.txt"] = description(g)
        for k in range(1, 6):
            files[base + "%d.jpg" % k] = screenshot(g, k - 1)
    return files
