#!/usr/bin/env python3
"""Checks the include structure of src/.

Each folder of src/ may include its own files and the folders below it in
the order below, never one above or beside it. Within that, no two units
(a .h with its .cpp) may include each other, directly or round a circle.
Prints every include that breaks a rule and exits 1 when there is one.
"""
import os
import re
import sys

# Bottom to top.
LAYERS = ["vision", "framework", "host", "ui", "store", "overlay", "camera", "settings_dialog", "plugin"]
RANK = {name: i for i, name in enumerate(LAYERS)}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def units(src):
    """{unit: set of included units}, a unit being 'folder/name' for name.h and name.cpp."""
    graph = {}
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            stem, ext = os.path.splitext(name)
            if ext not in (".h", ".cpp"):
                continue
            unit = folder + "/" + stem
            graph.setdefault(unit, set())
            with open(os.path.join(path, name), encoding="latin-1") as f:
                for inc in INCLUDE.findall(f.read()):
                    target = os.path.splitext(os.path.normpath(inc).replace(os.sep, "/"))[0]
                    if "/" not in target:
                        target = folder + "/" + target
                    if target != unit:
                        graph[unit].add(target)
    return graph


def main():
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    graph = units(src)
    problems = []
    for unit, targets in sorted(graph.items()):
        folder = unit.split("/")[0]
        if folder not in RANK:
            problems.append(f"{unit}: folder {folder} has no place in the layers {LAYERS}")
            continue
        for target in sorted(targets):
            to = target.split("/")[0]
            if to not in RANK:
                problems.append(f"{unit} includes {target}, outside the layers")
            elif RANK[to] > RANK[folder]:
                problems.append(f"{unit} includes {target}: {to} lies above {folder}")
            elif RANK[to] == RANK[folder] and to != folder:
                problems.append(f"{unit} includes {target}: {to} lies beside {folder}")

    # Circles between units: depth-first search for back edges.
    state = {}
    stack = []

    def visit(unit):
        state[unit] = "open"
        stack.append(unit)
        for target in sorted(graph.get(unit, ())):
            if target not in graph:
                continue
            if state.get(target) == "open":
                circle = stack[stack.index(target):] + [target]
                problems.append("include circle: " + " -> ".join(circle))
            elif target not in state:
                visit(target)
        stack.pop()
        state[unit] = "done"

    for unit in sorted(graph):
        if unit not in state:
            visit(unit)

    for p in problems:
        print(p)
    if problems:
        return 1
    edges = sum(len(t) for t in graph.values())
    print(f"src/: {len(graph)} units, {edges} includes, all downward, no circles")
    return 0


if __name__ == "__main__":
    sys.exit(main())
