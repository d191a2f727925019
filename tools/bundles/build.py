#!/usr/bin/env python3
"""Builds the game's asset bundles from assets/.

    tools/bundles/build.py                      write the bundles into build/bundles
    tools/bundles/build.py --out DIR            ... into DIR
    tools/bundles/build.py --if-stale           only when they are missing or older than assets/

Every asset goes into the bundle named by its folder, the way the game names
bundles when it loads by resource path: "UI/UIMenu/UiMenuPanel" is the asset
"uimenupanel" of the bundle "ui.uimenu", in the file "ui.uimenu.ld". Scenes go
into scene bundles ("scenes.u3d"). A bundle is a zip file whose entries keep
each asset's resource path and file ending ("UI/UIMenu/UiMenuPanel.json").

A bundle depends on every other bundle that its assets name: nested templates,
pictures, shaders (by template fields and by "@include" lines). The manifest is
the bundle named after the platform folder ("Linux"); it holds the asset
"AssetBundleManifest" that lists every bundle with its direct dependencies.

The same assets always give the same bytes: entries are sorted and carry a
fixed time stamp and fixed attributes."""

import argparse
import json
import os
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSET_BUNDLE_EXT = ".ld"
SCENE_BUNDLE_EXT = ".u3d"
SCENE_FOLDER = "scenes"
MANIFEST_ASSET = "AssetBundleManifest.json"
# The file endings the resource store reads, with their kind.
KINDS = {".json": "template", ".txt": "text", ".csv": "text", ".png": "texture",
         ".wav": "clip", ".ogg": "clip", ".glsl": "shader"}
# Pictures are compressed already; deflating them again only costs load time.
STORED = {".png", ".ogg", ".wav"}
ZIP_TIME = (1980, 1, 1, 0, 0, 0)


class BuildError(Exception):
    pass


class Asset:
    def __init__(self, res_path, ext, file):
        self.res_path = res_path
        self.ext = ext
        self.file = file
        self.kind = KINDS[ext]
        folder, _, name = res_path.rpartition("/")
        self.name = name.lower()
        self.bundle_base = folder.lower().replace("/", ".")

    @property
    def entry(self):
        return self.res_path + self.ext


def bundle_file_name(base):
    ext = SCENE_BUNDLE_EXT if base.split(".")[0] == SCENE_FOLDER else ASSET_BUNDLE_EXT
    return base + ext


def scan(assets_dir):
    """Every asset below assets_dir, by resource path (several kinds may share a path)."""
    found = []
    for folder, dirs, files in os.walk(assets_dir):
        dirs.sort()
        for f in sorted(files):
            stem, ext = os.path.splitext(f)
            if ext not in KINDS:
                continue
            full = os.path.join(folder, f)
            rel = os.path.relpath(os.path.join(folder, stem), assets_dir).replace(os.sep, "/")
            found.append(Asset(rel, ext, full))
    return found


def group(assets):
    """bundle file name -> its assets, refusing two assets of one name in a bundle."""
    bundles = {}
    seen = {}
    for a in assets:
        if not a.bundle_base:
            print("build.py: %s%s has no folder, so no bundle; left out" % (a.res_path, a.ext), file=sys.stderr)
            continue
        name = bundle_file_name(a.bundle_base)
        key = (name, a.name)
        if key in seen:
            raise BuildError("%s and %s would both be the asset '%s' of the bundle %s"
                             % (seen[key].entry, a.entry, a.name, name))
        seen[key] = a
        bundles.setdefault(name, []).append(a)
    return bundles


def strings_in(node):
    if isinstance(node, str):
        yield node
    elif isinstance(node, list):
        for v in node:
            yield from strings_in(v)
    elif isinstance(node, dict):
        for v in node.values():
            yield from strings_in(v)


def references(asset):
    """Resource paths (or shader names) that an asset names."""
    if asset.kind == "template":
        with open(asset.file, encoding="utf-8") as f:
            try:
                root = json.load(f)
            except ValueError as e:
                raise BuildError("%s is not JSON: %s" % (asset.file, e))
        return set(strings_in(root))
    if asset.kind == "shader":
        out = set()
        with open(asset.file, encoding="utf-8") as f:
            for line in f:
                words = line.split()
                if line.startswith("@") and len(words) == 2 and words[0] == "@include":
                    out.add(words[1])
        return out
    return set()


