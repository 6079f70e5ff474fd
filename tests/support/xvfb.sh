# Sourced by the window checks: starts a private Xvfb on a display number it picks itself
# (-displayfd), so two runs at once never share one, and ends it (and removes $scratch)
# when the script exits. Needs $scratch; sets $display and $xvfb.
# Usage: start_xvfb WIDTHxHEIGHTxDEPTH
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
    # A loaded machine (a parallel ctest) can take seconds to start it.
    for _ in $(seq 200); do
        [ -s "$scratch/display" ] && break
        sleep 0.05
    done
    [ -s "$scratch/display" ] || { echo "Xvfb did not start:"; cat "$scratch/xvfb.log"; exit 1; }
    display=":$(head -n1 "$scratch/display")"
}
