#!/usr/bin/env python3
"""Plays levels headless and prints balance tables.

  tools/balance.py Level1 Level2 --seeds 1-5      the autopilot over several seeds
  tools/balance.py Level3 --still --seconds 200   the ship held where it starts
  tools/balance.py Level4 --save upgraded/save.dat  from a save (bought upgrades)
  tools/balance.py --tables > table.md            the tables of docs/levels.md
  tools/balance.py Level5 --skill casual --stats Blaster=2,Health=2   a person, upgraded
  tools/balance.py --skills > skills.md          wins per level for every skill (docs/levels.md)
  tools/balance.py --skills Level9 Level10       the same for the levels named
  tools/balance.py --campaign average             a person playing every level in order
  tools/balance.py --upgrades > upgrades.md      what each statistic alone does for a person
  tools/balance.py --endless --seeds 1-5          how long each player lasts in endless waves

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
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = [f"Level{n}" for n in range(1, 17)]
LINE = re.compile(
    r"Autopilot: (?P<level>\S+) (?P<result>won|lost) in (?P<seconds>[\d.]+) s; "
    r"kills (?P<killed>\d+)/(?P<enemies>\d+); rescues (?P<rescued>\d+)/(?P<humans>\d+); "
    r"coins (?P<coins>-?\d+); medals (?P<medals>.*)$")


def play(starward, level, flags, seed, seconds, assets=None, save=None, data=None):
    """One headless run; returns (exit status, stderr, log text, dump or None). `data` is a
    data directory to keep across runs; by default each run has a fresh one."""
    with tempfile.TemporaryDirectory(prefix="starward-balance-") as tmp:
        if data is None:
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
    flags = ["--autopilot-still" if args.still else "--autopilot", "--skill", args.skill]
    assets = args.assets
    if args.stats:
        assets = stats_assets(parse_stats(args.stats))
    status, stderr, log, _ = play(args.starward, level, flags, seed, args.seconds, assets,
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
    pilot = "still" if args.still else ("autopilot" if args.skill == "perfect" else args.skill)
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


STATS = ["Blaster", "Missile", "Health", "MegaBomb", "Shield", "Laser"]
SKILLS = ["perfect", "sharp", "average", "casual", "poor"]
_STATS_ASSETS = {}
_WORK = None
_ASSETS_LOCK = threading.Lock()


def parse_stats(text):
    """"Blaster=2,Health=3" -> {"Blaster": 2, "Health": 3}."""
    levels = {}
    for part in filter(None, text.split(",")):
        name, _, value = part.partition("=")
        if name not in STATS or not value.isdigit() or not 1 <= int(value) <= 5:
            sys.exit(f"--stats: '{part}' is not NAME=LEVEL with a name of {', '.join(STATS)} "
                     "and a level from 1 to 5")
        levels[name] = int(value)
    return levels


def stats_assets(levels):
    """A copy of assets/ whose stats template starts each statistic at its level in `levels`
    (the others at 1), made once per set of levels; None for the starting stats."""
    global _WORK
    key = tuple(sorted((k, v) for k, v in levels.items() if v != 1))
    if not key:
        return None
    with _ASSETS_LOCK:
        return _stats_assets_locked(key)


def _stats_assets_locked(key):
    global _WORK
    if key not in _STATS_ASSETS:
        if _WORK is None:
            _WORK = tempfile.mkdtemp(prefix="starward-balance-assets-")
        into = os.path.join(_WORK, "-".join(f"{k}{v}" for k, v in key))
        shutil.copytree(os.path.join(ROOT, "assets"), into)
        path = os.path.join(into, "templates", "Stats.json")
        with open(path) as f:
            text = f.read()
        for name, level in key:
            text, n = re.subn(r'("name": "%s", "level": )1,' % name, r"\g<1>%d," % level, text)
            assert n == 1, name
        with open(path, "w") as f:
            f.write(text)
        _STATS_ASSETS[key] = into
    return _STATS_ASSETS[key]


def skill_run(starward, level, skill, seed, levels, seconds=400, data=None):
    """One autopilot run of `skill` at the statistics `levels`; the autopilot's line as a dict
    (result, seconds, killed, enemies, rescued, humans, coins, medals). `data` keeps a data
    directory (the profile) across runs; its save file is removed first, so the statistics are
    the template's."""
    assets = stats_assets(levels)
    flags = ["--autopilot", "--skill", skill]
    if data and os.path.exists(os.path.join(data, "save.dat")):
        os.remove(os.path.join(data, "save.dat"))
    status, stderr, log, _ = play(starward, level, flags, seed, seconds, assets, data=data)
    if status not in (0, 3):
        sys.exit(f"{level} ({skill}, seed {seed}): the run failed ({status}): {stderr}")
    for raw in log.splitlines():
        m = LINE.match(raw.split("] ", 1)[-1])
        if m:
            r = m.groupdict()
            r["medal_count"] = len(r["medals"].split()) if r["medals"].strip() != "none" else 0
            return r
    # Still running when the time ran out: the ship lives, the level never ended.
    return {"result": "running", "seconds": str(seconds), "medal_count": 0, "coins": "0"}


