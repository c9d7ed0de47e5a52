#!/usr/bin/env python3
"""Checks the layering of the source tree.

Reads the libraries from the rv_library(...) lines of <root>/CMakeLists.txt (name, folder, DEPS, in building
order) and every #include "..." of the files under <root>/src. A file may include headers of its own library
and of the libraries its library declares in DEPS, never of a later library. Prints one line per offence and
exits 1 when there is any.

    python3 tools/check_includes.py <root>
"""
import os
import re
import sys


def libraries(root):
    text = open(os.path.join(root, 'CMakeLists.txt'), encoding='utf-8').read()
    libs = []
    for m in re.finditer(r'rv_library\(\s*(\w+)\s+(\S+)((?:[^()]|\$<[^>]*>)*)\)', text):
        name, folder, rest = m.group(1), m.group(2), m.group(3)
        deps = re.findall(r'\brv_\w+', rest.split('DEPS', 1)[1]) if 'DEPS' in rest else []
        libs.append((name, folder.rstrip('/'), deps))
    return libs


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
    libs = libraries(root)
    order = {name: i for i, (name, _, _) in enumerate(libs)}
    by_folder = {folder: (name, deps) for name, folder, deps in libs}
    offences = []
    for name, folder, deps in libs:
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        for entry in sorted(os.listdir(path)):
            if not entry.endswith(('.cpp', '.h')):
                continue
            rel = f'{folder}/{entry}'
            for number, line in enumerate(open(os.path.join(path, entry), encoding='utf-8'), 1):
                m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                if not m:
                    continue
                header = m.group(1)
                target = by_folder.get('src/' + os.path.dirname(header))
                if target is None or target[0] == name:
                    continue
                other = target[0]
                if order[other] > order[name]:
                    offences.append(f'{rel}:{number}: includes "{header}" of {other}, a later library than {name}')
                elif other not in deps:
                    offences.append(f'{rel}:{number}: includes "{header}" of {other}, which {name} does not declare')
    for o in offences:
        print(o)
    if offences:
        print(f'{len(offences)} include(s) break the layering')
        return 1
    print(f'{len(libs)} libraries keep their layers')
    return 0


if __name__ == '__main__':
    sys.exit(main())
