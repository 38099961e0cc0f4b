#!/usr/bin/env python3
"""Plays levels headless and prints balance tables.

  tools/balance.py Level1 Level2 --seeds 1-5      the autopilot over several seeds
  tools/balance.py Level3 --still --seconds 200   the ship held where it starts
  tools/balance.py Level4 --save upgraded/save.dat  from a save (bought upgrades)
  tools/balance.py --tables > table.md            the tables of docs/levels.md

Each run is `starward --headless --scene LEVEL --seed S` on a fresh data
directory (or one holding a copy of --save), for --seconds of frame time.

The per-seed table reads the line the autopilot writes when the level ends:

  Autopilot: Level1 won in 61.50 s; kills 40/42; rescues 1/1; coins 31; medals kill rescue

A run whose level has not ended by then is listed as "running".

--tables plays every level for each player of docs/levels.md: the autopilot
over three seeds, the ship held still, no input at all (bullet time
throughout), and the autopilot on a copy of assets/ whose stats template
starts every statistic at a higher level. As no input writes no autopilot
line, these runs are read from the log (kills are its "Pang" lines, the end
its "Save Successfull") and the final state dump (the ship, the medal labels
of the end screen, the money in the store, the humans still in the scene).
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = [f"Level{n}" for n in range(1, 9)]
LINE = re.compile(
    r"Autopilot: (?P<level>\S+) (?P<result>won|lost) in (?P<seconds>[\d.]+) s; "
    r"kills (?P<killed>\d+)/(?P<enemies>\d+); rescues (?P<rescued>\d+)/(?P<humans>\d+); "
    r"coins (?P<coins>-?\d+); medals (?P<medals>.*)$")


def play(starward, level, flags, seed, seconds, assets=None, save=None):
    """One headless run; returns (exit status, stderr, log text, dump or None)."""
    with tempfile.TemporaryDirectory(prefix="starward-balance-") as tmp:
        data = os.path.join(tmp, "data")
        os.makedirs(data)
        if save:
            shutil.copy(save, os.path.join(data, "save.dat"))
        log, dump = os.path.join(tmp, "log"), os.path.join(tmp, "dump")
        command = [starward, "--headless", "--scene", level, "--seed", str(seed),
                   "--seconds", str(seconds), "--data-dir", data, "--log", log,
                   "--dump", dump] + flags
        if assets:
            command += ["--assets", assets]
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True, check=False)
        text = open(log, encoding="utf-8").read() if os.path.exists(log) else ""
        state = json.load(open(dump, encoding="utf-8")) if os.path.exists(dump) else None
        return done.returncode, done.stderr.strip(), text, state


# --- the per-seed table -------------------------------------------------------------


def seeds(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-", 1)
            out.extend(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    return out


def autopilot_result(args, level, seed):
    flags = ["--autopilot-still" if args.still else "--autopilot"]
    status, stderr, log, _ = play(args.starward, level, flags, seed, args.seconds, args.assets,
                                  args.save)
    if status not in (0, 3):
        return {"result": "failed (%d): %s" % (status, stderr)}
    errors = 0
    found = None
    for raw in log.splitlines():
        text = raw.split("] ", 1)[-1]
        if text.startswith("Error in "):
            errors += 1
        m = LINE.match(text)
        if m and found is None:
            found = m.groupdict()
    if not found:
        return {"result": "running", "errors": errors}
    found["errors"] = errors
    return found


def seed_table(args):
    pilot = "still" if args.still else "autopilot"
    print("| level | seed | ship | result | kills | kill share | rescues | medals | coins "
          "| duration (s) | errors |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for level in args.levels:
        wins = 0
        total = 0
        for seed in seeds(args.seeds):
            r = autopilot_result(args, level, seed)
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


# --- the tables of docs/levels.md ---------------------------------------------------


def walk(entities):
    for e in entities:
        yield e
        yield from walk(e.get("children", []))


def upgraded_assets(level, into):
    shutil.copytree(os.path.join(ROOT, "assets"), into)
    path = os.path.join(into, "templates", "Stats.json")
    with open(path) as f:
        text = f.read()
    with open(path, "w") as f:
        f.write(text.replace('"level": 1,', f'"level": {level},'))


def state_result(starward, level, flags, seed, seconds, assets):
    status, stderr, log, dump = play(starward, level, flags, seed, seconds, assets)
    if status not in (0, 3) or dump is None:
        sys.exit(f"{level}: the run failed ({status}): {stderr}")
    entities = [e for scene in dump["scenes"] for e in walk(scene["entities"])]
    by_path = {e["path"]: e for e in entities}
    with open(os.path.join(ROOT, "assets", "scenes", level + ".json")) as f:
        humans = len(re.findall(r'"name": "Human\d+"', f.read()))
    saves = [int(m) for m in re.findall(r"^\[(\d+)\] Save Successfull", log, re.M)]

    def label_colour(path):
        return next(c for c in by_path[path]["components"] if c["type"] == "TextLabel")["color"]

    medals = "".join(letter for letter, name in (("K", "Kill"), ("R", "Rescue"), ("U", "Untouched"))
                     if label_colour(f"Level/EndScreen/Panel/{name}")[0] > 0.9)
    store = next(c for e in dump["survivors"] for x in walk([e]) for c in x["components"]
                 if c["type"] == "StatsManager")
    return {
        "result": ("won" if by_path["Level/Ship"]["active"] else "lost") if saves else "running",
        "kills": len(re.findall(r"^\[\d+\] Pang ", log, re.M)),
        "enemies": sum(1 for e in entities for c in e["components"]
                       if c["type"] == "HealthSystem" and c["isEnemy"] and c["isSpawned"]),
        "rescued": humans - sum(1 for p in by_path if re.fullmatch(r"Human\d+", p)),
        "humans": humans,
        "medals": medals or "-",
        "coins": store["money"],
        "seconds": saves[0] / 60 if saves else None,
    }


def doc_tables(starward):
    work = tempfile.mkdtemp(prefix="starward-balance-assets-")
    players = [(f"autopilot, seed {s}", ["--autopilot"], s, 300, None) for s in (1, 2, 3)]
    players += [("ship held still", ["--autopilot-still"], 1, 300, None),
                ("no input (bullet time)", [], 1, 900, None)]
    for level in (3, 5):
        upgraded_assets(level, os.path.join(work, str(level)))
        players.append((f"autopilot, upgrades at {level}", ["--autopilot"], 1, 300,
                        os.path.join(work, str(level))))
    players.append(("still, upgrades at 5", ["--autopilot-still"], 1, 300, os.path.join(work, "5")))
    try:
        for level in LEVELS:
            print(f"### {level}\n")
            print("| player | result | enemies killed | humans rescued | medals | coins | end (s) |")
            print("|---|---|---|---|---|---|---|")
            for name, flags, seed, seconds, assets in players:
                r = state_result(starward, level, flags, seed, seconds, assets)
                share = f"{r['kills']}/{r['enemies']} ({100 * r['kills'] // max(r['enemies'], 1)} %)"
                end = f"{r['seconds']:.1f}" if r["seconds"] is not None else "-"
                print(f"| {name} | {r['result']} | {share} | {r['rescued']}/{r['humans']} | "
                      f"{r['medals']} | {r['coins']} | {end} |")
            print()
    finally:
        shutil.rmtree(work)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("levels", nargs="*", help="scene names, e.g. Level1")
    parser.add_argument("--tables", action="store_true",
                        help="every level, every player of docs/levels.md")
    parser.add_argument("--seeds", default="1-5", help="e.g. 1-5 or 1,4,9 (default 1-5)")
    parser.add_argument("--seconds", type=float, default=240, help="frame-time seconds per run")
    parser.add_argument("--still", action="store_true", help="a ship that never moves")
    parser.add_argument("--save", help="a save.dat to start each run from")
    parser.add_argument("--assets", help="asset folder (default: the built-in one)")
    parser.add_argument("--starward", default=os.path.join(ROOT, "build/release/app/starward"),
                        help="the starward executable")
    args = parser.parse_args()
    if not os.access(args.starward, os.X_OK):
        sys.exit("no starward executable at %s; build the release preset or pass --starward"
                 % args.starward)
    if args.tables:
        doc_tables(args.starward)
    elif args.levels:
        seed_table(args)
    else:
        parser.error("name the levels to play, or ask for --tables")


if __name__ == "__main__":
    main()
