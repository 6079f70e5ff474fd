#!/bin/sh
# The window's partial redraws against whole ones: the program self-plays the start of a
# game in a real window (SDL's X11 driver on a private Xvfb display, with the renderer
# given, else the one the program chooses) twice, once drawing only what changed and once
# every frame whole (GLIMZO_FULL_REDRAW=1); the screenshots, taken every 10 frames from the
# window's kept frame, must be equal byte for byte (the same pixels give the same PNG).
# Skipped (exit 77) without Xvfb.
# Usage: PartialRedrawUnderXvfb.sh <glimzo> [gl|software]
set -eu
glimzo=$1
renderer=${2:+--renderer $2}
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb not installed"; exit 77; }
scratch=$(mktemp -d)
. "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 1200x1100x24
frames=1000
run() {  # run MODE [VAR=VALUE]
    mode=$1
    shift
    mkdir -p "$scratch/$mode"
    shots=""
    f=0
    while [ "$f" -lt "$frames" ]; do
        shots="$shots --screenshot $f:$scratch/$mode/$f.png"
        f=$((f + 10))
    done
    # shellcheck disable=SC2086  # $renderer and $shots are lists of words
    env DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$@" "$glimzo" $renderer --size 540x960 --autoplay \
        --seed 11 --clock 1798000000 --frames "$frames" --data-dir "$scratch/data-$mode" $shots \
        >"$scratch/$mode.log" 2>&1 || { echo "the $mode run failed:"; cat "$scratch/$mode.log"; exit 1; }
}
run part
run whole GLIMZO_FULL_REDRAW=1
compared=0
for shot in "$scratch"/whole/*.png; do
    name=$(basename "$shot")
    [ -f "$scratch/part/$name" ] || { echo "frame ${name%.png}: no screenshot of the partial run"; exit 1; }
    cmp -s "$shot" "$scratch/part/$name" || { echo "frame ${name%.png}: the partial redraw differs from the whole one"; exit 1; }
    compared=$((compared + 1))
done
[ "$compared" -eq $((frames / 10)) ] || { echo "only $compared screenshots compared"; exit 1; }
echo "window: $compared frames drawn in part equal their whole redraws"