def dependencies(bundles, assets):
    """bundle -> the other bundles its assets name. A text that is exactly the
    resource path of an asset, or the name of a shader, is a reference."""
    bundle_of = {}
    for name, members in bundles.items():
        for a in members:
            bundle_of[a.res_path] = name
    deps = {}
    for name, members in bundles.items():
        found = set()
        for a in members:
            for ref in references(a):
                target = bundle_of.get(ref) or bundle_of.get("Shaders/" + ref)
                if target and target != name:
                    found.add(target)
        deps[name] = sorted(found)
    return deps


def find_cycle(deps):
    """A list of bundles that depend on each other in a circle, or None."""
    state = {}
    trail = []

    def visit(n):
        state[n] = "open"
        trail.append(n)
        for d in deps.get(n, []):
            if state.get(d) == "open":
                return trail[trail.index(d):] + [d]
            if d not in state:
                found = visit(d)
                if found:
                    return found
        trail.pop()
        state[n] = "done"
        return None

    for n in sorted(deps):
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None


def write_zip(path, entries):
    """entries: (entry name, bytes, stored) in the order to write; the file is replaced whole."""
    tmp = path + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        for entry, data, stored in entries:
            info = zipfile.ZipInfo(entry, date_time=ZIP_TIME)
            info.create_system = 3
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
            z.writestr(info, data, compresslevel=None if stored else 6)
    os.replace(tmp, path)


def manifest_bytes(deps):
    doc = {"bundles": {name: deps[name] for name in sorted(deps)}}
    return (json.dumps(doc, indent=1, sort_keys=True) + "\n").encode("utf-8")


def build(assets_dir, out_dir, platform):
    assets = scan(assets_dir)
    bundles = group(assets)
    deps = dependencies(bundles, assets)
    cycle = find_cycle(deps)
    if cycle:
        raise BuildError("bundles depend on each other in a circle: " + " -> ".join(cycle))
    os.makedirs(out_dir, exist_ok=True)
    written = {platform}
    for name in sorted(bundles):
        entries = []
        for a in sorted(bundles[name], key=lambda a: a.entry):
            with open(a.file, "rb") as f:
                entries.append((a.entry, f.read(), a.ext in STORED))
        write_zip(os.path.join(out_dir, name), entries)
        written.add(name)
    write_zip(os.path.join(out_dir, platform), [(MANIFEST_ASSET, manifest_bytes(deps), False)])
    # Bundles of assets that are gone would otherwise linger and be loaded.
    for f in os.listdir(out_dir):
        if f not in written and (f.endswith(ASSET_BUNDLE_EXT) or f.endswith(SCENE_BUNDLE_EXT)):
            os.remove(os.path.join(out_dir, f))
    return bundles, deps


def newest_input(assets_dir):
    newest = os.path.getmtime(os.path.abspath(__file__))
    for folder, _, files in os.walk(assets_dir):
        newest = max(newest, os.path.getmtime(folder))
        for f in files:
            newest = max(newest, os.path.getmtime(os.path.join(folder, f)))
    return newest


def is_stale(assets_dir, out_dir, platform):
    manifest = os.path.join(out_dir, platform)
    return not os.path.exists(manifest) or os.path.getmtime(manifest) < newest_input(assets_dir)


def main():
    ap = argparse.ArgumentParser(description="Builds the asset bundles of the game.")
    ap.add_argument("--assets", default=os.path.join(REPO, "assets"), help="the asset folder (default: assets/)")
    ap.add_argument("--out", default=os.path.join(REPO, "build", "bundles"),
                    help="where the bundles go (default: build/bundles)")
    ap.add_argument("--platform", default="Linux", help="the platform folder name, also the manifest's name")
    ap.add_argument("--if-stale", action="store_true", help="build only when missing or older than the assets")
    args = ap.parse_args()
    if args.if_stale and not is_stale(args.assets, args.out, args.platform):
        return 0
    try:
        bundles, _ = build(args.assets, args.out, args.platform)
    except (BuildError, OSError) as e:
        print("build.py: %s" % e, file=sys.stderr)
        return 1
    count = sum(len(v) for v in bundles.values())
    print("build.py: %d assets in %d bundles -> %s" % (count, len(bundles), args.out), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
