#!/bin/sh
# The renderer a phone draws with, SDL's OpenGL ES 2 one (Mesa's GLES under Xvfb here),
# against SDL's software renderer: the program self-plays the start of a game in a real
# window twice, once with each, at the design size and with nearest sampling (the software
# renderer's), from the menu into the first stage; the screenshots, taken every 20 frames
# from the window's kept frame, must be equal up to GL's rounding (glimzo-compare-shots: a
# pixel matches one at most 1 px away with no channel more than 2 apart, see $share below).
# GLIMZO_SHOW_COMPARISONS=1 prints each frame's figures. Skipped (exit 77) without Xvfb or
# without an OpenGL ES 2 renderer.
# Usage: Gles2UnderXvfb.sh <glimzo> <glimzo-compare-shots>
set -eu
glimzo=$1
compare=$2
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb not installed"; exit 77; }
scratch=$(mktemp -d)
. "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 1200x1100x24
frames=1200
step=20
# Unmatched pixels allowed per million. Still screens match but for the edges of text at
# fractional positions (a few thousand per million); sprites being zoomed or turned
# (the score labels, the particles) sample other texels at up to 6 % of the frame. A
# frame drawn wrong (a missing layer, a wrong blend, a shifted screen) is far beyond.
share=80000
run() {  # run RENDERER [VAR=VALUE]
    renderer=$1
    shift
    mkdir -p "$scratch/$renderer"
    shots=""
    f=0
    while [ "$f" -lt "$frames" ]; do
        shots="$shots --screenshot $f:$scratch/$renderer/$f.png"
        f=$((f + step))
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
for shot in "$scratch"/software/*.png; do
    name=$(basename "$shot")
    [ -f "$scratch/gles2/$name" ] || { echo "frame ${name%.png}: no screenshot of the gles2 run"; exit 1; }
    out=$("$compare" "$shot" "$scratch/gles2/$name" --max-share "$share") || {
        echo "frame ${name%.png}: gles2 differs from software: $out"; exit 1; }
    [ -n "${GLIMZO_SHOW_COMPARISONS:-}" ] && echo "frame ${name%.png}: $out"
    compared=$((compared + 1))
done
[ "$compared" -eq $((frames / step)) ] || { echo "only $compared screenshots compared"; exit 1; }
echo "window: $compared frames drawn by OpenGL ES 2 equal the software renderer's up to rounding"
