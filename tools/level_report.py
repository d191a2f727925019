#!/usr/bin/env python3
"""Plays levels headless with the bot and reports how hard they are.

    tools/level_report.py [--binary build/release/app/sinkhole] [--levels 1-66] [--sample 150]
                          [--seeds 1-30] [--skills 0,0.3,1] [--aim-intervals 1] [--jobs 11]
                          [--save runs.json | --load runs.json]

Every bot plays each level once per seed. A bot is a skill (0 never steers, 1
is the bot's best) or a casual player that looks up only every so many
seconds (--aim-intervals). For every bot the report prints:

- per band of eleven levels, how many runs it won and the share of its
  signboards rated "Almost Perfect" or "Perfect" (a ratio of 0.85 or more),
  then the same for the levels sampled beyond the range (--sample) and for
  all levels; and whether each band is at least as hard as the one before;
- its wins level by level, and the steepest steps down from one level to
  the next (a step of more than 25 points is too steep);
- the spread of its signboard ratios per pool of segments (simple, middle,
  big).

Then the signboards the best bot (the highest skill asked for) failed, and
those it passed without growing. The runs are independent processes and go
in parallel (--jobs). The exit status is 1 when the best bot failed a
signboard.

A less practised bot's wins vary from seed to seed: thirty seeds tell a step
of 25 points from noise, differences of a few points between bands need
some 50 (--seeds 1-50).
"""

import argparse
import concurrent.futures
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile

POOLS = ["simple", "middle", "big"]
BAND = 11
GOOD = 0.85  # "Almost Perfect" from here on
GROWS = 0.85  # a ratio above this grows the hole
STEEP = 25  # points a level may be won less often than the one before
LAST_LEVEL = 999


