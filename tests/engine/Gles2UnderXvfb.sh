#!/bin/sh
# The renderer a phone draws with, SDL's OpenGL ES 2 one (Mesa's GLES under Xvfb here),
# against SDL's software renderer: the program self-plays the start of a game in a real
# window twice, once with each, at the design size and with nearest sampling (the software
# renderer's), with one seed and one fixed clock, so frame N of one run shows what frame N
# of the other does (the runs are frame-stepped: the same frame of two software runs is the
# same PNG). The screenshots, taken from the window's kept frame, are compared per pixel
# with glimzo-compare-shots in two stretches of the run:
# - the menu before anything on it moves (frames 0 to 100): every pixel in place, no
#   channel more than 3 apart (GL's tint and blend round where SDL's integer blend
#   truncates), none unmatched;
# - the second stage played tap by tap (frames 1500 to 2400): no channel more than 3 apart
#   for a pixel or one of its neighbours, at most 0.25 % of the pixels unmatched. Labels and
#   sprites placed between pixels (centred text, the floating points, the particles) are
#   where GL, which draws at the float position, and SDL's software renderer, which
#   truncates it to whole pixels, pick texels one pixel apart; measured at most 0.16 %.
# Left out: the menu's turning rays and twinkles (frames 120 to 560) and the stage's end
# (the zooming "Cleared!" and its fireworks, 740 to 1100), whose sprites are all between
# pixels and turned or scaled: up to 3 % of such a frame is sampled differently there.
# A frame drawn wrong (a missing layer, a wrong blend, a shifted screen) is far beyond
# either bound. GLIMZO_SHOW_COMPARISONS=1 prints each frame's figures. Skipped (exit 77)
# without Xvfb or without an OpenGL ES 2 renderer.
# Usage: Gles2UnderXvfb.sh <glimzo> <glimzo-compare-shots>
set -eu
glimzo=$1
compare=$2
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb not installed"; exit 77; }
scratch=$(mktemp -d)
. "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 1200x1100x24
# The frames compared: "FIRST LAST STEP REACH TOLERANCE PER-MILLION" for each stretch.
stretches="0 100 20 0 3 0
1500 2400 20 1 3 2500"
frames=2401
shotFrames=$(echo "$stretches" | while read -r first last step _; do seq "$first" "$step" "$last"; done)
run() {  # run RENDERER [VAR=VALUE]
    renderer=$1
    shift
    mkdir -p "$scratch/$renderer"
    shots=""
    for f in $shotFrames; do
        shots="$shots --screenshot $f:$scratch/$renderer/$f.png"
    done
    # shellcheck disable=SC2086  # $shots is a list of words
    env DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_SCALE_QUALITY=nearest "$@" \
        "$glimzo" --renderer "$renderer" \
        --size 640x960 --autoplay --seed 11 --clock 1798000000 --frames "$frames" --data-dir "$scratch/data-$renderer" \
        --verbose $shots >"$scratch/$renderer.log" 2>&1 || {
        if grep -q "no OpenGL ES 2 renderer\|the OpenGL ES 2 renderer:" "$scratch/$renderer.log"; then
            echo "no OpenGL ES 2 renderer here:"; cat "$scratch/$renderer.log"; exit 77
        fi
        echo "the $renderer run failed:"; cat "$scratch/$renderer.log"; exit 1
    }
}
run software
run gles2
grep -q "window renderer: opengles2" "$scratch/gles2.log" || { echo "the gles2 run did not draw with opengles2:"; cat "$scratch/gles2.log"; exit 1; }
compared=0
expected=0
while read -r first last step reach tolerance share; do
    for f in $(seq "$first" "$step" "$last"); do
        expected=$((expected + 1))
        [ -f "$scratch/software/$f.png" ] || { echo "frame $f: no screenshot of the software run"; exit 1; }
        [ -f "$scratch/gles2/$f.png" ] || { echo "frame $f: no screenshot of the gles2 run"; exit 1; }
        out=$("$compare" "$scratch/software/$f.png" "$scratch/gles2/$f.png" --reach "$reach" --tolerance "$tolerance" \
            --max-share "$share") || { echo "frame $f: gles2 differs from software: $out"; exit 1; }
        [ -n "${GLIMZO_SHOW_COMPARISONS:-}" ] && echo "frame $f: $out"
        compared=$((compared + 1))
    done
done <<EOF
$stretches
EOF
[ "$compared" -eq "$expected" ] && [ "$compared" -gt 0 ] || { echo "only $compared screenshots compared"; exit 1; }
echo "window: $compared frames drawn by OpenGL ES 2 equal the software renderer's per pixel (menu at rest: in place; play: within 1 px on all but 0.25 %)"
