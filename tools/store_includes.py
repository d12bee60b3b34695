#!/usr/bin/env python3
"""Checks that the books' stores reach no window, dialog or application header.

A store (a file of a book whose name ends in _file, _files or _notes, and the shared
chunk file) is used by tools and sync code without a window and without the desk: nothing it
includes, directly or through other headers of the tree, may declare a window, a dialog or the
application. Exits 1 and names the path of includes when one does.

  tools/store_includes.py src
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
BOOKS = ("calendar/", "cardindex/", "mail/", "catalogue/")
STORE = re.compile(r"_(file|files|notes)\.(h|cpp)$")
FORBIDDEN = re.compile(r"(^shared/application\.h$|dialog|window)")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "src"
    texts = {}
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith((".h", ".cpp")):
                full = os.path.join(folder, name)
                with open(full, encoding="utf-8", errors="replace") as f:
                    texts[os.path.relpath(full, root)] = f.read()
    stores = sorted(p for p in texts
                    if (p.startswith(BOOKS) and STORE.search(p)) or
                    p.startswith("shared/chunk_file."))
    failed = False
    for store in stores:
        # Breadth first, so that the path named is a shortest one.
        via = {store: None}
        queue = [store]
        while queue:
            current = queue.pop(0)
            for target in INCLUDE.findall(texts[current]):
                if target not in texts or target in via:
                    continue
                via[target] = current
                if FORBIDDEN.search(target):
                    chain, at = [], target
                    while at is not None:
                        chain.append(at)
                        at = via[at]
                    print(f"{store} reaches {target}: " + " <- ".join(chain))
                    failed = True
                    continue
                queue.append(target)
    if not failed:
        print(f"{len(stores)} stores, none reaches a window, a dialog or the application")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
