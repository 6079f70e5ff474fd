#!/usr/bin/env python3
"""Checks a `glimzo --trace` file against the rules of the game.

Every "remove" must score 5 x n x n (times K) for the group at the cell of the "tap"
before it, computed from that tap's board; every "result" must carry the clearing bonus
of its remaining blocks and be judged against its target; the stage intro lasts 4 s
(240 frames) and game over 3.5 s (210 frames). Prints a short summary and exits non-zero
on the first inconsistency.
"""
import json
import sys

RAINBOW = 7


def group_size(board, row, col):
    start = board[row * 10 + col]
    if start < 0 or start == 6:
        return 0
    colors = range(5) if start == RAINBOW else [start]
    best = 0
    for color in colors:
        seen, stack, count = set(), [(row, col)], 0
        while stack:
            r, c = stack.pop()
            if not (0 <= r < 10 and 0 <= c < 10) or (r, c) in seen:
                continue
            cell = board[r * 10 + c]
            if cell != color and cell != RAINBOW:
                continue
            seen.add((r, c))
            count += 1
            stack += [(r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)]
        best = max(best, count)
    return best


# Frames a state lasts before it moves on by itself: stage intro -> play, game over -> menu.
TIMED_STATES = {(1, 2): 240, (4, 0): 210}


def bonus(n):
    return max(0, 2000 - 20 * n * n)


def main(path):
    last_tap = None
    removes = results = stages = passed = 0
    in_bonus = False  # a "bonus" event starts a bonus stage; it passes whatever its score
    entered = {}  # state id -> frame it was entered
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        rec = json.loads(line)
        ev = rec["event"]
        where = f"line {number} (frame {rec['frame']})"
        if ev == "tap":
            if len(rec["board"]) != 100:
                sys.exit(f"{where}: board has {len(rec['board'])} cells, expected 100")
            last_tap = rec
        elif ev == "remove":
            if last_tap is None:
                sys.exit(f"{where}: remove without a tap")
            n, points, k = rec["n"], rec["points"], rec["K"]
            expected_n = group_size(last_tap["board"], last_tap["row"], last_tap["col"])
            if n != expected_n:
                sys.exit(f"{where}: removed {n} blocks, the group at the tap has {expected_n}")
            if points != 5 * n * n * k:
                sys.exit(f"{where}: points {points}, expected 5 x {n} x {n} x {k} = {5 * n * n * k}")
            removes += 1
            last_tap = None
        elif ev == "result":
            if rec["bonus"] != bonus(rec["remaining"]):
                sys.exit(f"{where}: bonus {rec['bonus']} for {rec['remaining']} left, expected {bonus(rec['remaining'])}")
            if in_bonus:
                if not rec["passed"]:
                    sys.exit(f"{where}: a bonus stage that did not pass")
            elif rec["passed"] != (rec["score"] >= rec["target"]):
                sys.exit(f"{where}: passed={rec['passed']} with score {rec['score']} and target {rec['target']}")
            in_bonus = False
            results += 1
            passed += rec["passed"]
        elif ev == "bonus":
            in_bonus = True
        elif ev == "gameover":
            in_bonus = False
        elif ev == "stage":
            stages += 1
        elif ev == "state":
            lasted = TIMED_STATES.get((rec["from"], rec["to"]))
            if lasted is not None and rec["from"] in entered and rec["frame"] - entered[rec["from"]] != lasted:
                sys.exit(f"{where}: state {rec['from']} lasted {rec['frame'] - entered[rec['from']]} frames, "
                         f"expected {lasted}")
            entered[rec["to"]] = rec["frame"]
    print(f"ok: {stages} stage intros, {removes} removals, {results} results ({passed} passed)")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "t.jsonl")
