#!/usr/bin/env python3
"""Plays arena matches headless with the fair bot over several seeds and prints
how each match built to its end: per match the first second a hole reached
level 20, the share of the holes' swallows that fell in the last third, the
rivals' final levels and the player's place; then per kind the same over all
seeds, against what a match that grows to its end should give.

    tools/arena_report.py [--binary build/release/app/sinkhole] [--kinds classic,royale,solo] [--seeds 1-8]
    tools/arena_report.py --from-json report1.json report2.json ...   (reports already made)
"""

import argparse
import collections
import json
import os
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

TOP_LEVEL = 20
# What a match that builds to its end gives over the seeds of a kind.
LATE_TOP = 0.75           # the first level 20 after this share of the match, or none ...
LATE_TOP_MATCHES = 0.75   # ... in at least this share of the matches
LATE_SWALLOWS = 0.25      # at least this share of the holes' swallows in the last third
RIVALS_MEDIAN = 8         # the rivals' median final level at least this
SMALL_LEVEL = 3           # in a royale at most a third of the rivals end at this level or below
SMALL_SHARE = 1 / 3
BOT_WINS = (1, 4)         # for eight matches: the fair bot wins some, not most


def play(binary, kind, seed, data):
    out = subprocess.run([binary, "--headless", "--arena", kind, "--bot", "--seed", str(seed), "--data-dir", data,
                          "--report", "json"], capture_output=True, text=True,
                         env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    if out.returncode != 0:
        raise SystemExit("%s %s seed %s failed: %s" % (binary, kind, seed, out.stderr.strip()[-400:]))
    return json.loads(out.stdout.strip().splitlines()[-1])


def first_at_top(report):
    """The first second any hole reached level 20, or None."""
    seconds = [r["levels"][TOP_LEVEL - 2] for r in report["ranking"] if len(r.get("levels", [])) >= TOP_LEVEL - 1]
    return min(seconds) if seconds else None


def royale_place(report, name):
    """The place of `name` in a royale's own ranking: the holes still in by
    score, then the swallowed in the reverse order of their fall."""
    fallen = []
    for s in report.get("swallows", []):
        if s["prey"] not in fallen:
            fallen.append(s["prey"])
    still_in = sorted((r for r in report["ranking"] if r["name"] not in fallen), key=lambda r: -r["score"])
    order = [r["name"] for r in still_in] + fallen[::-1]
    return order.index(name) + 1


def summary(report):
    """The figures of one match, from its JSON report."""
    me = report["place"] - 1
    player = report["ranking"][me]
    place = royale_place(report, player["name"]) if report["kind"] == "royale" else report["place"]
    rivals = [r for i, r in enumerate(report["ranking"]) if i != me]
    levels = sorted(r["level"] for r in rivals)
    length = report.get("length") or report["seconds"]
    swallows = report.get("swallows", [])
    late = sum(1 for s in swallows if s.get("second", 0) >= length * 2 / 3)
    pairs = collections.Counter((s["hunter"], s["prey"]) for s in swallows)
    top = first_at_top(report)
    return {
        "kind": report["kind"],
        "length": length,
        "seconds": report["seconds"],
        "top": top,
        "late_top": top is None or top >= LATE_TOP * length,
        "swallows": len(swallows),
        "late": late,
        "median": statistics.median(levels) if levels else 0,
        "levels": levels,
        "place": place,
        "player": player["level"],
        "repeat": max(pairs.values(), default=0),
        "city": report.get("city_at_60_s"),
    }


def mark(ok):
    return "ok" if ok else "MISSED"


def print_kind(kind, ss):
    n = len(ss)
    print("%s, %d matches:" % (kind, n))
    tops = ["-" if s["top"] is None else "%.0f s (%.0f %%)" % (s["top"], 100 * s["top"] / s["length"]) for s in ss]
    late_top = sum(1 for s in ss if s["late_top"])
    print("  first to level 20: %s; after %.0f %% of the match or never in %d of %d  %s" % (
        ", ".join(tops), 100 * LATE_TOP, late_top, n, mark(late_top >= LATE_TOP_MATCHES * n)))
    if kind != "solo":
        swallows = sum(s["swallows"] for s in ss)
        late = sum(s["late"] for s in ss)
        share = late / swallows if swallows else 0
        print("  swallows of holes: %d, in the last third %d (%.0f %%)  %s" % (
            swallows, late, 100 * share, mark(share >= LATE_SWALLOWS)))
        rivals = [level for s in ss for level in s["levels"]]
        median = statistics.median(rivals) if rivals else 0
        line = "  rivals' median final level %.1f  %s" % (median, mark(median >= RIVALS_MEDIAN))
        if kind == "royale":
            small = sum(1 for level in rivals if level <= SMALL_LEVEL) / len(rivals) if rivals else 0
            line += "; at level %d or below %.0f %%  %s" % (SMALL_LEVEL, 100 * small, mark(small <= SMALL_SHARE))
        print(line)
        wins = sum(1 for s in ss if s["place"] == 1)
        low, high = (round(b * n / 8) for b in BOT_WINS)
        print("  the fair bot wins %d of %d  %s" % (wins, n, mark(low <= wins <= high)))
    cities = [s["city"] for s in ss if s["city"]]
    if cities:
        left = [c["out_of_reach"] for c in cities]
        print("  at 60 s the player is at levels %s; things it cannot take yet: %s  %s" % (
            [c["player_level"] for c in cities], left, mark(min(left) > 0) if kind == "solo" else ""))


def print_table(rows):
    print("%-8s %5s %7s %9s %9s %7s %6s %7s %7s  %s" % ("kind", "seed", "seconds", "first 20", "late/all",
                                                         "median", "place", "player", "repeat", "rival levels"))
    for seed, s in rows:
        top = "-" if s["top"] is None else "%.1f" % s["top"]
        print("%-8s %5s %7.1f %9s %9s %7.1f %6d %7d %7d  %s" % (
            s["kind"], seed, s["seconds"], top, "%d/%d" % (s["late"], s["swallows"]), s["median"], s["place"],
            s["player"], s["repeat"], s["levels"]))
    by_kind = collections.defaultdict(list)
    for _, s in rows:
        by_kind[s["kind"]].append(s)
    print()
    for kind, ss in by_kind.items():
        print_kind(kind, ss)


def seed_range(text):
    first, _, last = text.partition("-")
    return range(int(first), int(last or first) + 1)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default="build/release/app/sinkhole")
    ap.add_argument("--kinds", default="classic,royale")
    ap.add_argument("--seeds", default="1-8")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--from-json", nargs="*", help="summarise these report files (last line JSON) instead")
    args = ap.parse_args()
    rows = []
    if args.from_json:
        for path in args.from_json:
            with open(path) as f:
                rows.append((os.path.basename(path), summary(json.loads(f.read().strip().splitlines()[-1]))))
    else:
        jobs = [(kind, seed) for kind in args.kinds.split(",") for seed in seed_range(args.seeds)]
        with tempfile.TemporaryDirectory() as data, ThreadPoolExecutor(args.jobs) as pool:
            reports = pool.map(lambda job: play(args.binary, job[0], job[1], data), jobs)
            rows = [(seed, summary(r)) for (_, seed), r in zip(jobs, reports)]
    print_table(rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
