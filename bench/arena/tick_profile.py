#!/usr/bin/env python3
"""Where a tick of a headless arena match goes, in instructions counted by
callgrind (repeatable on a busy machine, unlike seconds): the physics step
and the swallow triggers it calls, the rivals' choices, the buildings (their
pull and drop, and the registry refreshed at each rival's level-up), the
walkers and people, the fair bot and the canvases, per tick of the run.

    bench/arena/tick_profile.py --binary build/test/app/sinkhole [--binary OTHER] [--kind royale]
                                [--seed 3] [--frames 3600]

Each binary plays the same match; with two, they run side by side and the
table has a column for each and their ratio.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# Phase: the functions whose inclusive count it is, and those to take out of it.
PHASES = [
    ("tick, all of it", ["engine::World::Frame(float)"], []),
    ("physics step", ["engine::PhysicsWorld::Step(float)"],
     ["sinkhole::RoleTrigger::OnTriggerStay(engine::Collider&)", "sinkhole::RoleTrigger::OnTriggerExit(engine::Collider&)"]),
    ("swallow triggers", ["sinkhole::RoleTrigger::OnTriggerStay(engine::Collider&)",
                          "sinkhole::RoleTrigger::OnTriggerExit(engine::Collider&)"], []),
    ("rivals' choices", ["sinkhole::Robot::SetAction()"], []),
    ("rivals, all their update", ["sinkhole::Robot::Update()"], []),
    ("buildings' update", ["sinkhole::BaseBuilding::Update()"], []),
    ("registry, at level-ups", ["sinkhole::SceneTools::GetCouldEateBuilding(float)"], []),
    ("walkers and people", ["sinkhole::NPC::Update()", "engine::MeshAnimator::Update()",
                            "sinkhole::NpcSpawner::Spawner()"], []),
    ("the fair bot", ["sinkhole::ArenaBot::Update()"], []),
    ("canvases", ["engine::Canvas::LateUpdate()"], []),
]


def profile(binary, kind, seed, frames, folder):
    out = os.path.join(folder, "callgrind.%d" % abs(hash(binary)))
    data = os.path.join(folder, "data.%d" % abs(hash(binary)))
    os.makedirs(data, exist_ok=True)
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, binary, "--headless",
                          "--arena", kind, "--bot", "--seed", str(seed), "--frames", str(frames), "--data-dir", data],
                         capture_output=True, text=True, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    if run.returncode != 0:
        raise SystemExit("%s failed: %s" % (binary, run.stderr[-400:]))
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                          capture_output=True, text=True).stdout
    counts = {}
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+) \([^)]*\)\s+[^\s:]+:(.*?) \[", line)
        if m:
            counts.setdefault(m.group(2).strip(), int(m.group(1).replace(",", "")))
    return counts


def phase_costs(counts, frames):
    def total(names):
        return sum(counts.get(n, 0) for n in names)
    return [(name, (total(plus) - total(minus)) / frames) for name, plus, minus in PHASES]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", action="append", required=True)
    ap.add_argument("--kind", default="royale")
    ap.add_argument("--seed", type=int, default=3)
    ap.add_argument("--frames", type=int, default=3600)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as folder, ThreadPoolExecutor(len(args.binary)) as pool:
        runs = list(pool.map(lambda b: profile(b, args.kind, args.seed, args.frames, folder), args.binary))
    columns = [phase_costs(c, args.frames) for c in runs]
    print("%s, seed %d, %d ticks: thousands of instructions per tick" % (args.kind, args.seed, args.frames))
    names = [chr(ord("A") + i) for i in range(len(args.binary))]
    for name, binary in zip(names, args.binary):
        print("  %s: %s" % (name, binary))
    print("%-28s" % "" + "".join("%14s" % n for n in names) + ("%10s" % "A/B" if len(runs) == 2 else ""))
    for i, (name, _) in enumerate(columns[0]):
        cells = [c[i][1] / 1000 for c in columns]
        line = "%-28s" % name + "".join("%14.0f" % v for v in cells)
        if len(cells) == 2:
            line += "%10s" % ("%.2f" % (cells[0] / cells[1]) if cells[1] > 0 else "-")
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
