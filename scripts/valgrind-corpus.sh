#!/usr/bin/env bash
# Runs kelvo-convert under valgrind's memcheck over every metafile of the
# corpus, by name and as a memory block, and says whether any run had a
# memory error or leaked (definitely, indirectly or possibly lost blocks;
# what the font libraries keep until exit is still reachable, not a leak).
#
#   scripts/valgrind-corpus.sh [CORPUS_FOLDER]
#
# Builds first (KELVO_BUILD_DIR, build/). Runs KELVO_JOBS (4) at a time;
# the logs of failed runs stay in the build's valgrind/ folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVO_BUILD_DIR:-$here/build}"
corpus="${1:-${KELVO_CORPUS_DIR:-$here/../shared/corpus}}"
jobs="${KELVO_JOBS:-4}"
command -v valgrind >/dev/null || { echo "valgrind is not installed (scripts/install-deps.sh)" >&2; exit 1; }
[ -d "$corpus" ] || { echo "corpus folder not found: $corpus" >&2; exit 1; }

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" --target kelvo-convert >/dev/null
logs="$build/valgrind"
rm -rf "$logs"
mkdir -p "$logs"

# One run: prints "ok", "refused" or "FAULT" with the input's name.
run_one() {
  local convert="$1" logs="$2" mode="$3" input="$4"
  local name
  name="$(echo "$mode-$input" | tr '/ ' '__')"
  local log="$logs/$name.log" out="$logs/$name.pdf"
  local args=()
  [ "$mode" = memory ] && args+=(--memory)
  local rc=0
  valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --num-callers=40 --suppressions="$KELVO_VALGRIND_SUPPRESSIONS" \
    --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=99 --log-file="$log" \
    "$convert" "${args[@]}" "$out" "$input" >/dev/null 2>&1 || rc=$?
  rm -f "$out"
  case "$rc" in
    0) echo "ok $mode $input"; rm -f "$log" ;;
    1) echo "refused $mode $input"; rm -f "$log" ;;
    *) echo "FAULT $mode $input (exit $rc, log $log)" ;;
  esac
}
export -f run_one
export KELVO_VALGRIND_SUPPRESSIONS="$here/scripts/valgrind-fontconfig.supp"

results="$logs/results.txt"
find "$corpus" -type f \( -iname '*.emf' -o -iname '*.wmf' \) -print0 | sort -z |
  while IFS= read -r -d '' f; do printf 'name\0%s\0memory\0%s\0' "$f" "$f"; done |
  xargs -0 -n 2 -P "$jobs" bash -c 'run_one "$0" "$1" "$2" "$3"' "$build/host/kelvo-convert" "$logs" >"$results"

runs=$(wc -l <"$results")
faults=$(grep -c '^FAULT' "$results" || true)
converted=$(grep -c '^ok' "$results" || true)
refused=$(grep -c '^refused' "$results" || true)
grep '^FAULT' "$results" || true
echo "valgrind memcheck: $runs runs ($converted converted, $refused refused): $faults with a memory error or a leak"
[ "$faults" -eq 0 ]