def play(binary, level, flags, seed):
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([binary, "--headless", "--level", str(level), *flags, "--seed", str(seed),
                              "--data-dir", data, "--report", "json"], capture_output=True, text=True,
                             env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    lines = out.stdout.strip().splitlines()
    if out.returncode != 0 or not lines:
        raise RuntimeError("level %d %s seed %s: exit %d\n%s" % (level, " ".join(flags), seed, out.returncode,
                                                                 out.stderr[-2000:]))
    return json.loads(lines[-1])


def numbers(text):
    """"1-4,7" -> [1, 2, 3, 4, 7]."""
    out = []
    for part in (p.strip() for p in text.split(",")):
        if "-" in part:
            lo, hi = (int(x) for x in part.split("-"))
            out.extend(range(lo, hi + 1))
        elif part:
            out.append(int(part))
    return out


def bots(skills, intervals):
    """(name, flags of the game binary) of every bot asked for."""
    out = [("skill %s" % s, ["--bot-skill", s]) for s in skills]
    out += [("aim %ss" % a, ["--bot-aim-interval", a]) for a in intervals]
    return out


def pct(part, whole):
    return "   -  " if whole == 0 else "%5.1f%%" % (100.0 * part / whole)


class Runs:
    """The reports of every run, by (level, bot, seed)."""

    def __init__(self, reports, seeds):
        self.reports = reports
        self.seeds = seeds

    def of(self, levels, bot):
        return [self.reports[(level, bot, seed)] for level in levels for seed in self.seeds]

    def wins(self, level, bot):
        return sum(bool(rep["won"]) for rep in self.of([level], bot))


def summary(reps):
    won = sum(bool(rep["won"]) for rep in reps)
    boards = [seg for rep in reps for seg in rep["segments"]]
    good = sum(seg["ratio"] >= GOOD for seg in boards)
    return won, len(reps), good, len(boards)


def band_table(runs, names, levels, sample):
    bands = [levels[i:i + BAND] for i in range(0, len(levels), BAND)]
    header = "%-13s" % "levels" + "".join("| %-12s wins     AP+  " % n for n in names)
    print(header)
    print("-" * len(header))
    rows = [("%d-%d" % (b[0], b[-1]), b) for b in bands]
    if sample:
        rows += [("%d-%d" % (levels[0], levels[-1]), levels), ("%d beyond" % len(sample), sample)]
    rows.append(("all", levels + sample))
    for label, band in rows:
        row = "%-13s" % label
        for name in names:
            won, total, good, boards = summary(runs.of(band, name))
            row += "| %4d/%-5d %s  %s " % (won, total, pct(won, total), pct(good, boards))
        print(row)
    print("(wins: runs won of runs played; AP+: share of signboards rated Almost Perfect or Perfect)")
    for name in names:
        shares = [summary(runs.of(b, name))[0] / len(runs.of(b, name)) for b in bands]
        easier = [i + 1 for i in range(1, len(shares)) if shares[i] > shares[i - 1]]
        print("%-12s bands at least as hard as the one before: %s" %
              (name, "yes" if not easier else "no, band %s is won more often" % ", ".join(map(str, easier))))


def steps(runs, names, levels):
    n = len(runs.seeds)
    for name in names:
        wins = [runs.wins(level, name) for level in levels]
        print("%s, wins of %d per level:" % (name, n))
        for i in range(0, len(levels), BAND):
            print("  %3d-%-3d %s" % (levels[i], levels[min(i + BAND, len(levels)) - 1],
                                    " ".join("%2d" % w for w in wins[i:i + BAND])))
        drops = []
        for i in range(1, len(levels)):
            if levels[i] != levels[i - 1] + 1:
                continue
            drops.append((100.0 * (wins[i - 1] - wins[i]) / n, levels[i]))
        drops.sort(key=lambda d: (-d[0], d[1]))
        steepest = ", ".join("%d->%d %+.0f%s" % (level - 1, level, -drop, " TOO STEEP" if drop > STEEP else "")
                             for drop, level in drops[:6])
        print("  steepest steps down: %s" % (steepest or "none"))


def ratios(runs, names, levels):
    for name in names:
        by_pool = {p: [] for p in POOLS}
        for rep in runs.of(levels, name):
            for i, seg in enumerate(rep["segments"]):
                by_pool[POOLS[i]].append(seg["ratio"])
        print("signboard ratios of %s:" % name)
        for p, values in by_pool.items():
            if values:
                print("  %-6s n=%4d  min %.2f  median %.2f  mean %.2f  max %.2f" %
                      (p, len(values), min(values), statistics.median(values), statistics.mean(values),
                       max(values)))


def best_bot(runs, best, levels):
    failed, flat = [], []
    for level in levels:
        for seed in runs.seeds:
            rep = runs.reports[(level, best, seed)]
            segs = rep["segments"]
            for i, seg in enumerate(segs):
                if not seg["passed"]:
                    failed.append((level, seed, i + 1))
                elif i + 1 < len(segs) and i < 2 and seg["ratio"] <= GROWS:
                    flat.append((level, seed, i + 1))
            if len(segs) < 1 + (level > 5) + (level > 22):
                failed.append((level, seed, len(segs) + 1))
    if flat:
        print("signboards %s passed without growing (level, seed, signboard):" % best, sorted(set(flat)))
    if failed:
        print("signboards failed by %s (level, seed, signboard):" % best, sorted(set(failed)))
        return 1
    print("%s passed every signboard" % best)
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default="build/release/app/sinkhole")
    ap.add_argument("--levels", default="1-66")
    ap.add_argument("--sample", type=int, default=0, help="also play this many levels drawn beyond the range")
    ap.add_argument("--seeds", "--seed", default="1-4", help="seeds, as 1,2,3 or 1-30")
    ap.add_argument("--skills", "--skill", default="1", help="comma-separated bot skills, 0..1")
    ap.add_argument("--aim-intervals", default="", help="comma-separated seconds between a casual bot's looks")
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 1) - 4),
                    help="runs at a time (default: all cores but four)")
    ap.add_argument("--save", help="also write every run's report to this file")
    ap.add_argument("--load", help="report on the runs saved in this file instead of playing")
    args = ap.parse_args()
    levels = numbers(args.levels)
    beyond = [level for level in range(levels[-1] + 1, LAST_LEVEL + 1)]
    sample = sorted(random.Random(levels[-1]).sample(beyond, min(args.sample, len(beyond))))
    seeds = [str(s) for s in numbers(args.seeds)]
    skills = [s.strip() for s in args.skills.split(",") if s.strip()]
    players = bots(skills, [a.strip() for a in args.aim_intervals.split(",") if a.strip()])
    names = [name for name, _ in players]

    reports = {}
    if args.load:
        with open(args.load) as f:
            for run in json.load(f):
                reports[(run["level"], run["bot"], str(run["seed"]))] = run["report"]
    else:
        runs = [(level, player, seed) for player in players for level in levels + sample for seed in seeds]
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            futures = {pool.submit(play, args.binary, level, player[1], seed): (level, player[0], seed)
                       for level, player, seed in runs}
            for future in concurrent.futures.as_completed(futures):
                reports[futures[future]] = future.result()
    if args.save:
        with open(args.save, "w") as f:
            json.dump([{"level": k[0], "bot": k[1], "seed": k[2], "report": v} for k, v in sorted(reports.items())],
                      f)

    runs = Runs(reports, seeds)
    print("runs per level: %d seed(s) (%s)" % (len(seeds), args.seeds))
    band_table(runs, names, levels, sample)
    steps(runs, names, levels)
    ratios(runs, names, levels + sample)
    best = max((n for n in names if n.startswith("skill ")), key=lambda n: float(n.split()[1]), default=None)
    return best_bot(runs, best, levels + sample) if best else 0


if __name__ == "__main__":
    sys.exit(main())
