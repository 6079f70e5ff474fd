#!/usr/bin/env python3
"""Checks that game/'s folders depend on each other one way.

The folders stand on floors, from the ground up:
  persistence, content, bridge | ui | board | props, bonus, activity | progression, online | flow
A file may include headers of its own floor or lower ones. The play scene's root
(game/flow/MainLayer.h) is flow's alone: no other folder includes it, defines its
methods or asks for the process-wide play layer.

  tools/check_floors.py            fails (exit 1) on every include that runs up
  tools/check_floors.py --list     also prints the includes between folders, counted
"""
import os
import re
import sys
from collections import Counter

FLOORS = {
    "persistence": 0, "content": 0, "bridge": 0,
    "ui": 1,
    "board": 2,
    "props": 3, "bonus": 3, "activity": 3,
    "progression": 4, "online": 4,
    "flow": 5,
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"game/(\w+)/([^"]+)"', re.M)
# Comments and string literals (log texts keep the play layer's old names) are not code.
CODE_NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', re.S)


def game_files(root):
    for folder in sorted(os.listdir(root)):
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        for dirpath, _, names in os.walk(path):
            for name in sorted(names):
                if name.endswith((".h", ".cpp", ".def")):
                    yield folder, os.path.join(dirpath, name)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.join(os.path.dirname(here), "game")
    listing = "--list" in argv
    faults = []
    between = Counter()
    for folder, path in game_files(root):
        rel = os.path.relpath(path, os.path.dirname(root))
        if folder not in FLOORS:
            faults.append(f"{rel}: folder game/{folder}/ has no floor; add it to tools/check_floors.py")
            continue
        text = open(path, encoding="utf-8").read()
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            if target == folder:
                continue
            between[(folder, target)] += 1
            if target not in FLOORS:
                faults.append(f"{rel}: includes game/{target}/, a folder with no floor")
            elif FLOORS[target] > FLOORS[folder]:
                faults.append(f"{rel}: includes game/{target}/{match.group(2)}, "
                              f"a higher floor ({target} {FLOORS[target]} > {folder} {FLOORS[folder]})")
        code = CODE_NOISE.sub(lambda m: '""' if m.group(0).startswith('"') else " ", text)
        if folder != "flow":
            if '#include "game/flow/MainLayer.h"' in text:
                faults.append(f"{rel}: includes the play scene's root game/flow/MainLayer.h")
            if re.search(r"\bMainLayer::\w", code):
                faults.append(f"{rel}: defines or names a MainLayer member outside game/flow/")
        if re.search(r"MainLayer::getInstance\s*\(", code):
            faults.append(f"{rel}: asks for the process-wide play layer (MainLayer::getInstance)")
    if listing:
        for (a, b), n in sorted(between.items()):
            arrow = "up" if FLOORS.get(b, 99) > FLOORS.get(a, 99) else ""
            print(f"{a:>12} -> {b:<12} {n:4} {arrow}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) in game/'s floors")
        return 1
    print(f"game/'s floors hold: {sum(between.values())} includes between folders, none runs up")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
