#!/bin/sh
# The window on a real X server of a laptop's size (1366 x 768, no panel): the first
# window is the largest 2:3 one that fits, and the window cases of test_app (letterboxed
# resize, fullscreen keys, and panels drawn by the software window against GL ones) pass
# with SDL's X11 driver instead of the dummy one.
# Usage: WindowUnderXvfb.sh <glimzo> <test_app>; skipped (exit 77) without Xvfb.
set -eu
glimzo=$1
tests=$2
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb not installed"; exit 77; }
scratch=$(mktemp -d)
. "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 1366x768x24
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
onDisplay "$tests" --gtest_filter='WindowLoop.*:SdlRendererWindows.*'
