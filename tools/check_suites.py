#!/usr/bin/env python3
"""Checks that every test suite name belongs to one test file.

A suite's name is what `--gtest_filter='Name.*'` and `ctest -R '^(Dialekte/)?Name\\.'` select: shared by two
files, the two run together where one was meant, and two test programs may report the same test names to
CTest. Reads the TEST, TEST_F, TEST_P and TYPED_TEST lines of every *_test.cpp under <root>/tests, prints one line
per name used in more than one file (with the files) and exits 1 when there is any. Folders named *_fixture*
are skipped (the checkers' fixture trees).

    python3 tools/check_suites.py <root>
"""
import os
import re
import sys

SUITE = re.compile(r'^\s*(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*(\w+)\s*,', re.M)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
    files = {}
    tests = os.path.join(root, 'tests')
    for folder, subfolders, names in os.walk(tests):
        # the checkers' own fixture trees (tests/tools/*_fixture*) are no tests of this tree
        subfolders[:] = [d for d in subfolders if '_fixture' not in d]
        for name in sorted(names):
            if not name.endswith('_test.cpp'):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            for suite in set(SUITE.findall(open(path, encoding='utf-8').read())):
                files.setdefault(suite, []).append(rel)
    offences = sorted((suite, sorted(paths)) for suite, paths in files.items() if len(paths) > 1)
    for suite, paths in offences:
        print(f'{suite}: used in {", ".join(paths)}')
    return 1 if offences else 0


if __name__ == '__main__':
    sys.exit(main())
