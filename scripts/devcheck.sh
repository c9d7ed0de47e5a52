#!/usr/bin/env bash
# Checks that the README's developer commands do what their lines say, in a build folder scripts/build.sh
# filled with the tests (CI runs it after the build):
#  - "one test program": the README's `cmake --build build --target <program>`, run without any ccache setting
#    in the environment, takes every object of that program from the compiler cache, so the cache's settings
#    are the build's own and not only the scripts';
#  - "one fixture": the README's `ctest -R` and `--gtest_filter` patterns select the same cases, those of the
#    fixture on every database ("Dialekte/<fixture>.<case>/<database>"), and both runs pass.
#   bash scripts/devcheck.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${RV_BUILD_DIR:-build}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fehler=0
rot() { echo "devcheck: FAILED: $*" >&2; fehler=1; }

# The README's example lines (the indented commands of "Developing").
zeile() { grep -E "^    .*$1" README.md | head -n 1; }
ziel=$(zeile "cmake --build build --target " | sed -nE 's/.*--target ([A-Za-z0-9_]+).*/\1/p')
ctest_muster=$(zeile "ctest --test-dir build -R '" | sed -nE "s/.* -R '([^']+)'.*/\1/p")
gtest_zeile=$(zeile "--gtest_filter='")
programm=$(sed -nE 's#.*build/tests/([A-Za-z0-9_]+) --gtest_filter=.*#\1#p' <<<"$gtest_zeile")
filter=$(sed -nE "s/.*--gtest_filter='([^']+)'.*/\1/p" <<<"$gtest_zeile")
[ -n "$ziel" ] && [ -n "$ctest_muster" ] && [ -n "$programm" ] && [ -n "$filter" ] ||
  { echo "devcheck: the README's example commands were not found" >&2; exit 2; }

# 1. One test program from the cache: its objects removed and built again by the README's command.
if ! command -v ccache >/dev/null; then
  echo "devcheck: ccache is not installed: the cache check is skipped"
else
  mapfile -t objekte < <(find "$BUILD/tests/CMakeFiles/$ziel.dir" -name '*.o' 2>/dev/null)
  if [ ${#objekte[@]} -eq 0 ]; then
    rot "no objects of $ziel in $BUILD (build it with the tests first)"
  else
    statistik=$(mktemp)
    rm -f "${objekte[@]}"
    start=$SECONDS
    env -u CCACHE_BASEDIR -u CCACHE_NOHASHDIR -u CCACHE_SLOPPINESS -u CCACHE_CONFIGPATH CCACHE_STATSLOG="$statistik" \
      cmake --build "$BUILD" --target "$ziel" >/dev/null
    treffer=$(grep -cE '^(direct|preprocessed)_cache_hit$' "$statistik" || true)
    fehlt=$(grep -cE '^cache_miss$' "$statistik" || true)
    echo "devcheck: cmake --build $BUILD --target $ziel: ${#objekte[@]} objects, $treffer from the cache, $fehlt compiled, $((SECONDS - start)) s"
    [ "$fehlt" -eq 0 ] && [ "$treffer" -ge "${#objekte[@]}" ] || rot "$ziel did not come from the compiler cache"
    rm -f "$statistik"
  fi
fi

# 2. One fixture on every database: the cases the test program lists for the filter ...
mapfile -t faelle < <("$BUILD/tests/$programm" --gtest_list_tests --gtest_filter="$filter" |
  awk '/^[^ ]/ { suite = $1; next } /^  / { print suite $1 }')
echo "devcheck: --gtest_filter='$filter' lists ${#faelle[@]} cases"
for db in SQLite PostgreSQL MySQL; do
  printf '%s\n' "${faelle[@]}" | grep -qE "^Dialekte/.*/$db$" || rot "the filter selects no case on $db"
done
# ... are what CTest selects with the README's pattern, and both runs pass.
ctest_faelle=$(ctest --test-dir "$BUILD" -N -R "$ctest_muster" | sed -nE 's/^Total Tests: ([0-9]+)$/\1/p')
echo "devcheck: ctest -R '$ctest_muster' selects ${ctest_faelle:-0} cases"
[ "${ctest_faelle:-0}" -eq "${#faelle[@]}" ] || rot "ctest -R '$ctest_muster' and --gtest_filter='$filter' select different cases"
ctest --test-dir "$BUILD" -R "$ctest_muster" --no-tests=error --parallel "$(nproc)" >/dev/null || rot "ctest -R '$ctest_muster' failed"
lauf=$("$BUILD/tests/$programm" --gtest_filter="$filter" --gtest_brief=1 2>&1) || rot "$programm --gtest_filter='$filter' failed"
gelaufen=$(sed -nE 's/^\[==========\] ([0-9]+) tests? from .* ran\..*/\1/p' <<<"$lauf")
[ "${gelaufen:-0}" -eq "${#faelle[@]}" ] || rot "$programm ran ${gelaufen:-0} of ${#faelle[@]} cases"

[ "$fehler" -eq 0 ] && echo "devcheck: the README's developer commands do what they say"
exit "$fehler"
