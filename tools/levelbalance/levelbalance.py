#!/usr/bin/env python3
"""Plays every level headless and prints the balance tables of docs/levels.md.

Each run starts from an empty data directory, so the store holds its template's
values. Players: the autopilot over several seeds, the autopilot holding the
ship still, and no input at all (bullet time throughout); the upgraded rows run
on a copy of assets/ whose stats template starts every statistic at a higher
level. What a run yields is read from the runner's log (kills are its "Pang"
lines, the end its "Save Successfull") and its final state dump (the ship, the
medal labels of the end screen, the money in the store, the humans still in
the scene).

  tools/levelbalance/levelbalance.py build/release/app/starward > table.md
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = [f"Level{n}" for n in range(1, 9)]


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


def run(runner, level, flags, seed, seconds, assets=None):
    tmp = tempfile.mkdtemp(prefix="levelbalance")
    try:
        os.makedirs(os.path.join(tmp, "data"))
        args = [runner, "--headless", "--scene", level, "--data-dir", os.path.join(tmp, "data"),
                "--seed", str(seed), "--seconds", str(seconds), "--log", os.path.join(tmp, "log"),
                "--dump", os.path.join(tmp, "dump")] + flags
        if assets:
            args += ["--assets", assets]
        subprocess.run(args, check=True, capture_output=True)
        with open(os.path.join(tmp, "log")) as f:
            log = f.read()
        with open(os.path.join(tmp, "dump")) as f:
            dump = json.load(f)
    finally:
        shutil.rmtree(tmp)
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


def main():
    runner = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release/app/starward")
    work = tempfile.mkdtemp(prefix="levelbalance-assets")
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
                r = run(runner, level, flags, seed, seconds, assets)
                share = f"{r['kills']}/{r['enemies']} ({100 * r['kills'] // max(r['enemies'], 1)} %)"
                end = f"{r['seconds']:.1f}" if r["seconds"] is not None else "-"
                print(f"| {name} | {r['result']} | {share} | {r['rescued']}/{r['humans']} | "
                      f"{r['medals']} | {r['coins']} | {end} |")
            print()
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
