#!/usr/bin/env python3
"""Splits the asset folder for the browser build into what the title needs and the rest.

    split_assets.py ASSETS FIRST_DIR SITE_DIR [--first-scene Menu]

FIRST_DIR receives a copy of the files the first scene needs, in the assets' own layout (the
build packages it into starward.data, there before the game starts): everything but the scenes
and the sounds, the first scene itself, and the sound clips that scene names, directly or
through the templates and data assets it names. The rest (every other scene, the streamed music,
the other sounds) goes into SITE_DIR/assets-rest.data, one file after the other, with
SITE_DIR/assets-rest.json listing them: {"size": N, "files": [["scenes/Level1.json", offset,
size], ...]}. The page fetches that after the title shows and writes each file into /assets as
its bytes arrive. Scenes come first (small, and what a player asks for first), then the sounds,
then the music; each group in name order, so the same assets give the same files.

New scenes, sounds and music join the split by their folder and kind alone."""
import argparse
import json
import os
import shutil
import sys

SOUND_EXTENSIONS = (".wav", ".ogg")


def strings_in(value, out):
    """Every string inside a parsed JSON value."""
    if isinstance(value, str):
        out.add(value)
    elif isinstance(value, list):
        for v in value:
            strings_in(v, out)
    elif isinstance(value, dict):
        for k, v in value.items():
            out.add(k)
            strings_in(v, out)


def named_clips(assets, first_scene):
    """The sound clips the first scene names, directly or through named templates and data."""
    seen_files = set()
    clips = set()
    queue = [os.path.join(assets, "scenes", first_scene + ".json")]
    while queue:
        path = queue.pop()
        if path in seen_files:
            continue
        seen_files.add(path)
        with open(path, encoding="utf-8") as f:
            names = set()
            strings_in(json.load(f), names)
        for name in names:
            base = os.path.basename(name)
            for folder in ("templates", "data"):
                candidate = os.path.join(assets, folder, base + ".json")
                if os.path.isfile(candidate):
                    queue.append(candidate)
            clips.add(base)
    return clips


def split(assets, first_scene):
    """(first, rest): paths relative to `assets`, rest in its fetch order."""
    if not os.path.isfile(os.path.join(assets, "scenes", first_scene + ".json")):
        raise SystemExit("split_assets: no scene %s in %s" % (first_scene, assets))
    clips = named_clips(assets, first_scene)
    first, scenes, sounds, music = [], [], [], []
    for root, dirs, files in os.walk(assets):
        dirs.sort()
        for name in sorted(files):
            rel = os.path.relpath(os.path.join(root, name), assets).replace(os.sep, "/")
            folder = rel.split("/", 1)[0]
            stem, ext = os.path.splitext(name)
            if folder == "scenes" and ext == ".json":
                (first if stem == first_scene else scenes).append(rel)
            elif folder == "audio" and ext in SOUND_EXTENSIONS:
                # Streamed music is never the title's; the clips it names are.
                if ext == ".ogg":
                    music.append(rel)
                elif stem in clips:
                    first.append(rel)
                else:
                    sounds.append(rel)
            else:
                first.append(rel)
    return first, scenes + sounds + music


def write_if_changed(path, data):
    """Leaves an unchanged file alone, so the build does not relink for nothing."""
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("assets")
    parser.add_argument("first_dir")
    parser.add_argument("site_dir")
    parser.add_argument("--first-scene", default="Menu")
    a = parser.parse_args()
    first, rest = split(a.assets, a.first_scene)

    # The first files: a fresh copy, nothing left over from an earlier split.
    if os.path.isdir(a.first_dir):
        shutil.rmtree(a.first_dir)
    for rel in first:
        target = os.path.join(a.first_dir, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(a.assets, rel), target)

    os.makedirs(a.site_dir, exist_ok=True)
    blob = bytearray()
    table = []
    for rel in rest:
        with open(os.path.join(a.assets, rel), "rb") as f:
            data = f.read()
        table.append([rel, len(blob), len(data)])
        blob += data
    write_if_changed(os.path.join(a.site_dir, "assets-rest.data"), bytes(blob))
    listing = json.dumps({"size": len(blob), "files": table}, indent=0).encode() + b"\n"
    write_if_changed(os.path.join(a.site_dir, "assets-rest.json"), listing)
    return 0


if __name__ == "__main__":
    sys.exit(main())
