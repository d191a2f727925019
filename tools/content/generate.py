#!/usr/bin/python3
"""Generates the game's content into assets/.

    tools/content/generate.py           write every generated file
    tools/content/generate.py --check   fail if assets/ differs from what would be written

Pictures are drawn with Pillow and the promotion videos encoded by the ffmpeg
command (scripts/install-deps installs Debian's python3-pil and ffmpeg; Pillow
comes with the system's /usr/bin/python3). The same tools give the same bytes;
where another version of Pillow's zlib, libjpeg or x264 encodes a file
differently, --check compares it by what it decodes to instead.

Everything under the folders listed in OWNED is generated and committed; the
shaders (assets/Shaders) and the test templates (assets/UI/Test) are written
by hand and left alone. The sample promotion catalogue that
tools/promo_server serves is generated into tools/promo_server/catalogue."""

import argparse
import io
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

try:
    from PIL import Image, ImageChops, ImageStat
except ImportError:
    sys.exit("Pillow is missing: run scripts/install-deps (Debian package python3-pil) and run this with "
             "/usr/bin/python3")

import arena_ui  # noqa: E402
import blocks  # noqa: E402
import city  # noqa: E402
import holes  # noqa: E402
import images  # noqa: E402
import props  # noqa: E402
import scene  # noqa: E402
import segments  # noqa: E402
import sounds  # noqa: E402
import ui_panels  # noqa: E402
import ad_panels  # noqa: E402
import promo_catalogue  # noqa: E402
import mp4  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))
OWNED = ["Prefabs", "Configs", "AudioClip", "Scenes", "Effects", "Textures", "UI", "AdUI"]
CATALOGUE_ROOT = os.path.normpath(os.path.join(ROOT, "..", "tools", "promo_server", "catalogue"))
# Written by hand, inside an owned folder.
HAND_WRITTEN = ["UI/Test"]


def as_bytes(content):
    if isinstance(content, bytes):
        return content
    if isinstance(content, str):
        return content.encode("utf-8")
    return (json.dumps(content, ensure_ascii=False, indent=1, sort_keys=False) + "\n").encode("utf-8")


def content():
    files = {}
    files.update(blocks.all_block_templates())
    files.update(props.all_digits())
    seg_files, counts = segments.all_segments()
    files.update(seg_files)
    files["Prefabs/Props/Paizi.json"] = props.signboard()
    files["Prefabs/Maps/Map_1.json"] = props.map_template()
    files["Prefabs/SceneCanvas.json"] = scene.scene_canvas()
    files.update(city.all_city())
    files["Prefabs/Debug/ScreenLog.json"] = scene.screen_log()
    files.update(holes.all_holes())
    files.update(holes.all_arena_holes())
    files.update(holes.all_skins())
    files.update(holes.all_effects())
    files["Effects/TX_Big.json"] = holes.grow_effect()
    files["Prefabs/TX/TX_Combine.json"] = holes.finish_effect()
    files["Configs/Skin.csv"] = holes.skin_table()
    files.update(scene.scenes())
    for name, make in sounds.ALL.items():
        files["AudioClip/%s.wav" % name] = make()
    files["Textures/Trail/dot.png"] = images.soft_dot()
    files["Textures/Trail/star.png"] = images.star()
    files["Textures/Trail/heart.png"] = images.heart()
    files["Textures/UI/ring.png"] = images.ring()
    files.update(ui_panels.templates())
    files.update(ui_panels.pictures())
    files.update(arena_ui.templates())
    files.update(arena_ui.pictures())
    files.update(ad_panels.templates())
    files.update(ad_panels.pictures())
    return {path: as_bytes(c) for path, c in files.items()}, counts


def existing_owned(root=ROOT, owned=OWNED, hand_written=HAND_WRITTEN):
    out = set()
    for top in owned:
        base = os.path.join(root, top)
        for dirpath, _, names in os.walk(base):
            for n in names:
                path = os.path.relpath(os.path.join(dirpath, n), root).replace(os.sep, "/")
                if not any(path.startswith(h + "/") for h in hand_written):
                    out.add(path)
    return out


# How far a lossy file's decoded pixels may lie from the generator's (mean
# difference per channel, 0 to 255) when another encoder version wrote it.
LOSSY_TOLERANCE = {".jpg": 2.0, ".mp4": 3.0}


def _decoded(path, data):
    """What a picture or video shows, as one picture (a video's frames one
    under the other), or None."""
    if path.endswith(".mp4"):
        video = mp4.decoded(data)
        if not video or not video[2]:
            return None
        width, height, frames = video
        return Image.frombytes("RGB", (width, len(frames) // (width * 3)), frames)
    try:
        img = Image.open(io.BytesIO(data))
        return img.convert("RGBA" if path.endswith(".png") else "RGB")
    except OSError:
        return None


def same_content(path, committed, generated):
    """Whether two encodings of a generated picture or video show the same:
    PNG pixel for pixel, JPEG and MP4 within LOSSY_TOLERANCE."""
    ext = os.path.splitext(path)[1]
    if ext not in (".png", ".jpg", ".mp4"):
        return False
    a, b = _decoded(path, committed), _decoded(path, generated)
    if not a or not b or a.size != b.size:
        return False
    if ext == ".png":
        return a.tobytes() == b.tobytes()
    return max(ImageStat.Stat(ImageChops.difference(a, b)).mean) <= LOSSY_TOLERANCE[ext]


def differences(root, files, stale):
    bad = []
    for path, data in sorted(files.items()):
        full = os.path.join(root, path)
        try:
            with open(full, "rb") as f:
                committed = f.read()
        except FileNotFoundError:
            bad.append("missing: " + path)
            continue
        if committed != data and not same_content(path, committed, data):
            bad.append("differs: " + path)
    return bad + ["not generated: " + p for p in sorted(stale)]


def write(root, files, stale):
    for path in stale:
        os.remove(os.path.join(root, path))
    for path, data in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        try:
            with open(full, "rb") as f:
                if f.read() == data:
                    continue
        except FileNotFoundError:
            pass
        with open(full, "wb") as f:
            f.write(data)
    print("wrote %d files into %s" % (len(files), root))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--counts", action="store_true", help="print the block count of every segment")
    args = ap.parse_args()
    files, counts = content()
    if args.counts:
        for name, n in counts.items():
            print(name, n)
        return 0
    catalogue = {path: as_bytes(c) for path, c in promo_catalogue.catalogue().items()}
    outputs = [
        (ROOT, files, existing_owned() - set(files)),
        (CATALOGUE_ROOT, catalogue, existing_owned(CATALOGUE_ROOT, ["."], []) - set(catalogue)),
    ]
    if args.check:
        bad = []
        for root, out, stale in outputs:
            rel = os.path.relpath(root, os.path.join(ROOT, ".."))
            bad += [rel + ": " + line for line in differences(root, out, stale)]
        if bad:
            print("assets/ is not what tools/content/generate.py makes:", file=sys.stderr)
            for line in bad[:50]:
                print("  " + line, file=sys.stderr)
            print("run tools/content/generate.py and commit the result", file=sys.stderr)
            return 1
        print("assets/ and the promotion catalogue match the generator (%d files)" % (len(files) + len(catalogue)))
        return 0
    for root, out, stale in outputs:
        write(root, out, stale)
    return 0


if __name__ == "__main__":
    sys.exit(main())
