#!/bin/sh
# Runs a test program on an X server of its own with two screens (1024x768 and 800x600). Exits 77, the
# test's skip code, when no such server can start; otherwise with the program's exit code.
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed"; exit 77; }
dir=$(mktemp -d) || exit 77
mkfifo "$dir/anzeige" || { rm -rf "$dir"; exit 77; }
# The server writes its display number into the pipe once it accepts clients; a server that cannot start
# closes the pipe without a number.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 -screen 1 800x600x24 3>"$dir/anzeige" >/dev/null 2>&1 &
xvfb=$!
read -r nummer <"$dir/anzeige"
rm -rf "$dir"
if [ -z "$nummer" ]; then
    echo "Xvfb with two screens did not start"
    wait "$xvfb"
    exit 77
fi
DISPLAY=":$nummer" QT_QPA_PLATFORM=xcb "$@"
rc=$?
kill "$xvfb"
wait "$xvfb" 2>/dev/null
exit $rc
