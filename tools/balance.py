#!/usr/bin/env python3
"""Plays levels headless with the autopilot over several seeds and prints a table.

Each run is `starward --headless --scene LEVEL --autopilot --seed S` on a fresh
data directory (or a copy of --save), for --seconds of real frame time. The
autopilot writes one line when the level ends:

  Autopilot: Level1 won in 61.50 s; kills 40/42; rescues 1/1; coins 31; medals kill rescue

which this script reads from the run's log. A run whose level has not ended
by then is listed as "running". --still holds the ship where it starts
instead (the ship that never moves).

  tools/balance.py Level1 Level2 --seeds 1-5
  tools/balance.py Level3 --still --seconds 200
  tools/balance.py Level4 --save upgraded/save.dat     # with bought upgrades
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

LINE = re.compile(
    r"Autopilot: (?P<level>\S+) (?P<result>won|lost) in (?P<seconds>[\d.]+) s; "
    r"kills (?P<killed>\d+)/(?P<enemies>\d+); rescues (?P<rescued>\d+)/(?P<humans>\d+); "
    r"coins (?P<coins>-?\d+); medals (?P<medals>.*)$")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def seeds(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-", 1)
            out.extend(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    return out


def run(args, level, seed):
    with tempfile.TemporaryDirectory(prefix="starward-balance-") as tmp:
        data = os.path.join(tmp, "data")
        os.makedirs(data)
        if args.save:
            shutil.copy(args.save, os.path.join(data, "save.dat"))
        log = os.path.join(tmp, "run.log")
        command = [args.starward, "--headless", "--scene", level, "--seed", str(seed),
                   "--seconds", str(args.seconds), "--data-dir", data, "--log", log,
                   "--autopilot-still" if args.still else "--autopilot"]
        if args.assets:
            command += ["--assets", args.assets]
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True, check=False)
        if done.returncode not in (0, 3):
            return {"result": "failed (%d): %s" % (done.returncode, done.stderr.strip())}
        errors = 0
        found = None
        with open(log, encoding="utf-8") as f:
            for raw in f:
                text = raw.split("] ", 1)[-1].rstrip("\n")
                if text.startswith("Error in "):
                    errors += 1
                m = LINE.match(text)
                if m and found is None:
                    found = m.groupdict()
        if not found:
            return {"result": "running", "errors": errors}
        found["errors"] = errors
        return found


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("levels", nargs="+", help="scene names, e.g. Level1")
    parser.add_argument("--seeds", default="1-5", help="e.g. 1-5 or 1,4,9 (default 1-5)")
    parser.add_argument("--seconds", type=float, default=240, help="real seconds per run")
    parser.add_argument("--still", action="store_true", help="a ship that never moves")
    parser.add_argument("--save", help="a save.dat to start each run from")
    parser.add_argument("--assets", help="asset folder (default: the built-in one)")
    parser.add_argument("--starward", default=os.path.join(ROOT, "build/release/app/starward"),
                        help="the starward executable")
    args = parser.parse_args()
    if not os.access(args.starward, os.X_OK):
        sys.exit("no starward executable at %s; build the release preset or pass --starward"
                 % args.starward)

    pilot = "still" if args.still else "autopilot"
    print("| level | seed | ship | result | kills | kill share | rescues | medals | coins "
          "| duration (s) | errors |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for level in args.levels:
        wins = 0
        total = 0
        for seed in seeds(args.seeds):
            r = run(args, level, seed)
            total += 1
            if "killed" not in r:
                print("| %s | %d | %s | %s | | | | | | | %s |"
                      % (level, seed, pilot, r["result"], r.get("errors", "")))
                continue
            wins += r["result"] == "won"
            killed, enemies = int(r["killed"]), int(r["enemies"])
            share = "%.0f %%" % (100.0 * killed / enemies) if enemies else "-"
            print("| %s | %d | %s | %s | %d/%d | %s | %s/%s | %s | %s | %s | %d |"
                  % (level, seed, pilot, r["result"], killed, enemies, share, r["rescued"],
                     r["humans"], r["medals"].strip(), r["coins"], r["seconds"], r["errors"]))
        print("| %s | | %s | won %d of %d | | | | | | | |" % (level, pilot, wins, total))


if __name__ == "__main__":
    main()
