#!/usr/bin/env bash
# Runs every test program (or those named) as one process with its tests in random order: a test that passes
# alone under CTest but depends on what another test left behind (a setting, a stored secret, a till number)
# fails here.
#   bash scripts/shuffle.sh [program ...]          e.g. bash scripts/shuffle.sh rv_shell_tests
# Builds nothing: run it after scripts/build.sh with the tests. Each program's seed is printed with the command
# that repeats its run; RV_SEED gives one seed to every program (default: a new one per program). Environment:
#   RV_BUILD_DIR          the build folder (default build)
#   RV_SHUFFLE_JOBS       processes at once (default: one per core)
#   RV_SHUFFLE_SHARDS     "program=n ...": runs that program as n processes, each a shuffled part of its tests
#                         (gtest's sharding), to spread a long program over the cores
#   RV_SHUFFLE_TIMEOUT    seconds a process may take (default 3600)
# The logs lie in <build>/shuffle/; the last line is the summary. The database tests use the servers of
# RV_TEST_PG / RV_TEST_MYSQL as under CTest. Exits 1 when a process failed.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${RV_BUILD_DIR:-build}
JOBS=${RV_SHUFFLE_JOBS:-$(nproc)}
TIMEOUT=${RV_SHUFFLE_TIMEOUT:-3600}
LOGS="$BUILD/shuffle"
mkdir -p "$LOGS"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# The test programs CTest knows, unless named.
if [ $# -gt 0 ]; then
  PROGRAMME=("$@")
else
  PROGRAMME=()
  for f in "$BUILD"/tests/rv_*_tests\[1\]_include.cmake; do
    [ -e "$f" ] || continue
    p=$(basename "$f"); PROGRAMME+=("${p%%\[1\]_include.cmake}")
  done
fi
[ ${#PROGRAMME[@]} -gt 0 ] || { echo "shuffle: no test programs in $BUILD/tests (build with -DRV_BUILD_TESTS=ON)" >&2; exit 2; }

declare -A TEILE=()
for eintrag in ${RV_SHUFFLE_SHARDS:-}; do TEILE[${eintrag%%=*}]=${eintrag#*=}; done

# The processes: "program shard shards", longest first by the times of the last run (its wall seconds in
# <build>/shuffle/dauer), so the long ones do not start last.
declare -A DAUER=()
[ -f "$LOGS/dauer" ] && while read -r name sekunden; do DAUER[$name]=$sekunden; done <"$LOGS/dauer"
laeufe=()
for p in "${PROGRAMME[@]}"; do
  [ -x "$BUILD/tests/$p" ] || { echo "shuffle: $BUILD/tests/$p is not built" >&2; exit 2; }
  n=${TEILE[$p]:-1}
  for ((i = 0; i < n; i++)); do laeufe+=("${DAUER[$p/$i/$n]:-0} $p $i $n"); done
done
mapfile -t laeufe < <(printf '%s\n' "${laeufe[@]}" | sort -k1,1nr)

# One process: its log, and one result line "name seed wall cpu exit tests failed skipped" in <name>.ergebnis.
lauf() {
  local p=$1 i=$2 n=$3 name=$1 seed=${RV_SEED:-$((RANDOM * 32768 + RANDOM))}
  seed=$((seed % 99999 + 1))  # gtest takes 1..99999
  [ "$n" -gt 1 ] && name="$p.$((i + 1))of$n"
  local log="$LOGS/$name.log" zeiten="$LOGS/$name.zeiten" rc
  {
    echo "seed $seed"
    local teil=""
    [ "$n" -gt 1 ] && teil="GTEST_TOTAL_SHARDS=$n GTEST_SHARD_INDEX=$i "
    echo "repeat: $teil$BUILD/tests/$p --gtest_shuffle --gtest_random_seed=$seed"
  } >"$log"
  local TIMEFORMAT='%R %U %S'
  { time env GTEST_TOTAL_SHARDS="$n" GTEST_SHARD_INDEX="$i" timeout --kill-after=30 "$TIMEOUT" \
      "$BUILD/tests/$p" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 >>"$log" 2>&1; } 2>"$zeiten"
  rc=$?
  local wand cpu
  read -r wand nutzer system <"$zeiten"
  cpu=$(awk -v u="$nutzer" -v s="$system" 'BEGIN { printf "%.0f", u + s }')
  local tests fehler ausgelassen
  tests=$(sed -nE 's/^\[==========\] ([0-9]+) tests? from .* ran\..*/\1/p' "$log" | tail -n 1)
  fehler=$(grep -oE '^\[  FAILED  \] [^ ]+\.[^ ]+' "$log" | sort -u | wc -l)
  ausgelassen=$(sed -nE 's/^\[  SKIPPED \] ([0-9]+) tests?.*/\1/p' "$log" | tail -n 1)
  echo "$name $seed $(printf '%.0f' "$wand") $cpu $rc ${tests:-?} $fehler ${ausgelassen:-0}" >"$LOGS/$name.ergebnis"
  rm -f "$zeiten"
}

rm -f "$LOGS"/*.ergebnis
laufend=0
for l in "${laeufe[@]}"; do
  read -r _ p i n <<<"$l"
  lauf "$p" "$i" "$n" &
  laufend=$((laufend + 1))
  if [ "$laufend" -ge "$JOBS" ]; then
    wait -n
    laufend=$((laufend - 1))
  fi
done
wait

printf '%-36s %6s %6s %6s %6s %7s %6s\n' program seed wall_s cpu_s tests skipped failed
gesamt_cpu=0 gesamt_tests=0 rot=0 dauer_neu=()
for l in "${laeufe[@]}"; do
  read -r _ p i n <<<"$l"
  name=$p; [ "$n" -gt 1 ] && name="$p.$((i + 1))of$n"
  read -r name seed wand cpu rc tests fehler ausgelassen <"$LOGS/$name.ergebnis"
  printf '%-36s %6s %6s %6s %6s %7s %6s' "$name" "$seed" "$wand" "$cpu" "$tests" "$ausgelassen" "$fehler"
  if [ "$rc" -ne 0 ]; then
    rot=$((rot + 1))
    [ "$rc" -eq 124 ] && printf '   TIMEOUT' || printf '   FAILED (exit %s)' "$rc"
  fi
  printf '\n'
  gesamt_cpu=$((gesamt_cpu + cpu))
  [[ $tests =~ ^[0-9]+$ ]] && gesamt_tests=$((gesamt_tests + tests))
  dauer_neu+=("$p/$i/$n $wand")
done
printf '%s\n' "${dauer_neu[@]}" >"$LOGS/dauer"
for l in "${laeufe[@]}"; do
  read -r _ p i n <<<"$l"
  name=$p; [ "$n" -gt 1 ] && name="$p.$((i + 1))of$n"
  read -r _ _ _ _ rc _ <"$LOGS/$name.ergebnis"
  [ "$rc" -eq 0 ] && continue
  echo
  echo "== $name ($LOGS/$name.log)"
  sed -n 2p "$LOGS/$name.log"
  grep -oE '^\[  FAILED  \] [^ ]+\.[^ ]+' "$LOGS/$name.log" | sort -u | head -n 50
done
echo "shuffle: ${#laeufe[@]} processes, $gesamt_tests tests, $gesamt_cpu s CPU, $rot failed"
[ "$rot" -eq 0 ]
