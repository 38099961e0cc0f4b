#!/usr/bin/env python3
"""Checks that the scene-file schema takes exactly what the loader takes.

Every scene, template and data-asset file under assets/ and tests/ (but the fuzz corpora) is validated
against the schema that `starward --schema` writes, and loaded by the runner
(templates and data assets through a one-entity scene that names them). Each
file must pass both. A second set of small cases, some of them broken, must get
the same verdict from both.

Usage: check_files.py STARWARD REPO_ROOT
"""
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

# A component field of each data-asset type, to load a data file through.
ASSET_FIELDS = {"ShootProfile": ("AutoShoot", "shootProfile"), "Material": ("MeshRenderer", "material")}


def asset_root(path):
    """The folder holding scenes/, templates/ and data/ for a file, as the tests load it."""
    parts = path.split(os.sep)
    for kind in ("templates", "data"):
        if kind in parts:
            return os.sep.join(parts[: len(parts) - 1 - parts[::-1].index(kind)])
    i = len(parts) - 1 - parts[::-1].index("scenes")
    # tests/scenes/<group>/X.json files name tests/scenes/data and tests/scenes/templates.
    return os.sep.join(parts[: i + 1]) if i < len(parts) - 2 else os.sep.join(parts[:i])


def kind_of(path):
    parts = path.split(os.sep)
    if "templates" in parts:
        return "template"
    if "data" in parts:
        return "data"
    return "scene"


class Loader:
    def __init__(self, runner, work):
        self.runner = runner
        self.work = work
        self.count = 0

    def run_scene(self, scene_path, root):
        data_dir = os.path.join(self.work, "data-dir")
        os.makedirs(data_dir, exist_ok=True)
        r = subprocess.run(
            [self.runner, "--headless", "--scene", scene_path, "--assets", root, "--frames", "0",
             "--data-dir", data_dir],
            capture_output=True, text=True, timeout=120)
        return r.returncode != 2, r.stderr.strip()

    def wrapper(self, entity):
        self.count += 1
        path = os.path.join(self.work, "wrapper%d.json" % self.count)
        with open(path, "w") as f:
            json.dump({"entities": [entity]}, f)
        return path

    def load(self, path, kind, root):
        name = os.path.splitext(os.path.basename(path))[0]
        if kind == "scene":
            return self.run_scene(path, root)
        if kind == "template":
            return self.run_scene(self.wrapper({"name": "Copy", "template": name}), root)
        try:
            with open(path, "rb") as f:
                asset_type = json.loads(f.read().decode("utf-8")).get("type")
        except (ValueError, UnicodeDecodeError, AttributeError) as e:
            return False, str(e)
        if asset_type not in ASSET_FIELDS:
            return False, "no field of data-asset type %r to load it through" % (asset_type,)
        component, field = ASSET_FIELDS[asset_type]
        entity = {"name": "User", "components": [{"type": component, "enabled": False, field: name}]}
        return self.run_scene(self.wrapper(entity), root)


def schema_verdict(validator, path):
    try:
        with open(path, "rb") as f:
            document = json.loads(f.read().decode("utf-8"))
    except (ValueError, UnicodeDecodeError) as e:
        return False, str(e)
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))
    if not errors:
        return True, ""
    best = jsonschema.exceptions.best_match(errors)
    return False, "%s at %s" % (best.message[:200], "/".join(str(p) for p in best.absolute_path))


