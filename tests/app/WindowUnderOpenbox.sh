#!/bin/sh
# The window under a real window manager (openbox on a 1366 x 768 X server), started again
# and again as a player does: it opens where it was closed (no title bar's creep per start),
# its whole frame stays on the screen, and resizing keeps the game's 2:3 shape (no bars).
# Usage: WindowUnderOpenbox.sh <glimzo>; skipped (exit 77) without Xvfb, openbox, xdotool
# or xwininfo.
set -eu
glimzo=$1
for tool in Xvfb openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
done
scratch=$(mktemp -d)
. "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 1366x768x24
DISPLAY="$display" openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
wm=$!
trap 'kill "$wm" "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
export DISPLAY="$display"
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Starts the game, waits for its window, runs "$@" on it (window id as $win), closes it
# through the window manager and sets x y w h (the inside) and the frame's
# edges top left bottom right (from _NET_FRAME_EXTENTS) as they were before the close.
session() {
    SDL_AUDIODRIVER=dummy "$glimzo" --data-dir "$scratch/data" >"$scratch/run.log" 2>&1 &
    game=$!
    win=""
    for _ in $(seq 200); do
        win=$(xdotool search --pid "$game" 2>/dev/null | tail -n1 || true)
        [ -n "$win" ] && xwininfo -id "$win" 2>/dev/null | grep -q IsViewable && break
        sleep 0.05
    done
    [ -n "$win" ] || { echo "no window:"; cat "$scratch/run.log"; exit 1; }
    sleep 1  # the window manager's placement and the game's own settle
    "$@"
    sleep 1
    info=$(xwininfo -id "$win")
    x=$(echo "$info" | awk '/Absolute upper-left X/{print $4}')
    y=$(echo "$info" | awk '/Absolute upper-left Y/{print $4}')
    w=$(echo "$info" | awk '/Width:/{print $2}')
    h=$(echo "$info" | awk '/Height:/{print $2}')
    set -- $(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    left=$1 right=$2 top=$3 bottom=$4
    # Alt+F4 is openbox's close: the game gets the window manager's request to close.
    xdotool windowactivate --sync "$win" key alt+F4 2>/dev/null || true
    for _ in $(seq 100); do
        kill -0 "$game" 2>/dev/null || break
        sleep 0.05
    done
    kill -TERM "$game" 2>/dev/null || true
    wait "$game" || true
}
nothing() { :; }

frameOnScreen() {
    if [ $((x - left)) -lt 0 ] || [ $((y - top)) -lt 0 ] || [ $((x + w + right)) -gt 1366 ] ||
        [ $((y + h + bottom)) -gt 768 ]; then
        fail "$1: frame $((x - left)),$((y - top)) to $((x + w + right)),$((y + h + bottom)) leaves the 1366x768 screen"
    fi
}
# Within a pixel of 2:3, as whole pixels allow.
gameShaped() {
    if [ $((w * 3 - h * 2)) -gt 3 ] || [ $((h * 2 - w * 3)) -gt 3 ]; then
        fail "$1: the inside is ${w}x$h, not the game's 2:3"
    fi
}

session nothing
frameOnScreen "first start"
firstX=$x firstY=$y firstW=$w
for start in second third fourth; do
    session nothing
    [ "$x,$y" = "$firstX,$firstY" ] || fail "$start start: the window opened at $x,$y, closed at $firstX,$firstY"
    [ "$w" = "$firstW" ] || fail "$start start: width $w, was $firstW"
    frameOnScreen "$start start"
done

# Resized to a shape of its own (664 x 676): the window manager keeps it 2:3, and the next
# start opens it as it was.
resize() { xdotool windowsize "$win" 664 676; }
session resize
gameShaped "resized to 664x676"
frameOnScreen "resized to 664x676"
resizedX=$x resizedY=$y resizedW=$w resizedH=$h
session nothing
[ "$x,$y,$w,$h" = "$resizedX,$resizedY,$resizedW,$resizedH" ] ||
    fail "the start after the resize opened ${w}x$h at $x,$y, closed ${resizedW}x$resizedH at $resizedX,$resizedY"
gameShaped "started after the resize"

# Dragged (a shrunk window) with the frame's bottom below the screen: the next start puts
# the whole frame back on the screen.
shrinkAndLower() {
    xdotool windowsize "$win" 300 450
    sleep 0.5
    xdotool windowmove "$win" 200 500
}
session shrinkAndLower
session nothing
frameOnScreen "started after a close below the screen's edge"
gameShaped "started after a close below the screen's edge"

[ "$failures" -eq 0 ] || exit 1
echo "window under openbox: ok"
