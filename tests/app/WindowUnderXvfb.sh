#!/bin/sh
# The window on a real X server of a laptop's size (1366 x 768, no panel): the first
# window is the largest 2:3 one that fits, and the window cases of test_app (letterboxed
# resize, fullscreen keys) pass with SDL's X11 driver instead of the dummy one.
# Usage: WindowUnderXvfb.sh <glimzo> <test_app>; skipped (exit 77) without Xvfb.
set -eu
glimzo=$1
tests=$2
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb not installed"; exit 77; }
scratch=$(mktemp -d)
# Our own X server on a display it picks itself (-displayfd): two runs at once (another
# build tree's tests, say) can never take the same display number.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.05
done
[ -s "$scratch/display" ] || { echo "Xvfb did not start:"; cat "$scratch/xvfb.log"; exit 1; }
display=":$(head -n1 "$scratch/display")"
onDisplay() {
    env DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$@"
}
onDisplay "$glimzo" --frames 40 --data-dir "$scratch/data" --screenshot 30:"$scratch/first.png"
# A PNG's width and height are the big-endian words at bytes 16 and 20.
size=$(od -An -tu1 -j16 -N8 "$scratch/first.png" | awk '{printf "%dx%d", $3*256+$4, $7*256+$8}')
if [ "$size" != "512x768" ]; then
    echo "first window on 1366x768 is $size, want 512x768"
    exit 1
fi
onDisplay "$tests" --gtest_filter='WindowLoop.*'