JOBS = os.cpu_count() or 2  # runs at once; --jobs lowers it on a shared machine


def pool():
    return concurrent.futures.ThreadPoolExecutor(max_workers=JOBS)


def skill_tables(starward, seeds_list, levels_for=None, levels=None):
    """Wins per level (rows) and skill (columns) over the seeds: one table at the starting
    statistics, or at `levels_for(skill, level)` when given; every level unless `levels`."""
    levels = levels or LEVELS
    with pool() as ex:
        jobs = {(skill, level, seed): ex.submit(
                    skill_run, starward, level, skill, seed,
                    levels_for(skill, level) if levels_for else {})
                for skill in SKILLS for level in levels for seed in seeds_list}
        results = {k: f.result() for k, f in jobs.items()}
    print("| level | " + " | ".join(SKILLS) + " |")
    print("|---|" + "---|" * len(SKILLS))
    for level in levels:
        cells = []
        for skill in SKILLS:
            rs = [results[(skill, level, seed)] for seed in seeds_list]
            wins = sum(r["result"] == "won" for r in rs)
            cell = f"{wins}/{len(rs)}"
            if skill == "perfect":
                full = sum(r["medal_count"] == 3 for r in rs)
                cell += f", all medals {full}/{len(rs)}"
            if levels_for:
                ups = levels_for(skill, level)
                cell += f" ({upgrades_text(ups)})"
            cells.append(cell)
        print(f"| {level} | " + " | ".join(cells) + " |")
    return results


def shop_prices():
    """Each statistic's prices by the level it starts from, from the menu's shop items."""
    with open(os.path.join(ROOT, "assets", "scenes", "Menu.json")) as f:
        text = f.read()
    prices = {}
    for m in re.finditer(r'"statName": "(\w+)",.*?"pricesLevel": \[([^\]]*)\]', text, re.S):
        prices[m.group(1)] = [int(float(x)) for x in m.group(2).split(",")]
    with open(os.path.join(ROOT, "assets", "templates", "Stats.json")) as f:
        stats = json.load(f)["components"][0]["stats"]
    minutes = {s["name"]: s["upgrdeTime"] for s in stats}
    return prices, minutes


ABBREVIATIONS = {"Blaster": "B", "Missile": "Mi", "Health": "H", "MegaBomb": "Bo", "Shield": "S",
                 "Laser": "L"}


def upgrades_text(levels):
    return " ".join(f"{ABBREVIATIONS[k]}{v}" for k, v in levels.items() if v > 1) or "-"


# The order a player of the campaign buys in when it can afford more than one upgrade.
BUY_ORDER = ["Blaster", "Health", "Shield", "Missile", "Laser", "MegaBomb"]


def campaign(starward, skill, seed=1, tries=12, quiet=False):
    """Plays every level in order as a person of `skill` would: a lost level is played again
    (the next seed each time), coins are kept either way, and after each play the cheapest
    affordable upgrades are bought in BUY_ORDER, each running on its own real-time timer while
    the player goes on (an upgrade counts from the first play that starts after it is done).
    Returns rows per level and the totals."""
    prices, minutes = shop_prices()
    levels = {s: 1 for s in STATS}
    pending = {}  # statistic -> real second its upgrade ends
    money, clock, plays = 0, 0.0, 0
    rows = []
    data = tempfile.mkdtemp(prefix="starward-campaign-")
    try:
        for level in LEVELS:
            attempts = 0
            first_levels = None
            while True:
                for s, end in list(pending.items()):
                    if end <= clock:
                        levels[s] += 1
                        del pending[s]
                if first_levels is None:
                    first_levels = dict(levels)
                attempts += 1
                plays += 1
                r = skill_run(starward, level, skill, seed + plays, levels, data=data)
                clock += float(r["seconds"]) + 15  # the end screen, the menu, the shop
                money += int(r["coins"])
                for s in BUY_ORDER:
                    if s in pending or levels[s] >= 5:
                        continue
                    price = prices[s][levels[s]]
                    if money >= price:
                        money -= price
                        pending[s] = clock + 60 * minutes[s][levels[s]]
                if r["result"] == "won" or attempts >= tries:
                    break
            rows.append((level, attempts, r["result"], dict(levels), money, clock / 60,
                         first_levels))
    finally:
        shutil.rmtree(data)
    if not quiet:
        print(f"Campaign of the {skill} player (seeds from {seed + 1}, at most {tries} plays a "
              "level):\n")
        print("| level | plays | last result | upgrades when won | money left | minutes so far |")
        print("|---|---|---|---|---|---|")
        for level, attempts, result, ups, left, mins, _ in rows:
            text = " ".join(f"{k}{v}" for k, v in ups.items() if v > 1) or "-"
            print(f"| {level} | {attempts} | {result} | {text} | {left} | {mins:.0f} |")
        print(f"\n{plays} plays, {clock / 60:.0f} minutes in all.\n")
    return rows


