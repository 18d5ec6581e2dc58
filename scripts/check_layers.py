#!/usr/bin/env python3
"""Fails when an engine file includes a header of a higher layer, or when
the folders of one layer include each other in a cycle.

    check_layers.py ROOT LAYER=DIR,DIR,... [LAYER=DIR,...] ...

The layers are given lowest first (the build passes them from its own table,
so the table is written once). Every folder holding engine sources must be
in one layer. Prints each offending include and exits 1; prints a summary
and exits 0 when the engine points one way.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = ('.h', '.hpp', '.cpp', '.cc', '.c', '.inl')


def parse_layers(arguments):
    rank = {}
    for position, argument in enumerate(arguments):
        name, _, folders = argument.partition('=')
        for folder in filter(None, folders.split(',')):
            if folder in rank:
                sys.exit(f"check_layers: {folder} is in two layers")
            rank[folder] = (position, name)
    return rank


def engine_files(root, folders):
    for folder in folders:
        path = os.path.join(root, folder)
        for entry in sorted(os.listdir(path)) if os.path.isdir(path) else []:
            if entry.endswith(SOURCES):
                yield folder, os.path.join(folder, entry)


def folder_cycles(edges):
    """Strongly connected sets of more than one folder (iterative Tarjan)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    found.append(sorted(group))
    return found


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    root = sys.argv[1]
    rank = parse_layers(sys.argv[2:])
    problems = []
    edges = {}
    for folder, path in engine_files(root, sorted(rank)):
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = os.path.dirname(match.group(1))
                if target == folder or not os.path.exists(os.path.join(root, match.group(1))):
                    continue
                if target not in rank:
                    problems.append(f"{path}:{number}: includes {match.group(1)}, which is in no layer")
                elif rank[target][0] > rank[folder][0]:
                    problems.append(f"{path}:{number}: {rank[folder][1]} includes {match.group(1)} "
                                    f"of the higher layer {rank[target][1]}")
                else:
                    edges.setdefault(folder, set()).add(target)
    for group in folder_cycles(edges):
        problems.append("folders include each other in a cycle: " + ", ".join(group))
    for problem in problems:
        print(problem)
    if problems:
        print(f"check_layers: {len(problems)} problems")
        return 1
    print(f"check_layers: {len(rank)} folders in {len(set(name for _, name in rank.values()))} layers, "
          "every include points down or across without a cycle")
    return 0


if __name__ == '__main__':
    sys.exit(main())
