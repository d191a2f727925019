#!/usr/bin/env python3
"""Plays levels headless with the bot and reports how hard they are.

    tools/level_report.py [--binary build/release/app/sinkhole] [--levels 1-66]
                          [--seeds 1,2,3,4] [--skills 0,0.3,1] [--jobs 11]

For every bot skill it prints a table per band of eleven levels: how many runs
the bot won, and the share of its signboards rated "Almost Perfect" or
"Perfect" (a ratio of 0.85 or more). Skill 0 never steers, 1 is the bot's
best. Then the spread of the signboard ratios per pool of segments (simple,
middle, big) and the signboards the best bot failed. The runs are independent
processes and go in parallel (--jobs). The exit status is 1 when the best bot
(the highest skill asked for) failed a signboard.

A less practised bot's wins vary from seed to seed: four seeds show the broad
picture, differences of a few points between bands need some 50 seeds
(--seeds $(seq -s, 1 48)).
"""

import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile

POOLS = ["simple", "middle", "big"]
BAND = 11
GOOD = 0.85  # "Almost Perfect" from here on


def play(binary, level, skill, seed):
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([binary, "--headless", "--level", str(level), "--bot-skill", skill, "--seed", str(seed),
                              "--data-dir", data, "--report", "json"], capture_output=True, text=True,
                             env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    lines = out.stdout.strip().splitlines()
    if out.returncode != 0 or not lines:
        raise RuntimeError("level %d skill %s seed %s: exit %d\n%s" % (level, skill, seed, out.returncode,
                                                                       out.stderr[-2000:]))
    return json.loads(lines[-1])


def band_of(level, first):
    start = first + (level - first) // BAND * BAND
    return start, start + BAND - 1


def pct(part, whole):
    return "   -  " if whole == 0 else "%5.1f%%" % (100.0 * part / whole)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default="build/release/app/sinkhole")
    ap.add_argument("--levels", default="1-66")
    ap.add_argument("--seeds", "--seed", default="1,2,3,4", help="comma-separated seeds")
    ap.add_argument("--skills", "--skill", default="1", help="comma-separated bot skills, 0..1")
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 1) - 4),
                    help="runs at a time (default: all cores but four)")
    args = ap.parse_args()
    first, last = (int(x) for x in args.levels.split("-"))
    seeds = [s.strip() for s in args.seeds.split(",") if s.strip()]
    skills = [s.strip() for s in args.skills.split(",") if s.strip()]
    runs = [(level, skill, seed) for skill in skills for level in range(first, last + 1) for seed in seeds]

    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = {pool.submit(play, args.binary, *run): run for run in runs}
        for future in concurrent.futures.as_completed(futures):
            results[futures[future]] = future.result()

    bands = sorted({band_of(level, first) for level in range(first, last + 1)})
    print("runs per level: %d seed(s) (%s)" % (len(seeds), ", ".join(seeds)))
    header = "%-9s" % "levels" + "".join("| skill %-4s wins  AP+   " % s for s in skills)
    print(header)
    print("-" * len(header))
    for lo, hi in bands:
        row = "%-9s" % ("%d-%d" % (lo, min(hi, last)))
        for skill in skills:
            won = total = good = boards = 0
            for level in range(lo, min(hi, last) + 1):
                for seed in seeds:
                    rep = results[(level, skill, seed)]
                    total += 1
                    won += bool(rep["won"])
                    for seg in rep["segments"]:
                        boards += 1
                        good += seg["ratio"] >= GOOD
            row += "| %4d/%-4d %s %s " % (won, total, pct(won, total), pct(good, boards))
        print(row)
    row = "%-9s" % "all"
    for skill in skills:
        reps = [results[(level, skill, seed)] for level in range(first, last + 1) for seed in seeds]
        won = sum(bool(rep["won"]) for rep in reps)
        boards = [seg for rep in reps for seg in rep["segments"]]
        row += "| %4d/%-4d %s %s " % (won, len(reps), pct(won, len(reps)),
                                     pct(sum(seg["ratio"] >= GOOD for seg in boards), len(boards)))
    print(row)
    print("(wins: runs won of runs played; AP+: share of signboards rated Almost Perfect or Perfect)")

    best = max(skills, key=float)
    failed = []
    for level in range(first, last + 1):
        for seed in seeds:
            rep = results[(level, best, seed)]
            for i, seg in enumerate(rep["segments"]):
                if not seg["passed"]:
                    failed.append((level, seed, i + 1))
            if len(rep["segments"]) < 1 + (level > 5) + (level > 22):
                failed.append((level, seed, len(rep["segments"]) + 1))
    for skill in skills:
        ratios = {p: [] for p in POOLS}
        for level in range(first, last + 1):
            for seed in seeds:
                for i, seg in enumerate(results[(level, skill, seed)]["segments"]):
                    ratios[POOLS[i]].append(seg["ratio"])
        print("signboard ratios of skill %s:" % skill)
        for p, values in ratios.items():
            if values:
                print("  %-6s n=%3d  min %.2f  median %.2f  mean %.2f  max %.2f" %
                      (p, len(values), min(values), statistics.median(values), statistics.mean(values),
                       max(values)))
    if failed:
        print("signboards failed by skill %s (level, seed, signboard):" % best, sorted(set(failed)))
        return 1
    print("skill %s passed every signboard" % best)
    return 0


if __name__ == "__main__":
    sys.exit(main())
