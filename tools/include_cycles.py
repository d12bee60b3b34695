#!/usr/bin/env python3
"""Lists the cycles in the include graph of a source tree.

A header and its .cpp count as one unit: a.cpp including b.h while b.cpp includes a.h is a
cycle too. Exits 1 when a cycle remains that is not wholly made of allowed units.

  tools/include_cycles.py src [--allow PREFIX ...]
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def unit(path):
    return os.path.splitext(path)[0]


def read_edges(root):
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith((".h", ".cpp")):
                full = os.path.join(folder, name)
                with open(full, encoding="utf-8", errors="replace") as f:
                    files[os.path.relpath(full, root)] = f.read()
    edges = {unit(p): {} for p in files}
    for path, text in files.items():
        for target in INCLUDE.findall(text):
            if target in files and unit(target) != unit(path):
                # The first file that makes the edge, to name it in the report.
                edges[unit(path)].setdefault(unit(target), path)
    return edges


def cycles(edges):
    """The strongly connected components of more than one unit (Tarjan, without recursion)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for nxt in successors:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(edges[nxt]))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return sorted(found)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root")
    parser.add_argument("--allow", action="append", default=[],
                        help="a cycle whose every unit starts with one of these is only listed")
    args = parser.parse_args()
    edges = read_edges(args.root)
    failed = False
    for component in cycles(edges):
        allowed = all(any(u.startswith(a) for a in args.allow) for u in component)
        failed = failed or not allowed
        print(("known cycle: " if allowed else "cycle: ") + " ".join(component))
        for a in component:
            for b, via in sorted(edges[a].items()):
                if b in component:
                    print(f"    {via} -> {b}.h")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
