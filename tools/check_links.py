#!/usr/bin/env python3
"""Fails when the given program loads Qt Widgets or Qt Gui (the test programs of the core rules and of the
document rules must not).

    python3 tools/check_links.py <program>
"""
import subprocess
import sys

out = subprocess.run(['ldd', sys.argv[1]], capture_output=True, text=True, check=True).stdout
bad = [line.split()[0] for line in out.splitlines() if 'libQt6Widgets' in line or 'libQt6Gui' in line]
if bad:
    print('loads ' + ', '.join(bad))
    sys.exit(1)
print('no Qt Widgets and no Qt Gui')
