#!/usr/bin/env python3
"""Plays levels headless with the bot and summarises the signboard ratios per
pool of segments (simple, middle, big).

    tools/level_report.py [--binary build/release/app/sinkhole] [--levels 1-66] [--seed 1]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile


def pool_of(level, index):
    return ["simple", "middle", "big"][index]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default="build/release/app/sinkhole")
    ap.add_argument("--levels", default="1-66")
    ap.add_argument("--seed", default="1")
    ap.add_argument("--skill", default="1", help="how well the bot plays, 0..1")
    args = ap.parse_args()
    first, last = (int(x) for x in args.levels.split("-"))
    ratios = {"simple": [], "middle": [], "big": []}
    failed = []
    with tempfile.TemporaryDirectory() as data:
        for level in range(first, last + 1):
            out = subprocess.run([args.binary, "--headless", "--level", str(level), "--bot-skill", args.skill, "--seed", args.seed,
                                  "--data-dir", data, "--report", "json"], capture_output=True, text=True,
                                 env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
            report = json.loads(out.stdout.strip().splitlines()[-1])
            for i, seg in enumerate(report["segments"]):
                ratios[pool_of(level, i)].append(seg["ratio"])
                if not seg["passed"]:
                    failed.append((level, i + 1))
    for pool, values in ratios.items():
        if not values:
            continue
        print("%-6s n=%3d  min %.2f  median %.2f  mean %.2f  max %.2f" %
              (pool, len(values), min(values), statistics.median(values), statistics.mean(values), max(values)))
    if failed:
        print("failed signboards:", failed)
        return 1
    print("every signboard passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
