#!/usr/bin/env python3
"""Plays arena matches headless with the bot over several seeds and prints
how the rivals grew: per match the rivals' final levels, their median, how
many reached level 15, the player's place and lead, and the most times one
hole swallowed the same other; then the same over all seeds of a kind.

    tools/arena_report.py [--binary build/release/app/sinkhole] [--kinds classic,royale] [--seeds 1-6]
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


def play(binary, kind, seed, data):
    out = subprocess.run([binary, "--headless", "--arena", kind, "--bot", "--seed", str(seed), "--data-dir", data,
                          "--report", "json"], capture_output=True, text=True,
                         env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    if out.returncode != 0:
        raise SystemExit("%s %s seed %s failed: %s" % (binary, kind, seed, out.stderr.strip()[-400:]))
    return json.loads(out.stdout.strip().splitlines()[-1])


def summary(report):
    """The figures of one match, from its JSON report."""
    player = report["ranking"][report["place"] - 1]
    rivals = [r for i, r in enumerate(report["ranking"]) if i != report["place"] - 1]
    levels = sorted(r["level"] for r in rivals)
    pairs = collections.Counter((s["hunter"], s["prey"]) for s in report.get("swallows", []))
    repeat, pair = (0, None)
    if pairs:
        pair, repeat = pairs.most_common(1)[0]
    best_rival = max((r["score"] for r in rivals), default=0)
    return {
        "kind": report["kind"],
        "median": statistics.median(levels) if levels else 0,
        "at15": sum(1 for level in levels if level >= 15),
        "levels": levels,
        "place": report["place"],
        "player": player["level"],
        "lead": player["score"] - best_rival,
        "repeat": repeat,
        "pair": pair,
    }


def print_table(rows):
    print("%-8s %5s %7s %5s %6s %7s %6s %7s  %s" % ("kind", "seed", "median", "15+", "place", "player", "lead",
                                                     "repeat", "rival levels"))
    for seed, s in rows:
        print("%-8s %5s %7.1f %5d %6d %7d %6d %7d  %s" % (s["kind"], seed, s["median"], s["at15"], s["place"],
                                                          s["player"], s["lead"], s["repeat"], s["levels"]))
    by_kind = collections.defaultdict(list)
    for _, s in rows:
        by_kind[s["kind"]].append(s)
    print()
    for kind, ss in by_kind.items():
        places = collections.Counter(s["place"] for s in ss)
        print("%-8s matches %d: median of medians %.1f, matches with 2+ rivals at 15+: %d, player's places %s, "
              "most repeats %d" % (kind, len(ss), statistics.median(s["median"] for s in ss),
                                   sum(1 for s in ss if s["at15"] >= 2), dict(sorted(places.items())),
                                   max(s["repeat"] for s in ss)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default="build/release/app/sinkhole")
    ap.add_argument("--kinds", default="classic,royale")
    ap.add_argument("--seeds", default="1-6")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--from-json", nargs="*", help="summarise these report files (last line JSON) instead")
    args = ap.parse_args()
    rows = []
    if args.from_json:
        for path in args.from_json:
            with open(path) as f:
                rows.append((os.path.basename(path), summary(json.loads(f.read().strip().splitlines()[-1]))))
    else:
        first, last = (int(x) for x in args.seeds.split("-"))
        jobs = [(kind, seed) for kind in args.kinds.split(",") for seed in range(first, last + 1)]
        with tempfile.TemporaryDirectory() as data, ThreadPoolExecutor(args.jobs) as pool:
            reports = pool.map(lambda job: play(args.binary, job[0], job[1], data), jobs)
            rows = [(seed, summary(r)) for (_, seed), r in zip(jobs, reports)]
    print_table(rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