# Small files that the loader refuses or takes; the schema must agree on each.
CASES = [
    ("inline upgrade rows", True, {"entities": [{"name": "S", "components": [
        {"type": "StatsManager", "shieldUpgradeList": [{"shieldDuration": 3}, None],
         "laserUpgradeList": [{"laserDuration": 2}],
         "megaBombUpgradeList": [{"radius": 5, "damage": 9}]}]}]}),
    ("upgrade row named as an asset", False, {"entities": [{"name": "S", "components": [
        {"type": "StatsManager", "shieldUpgradeList": ["Shield1"]}]}]}),
    ("non-finite numbers", True, {"entities": [{"name": "E", "position": ["Infinity", "NaN", 0],
        "components": [{"type": "StatsManager", "healthUpgradeList": ["-Infinity", "NaN(0x7FC00001)"]}]}]}),
    ("bits that are not a NaN", False, {"entities": [{"name": "E", "position": ["NaN(0x7F800000)", 0, 0]}]}),
    ("unknown component", False, {"entities": [{"name": "E", "components": [{"type": "Nope"}]}]}),
    ("unknown field", False, {"entities": [{"name": "E", "components": [
        {"type": "StatsManager", "monye": 3}]}]}),
    ("fraction for an integer", False, {"entities": [{"name": "E", "components": [
        {"type": "StatsManager", "money": 2.5}]}]}),
    ("whole number written with a point", True, {"entities": [{"name": "E", "components": [
        {"type": "StatsManager", "money": 2.0}]}]}),
    ("integer out of range", False, {"entities": [{"name": "E", "components": [
        {"type": "StatsManager", "money": 2147483648}]}]}),
    ("scale as one number", True, {"entities": [{"name": "E", "scale": 2}]}),
    ("vector of the wrong length", False, {"entities": [{"name": "E", "position": [1, 2]}]}),
    ("unknown entity key", False, {"entities": [{"name": "E", "postion": [0, 0, 0]}]}),
]


def main():
    runner, repo = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        schema_path = os.path.join(work, "scene.schema.json")
        subprocess.run([runner, "--schema", schema_path], check=True, capture_output=True)
        with open(schema_path) as f:
            schema = json.load(f)
        jsonschema.Draft7Validator.check_schema(schema)
        validator = jsonschema.Draft7Validator(schema)
        loader = Loader(runner, work)
        failures = []

        files = []
        for top in ("assets", "tests"):
            for folder, subfolders, names in os.walk(os.path.join(repo, top)):
                # The fuzzers' corpora are inputs of any shape, not scene files.
                if os.path.relpath(folder, repo) == os.path.join("tests", "fuzz"):
                    subfolders[:] = []
                    continue
                # Other JSON (a sound tool's clip list, say) is not a scene file.
                if not {"scenes", "templates", "data"} & set(folder.split(os.sep)):
                    continue
                files += [os.path.join(folder, n) for n in sorted(names) if n.endswith(".json")]
        for path in sorted(files):
            kind = kind_of(path)
            schema_ok, schema_why = schema_verdict(validator, path)
            load_ok, load_why = loader.load(path, kind, asset_root(path))
            if not load_ok and kind == "scene":
                # Test scenes of the game's own content are run on the shipped assets.
                load_ok, load_why = loader.load(path, kind, os.path.join(repo, "assets"))
            rel = os.path.relpath(path, repo)
            if not schema_ok:
                failures.append("%s (%s): the schema refuses it: %s" % (rel, kind, schema_why))
            if not load_ok:
                failures.append("%s (%s): the loader refuses it: %s" % (rel, kind, load_why))

        for what, loads, document in CASES:
            path = os.path.join(work, "case.json")
            with open(path, "w") as f:
                json.dump(document, f)
            schema_ok, schema_why = schema_verdict(validator, path)
            load_ok, load_why = loader.run_scene(path, os.path.join(repo, "assets"))
            if load_ok != loads:
                failures.append("case %r: the loader %s it: %s" % (
                    what, "takes" if load_ok else "refuses", load_why))
            if schema_ok != load_ok:
                failures.append("case %r: the loader %s it, the schema %s it: %s" % (
                    what, "takes" if load_ok else "refuses", "takes" if schema_ok else "refuses",
                    schema_why or load_why))

        print("%d files and %d cases checked" % (len(files), len(CASES)))
        for line in failures:
            print(line)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