def upgrades_table(starward, seeds_list, skill="average",
                   levels=("Level5", "Level6", "Level7", "Level8")):
    """For each statistic alone at level 1 and 3: the skill's wins, medals, and how long its lost
    runs lasted on average (real seconds to the ship's loss) on `levels`."""
    with pool() as ex:
        jobs = {(stat, lv, level, seed): ex.submit(
                    skill_run, starward, level, skill, seed, {stat: lv} if stat else {})
                for stat in [None] + STATS for lv in (1, 3) for level in levels
                for seed in seeds_list if stat or lv == 1}
        results = {k: f.result() for k, f in jobs.items()}
    print("| statistic | " + " | ".join(levels) + " |")
    print("|---|" + "---|" * len(levels))
    for stat in [None] + STATS:
        for lv in ((1,) if stat is None else (3,)):
            cells = []
            for level in levels:
                rs = [results[(stat, lv, level, seed)] for seed in seeds_list]
                wins = sum(r["result"] == "won" for r in rs)
                medals = sum(r["medal_count"] for r in rs)
                lost = [float(r["seconds"]) for r in rs if r["result"] == "lost"]
                alive = f"lost after {sum(lost) / len(lost):.0f} s" if lost else "none lost"
                cells.append(f"{wins}/{len(rs)} won, {medals} medals, {alive}")
            name = "all at 1" if stat is None else f"{stat} at 3"
            print(f"| {name} | " + " | ".join(cells) + " |")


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


ENDLESS_TIERS = [1, 2, 3, 5]


def endless_table(starward, seeds_list, workers=4):
    """Seconds each player survives the endless waves over the seeds, with every statistic at
    1 (the starting stats), 2, 3 and 5: the shortest, the mean and the longest run."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as ex:
        jobs = {(skill, tier, seed): ex.submit(
                    skill_run, starward, "Endless", skill, seed,
                    {name: tier for name in STATS}, 1200)
                for skill in SKILLS for tier in ENDLESS_TIERS for seed in seeds_list}
        results = {k: f.result() for k, f in jobs.items()}
    print("| player | " + " | ".join(f"all at {t}" for t in ENDLESS_TIERS) + " |")
    print("|---|" + "---|" * len(ENDLESS_TIERS))
    for skill in SKILLS:
        cells = []
        for tier in ENDLESS_TIERS:
            rs = [results[(skill, tier, seed)] for seed in seeds_list]
            times = [float(r["seconds"]) for r in rs]
            alive = sum(r["result"] == "running" for r in rs)
            cell = "%d-%d s, mean %d" % (min(times), max(times), sum(times) / len(times))
            if alive:
                cell += f" ({alive} still flying at 1200 s)"
            cells.append(cell)
        print(f"| {skill} | " + " | ".join(cells) + " |")
    return results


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
    parser.add_argument("--skill", default="perfect", choices=SKILLS,
                        help="how well the autopilot plays (default perfect)")
    parser.add_argument("--stats", default="",
                        help="starting statistics, e.g. Blaster=2,Health=3 (the rest at 1)")
    parser.add_argument("--skills", action="store_true",
                        help="wins of every skill on every level over --seeds")
    parser.add_argument("--campaign", choices=SKILLS, help="every level in order, as a person")
    parser.add_argument("--campaign-skills", action="store_true",
                        help="wins of every skill with the upgrades its own campaign has by then")
    parser.add_argument("--upgrades", action="store_true",
                        help="each statistic alone at 3 against all at 1, for the average player")
    parser.add_argument("--endless", action="store_true",
                        help="seconds every player survives the endless waves, by upgrades")
    parser.add_argument("--assets", help="asset folder (default: the built-in one)")
    parser.add_argument("--jobs", type=int, help="runs at once (default: one per processor)")
    parser.add_argument("--starward", default=os.path.join(ROOT, "build/release/app/starward"),
                        help="the starward executable")
    args = parser.parse_args()
    if args.jobs:
        global JOBS
        JOBS = max(1, args.jobs)
    if not os.access(args.starward, os.X_OK):
        sys.exit("no starward executable at %s; build the release preset or pass --starward"
                 % args.starward)
    if args.tables:
        doc_tables(args.starward)
    elif args.skills:
        skill_tables(args.starward, seeds(args.seeds), levels=args.levels)
    elif args.campaign:
        campaign(args.starward, args.campaign)
    elif args.campaign_skills:
        with pool() as ex:
            runs = {s: ex.submit(campaign, args.starward, s, 1, 12, True) for s in SKILLS}
            reached = {s: {row[0]: row[6] for row in f.result()} for s, f in runs.items()}
        print("Upgrades each player has when it first plays a level, bought with what its own "
              "campaign earned (B Blaster, Mi Missile, H Health, Bo MegaBomb, S Shield, L Laser):\n")
        skill_tables(args.starward, seeds(args.seeds), lambda s, level: reached[s][level],
                     args.levels)
    elif args.upgrades:
        upgrades_table(args.starward, seeds(args.seeds))
    elif args.endless:
        endless_table(args.starward, seeds(args.seeds))
    elif args.levels:
        seed_table(args)
    else:
        parser.error("name the levels to play, or ask for --tables")


if __name__ == "__main__":
    try:
        main()
    finally:
        if _WORK:
            shutil.rmtree(_WORK)
