#!/usr/bin/env bash
# Remakes the README screenshots: docs/screenshot-menu.png (the title screen),
# docs/screenshot-level.png (a level in full action), docs/screenshot-boss.png
# (a boss fight with its health bar), docs/screenshot-pause.png (a level paused) and
# docs/screenshot-end.png (a won level's end screen), drawn by the window
# under Xvfb with a fixed frame time and seed so the same frames come out.
# Also docs/screenshot-settings.png (the gear's settings screen) and
# docs/screenshot-advert.png (the local advert once its close button shows),
# each from the menu with a timer that presses what opens it; then
# docs/screenshot-endless.png (the endless mode) and docs/screenshot-levels.png
# (the level select turned to world two).
# Usage: tools/screenshots.sh [path/to/starward]   (default build/release/app/starward)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/release/app/starward}
[ -x "$game" ] || { echo "no game binary at $game (build the release preset first)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (Debian package xvfb)" >&2; exit 1; }
data=$(mktemp -d)
scenes=$(mktemp -d)
trap 'rm -rf "$data" "$data.pause" "$scenes"' EXIT

shot() { # OUT FRAMES ARGS...
  local out=$1 frames=$2
  shift 2
  rm -rf "${data:?}"/*
  xvfb-run -a -s "-screen 0 540x960x24" "$game" --assets "$root/assets" --data-dir "$data" \
    --width 540 --height 960 --dt 0.016666667 --seed 1 --frames "$frames" --screenshot "$out" "$@" >/dev/null 2>&1
  echo "$out"
}

shot "$root/docs/screenshot-menu.png" 90
shot "$root/docs/screenshot-level.png" "${LEVEL_FRAME:-2495}" --scene "${LEVEL_SCENE:-Level8}" --autopilot
# The pause panel over level 3, paused by its key 10 s in.
printf '600 key P\n' >"$data.pause"
shot "$root/docs/screenshot-pause.png" 640 --scene Level3 --autopilot --input "$data.pause"
rm -f "$data.pause"
# Level 1 won by the autopilot (frame 3675), its medals revealed.
shot "$root/docs/screenshot-end.png" "${END_FRAME:-3820}" --scene Level1 --autopilot
# The final boss with its bar, its wing pods and bay down, its ring and aimed bursts firing.
shot "$root/docs/screenshot-boss.png" "${BOSS_FRAME:-7560}" --scene Level8 --autopilot

# The menu with a timer that runs one scene action, as a scene file of its own.
pressing() { # OUT TARGET COMPONENT OPERATION [EXTRA-ENTITY-JSON]
  python3 - "$root/assets/scenes/Menu.json" "$@" <<'PY'
import json, sys
menu, out, target, component, operation = sys.argv[1:6]
scene = json.load(open(menu))
if len(sys.argv) > 6:
    scene["entities"].append(json.loads(sys.argv[6]))
scene["entities"].append({"name": "Shot", "components": [{"type": "Timer", "delay": 0.2,
    "onElapsed": [{"target": target, "component": component, "operation": operation}]}]})
json.dump(scene, open(out, "w"))
PY
}
pressing "$scenes/Settings.json" Ui/Safe/Screens/Title/Gear Button Click
shot "$root/docs/screenshot-settings.png" 90 --scene "$scenes/Settings.json"
pressing "$scenes/Advert.json" Ads AdsManager ShowRegularAd \
  '{"name": "Ads", "components": [{"type": "AdsManager", "gameID": "starward", "testMode": true, "regularPlacementId": "video"}]}'
shot "$root/docs/screenshot-advert.png" 360 --scene "$scenes/Advert.json"
# The endless mode under the autopilot, wave 8 (docs/levels.md).
shot "$root/docs/screenshot-endless.png" "${ENDLESS_FRAME:-3000}" --scene Endless --autopilot
# The level select turned to its second page, world two.
pressing "$scenes/Levels.json" Ui/Safe/Screens/Title/Play Button Click \
  '{"name": "Turn", "components": [{"type": "Timer", "delay": 0.5, "onElapsed": [{"target": "Ui/Safe/Screens/Levels/Content/Pager", "component": "LevelPages", "operation": "NextPage"}]}]}'
shot "$root/docs/screenshot-levels.png" 90 --scene "$scenes/Levels.json"
# World two: a shielded gunship's plate and aimed stream over the ice field, and the station's
# first phase, a wall with its gap and the left mount firing.
shot "$root/docs/screenshot-world2.png" "${WORLD2_FRAME:-1000}" --scene Level13 --autopilot
shot "$root/docs/screenshot-world2-boss.png" "${STATION_FRAME:-6480}" --scene Level16 --autopilot
