#!/usr/bin/env bash
# Compares, byte for byte, what two revisions write for every metafile of the
# corpus under a fixed clock and in several document settings (plain,
# compressed, one-pass, both key lengths, JPEG pictures, and two books of
# every file): the working tree against BASE (default: main).
#
#   scripts/compare-outputs.sh [BASE] [CORPUS_DIR]
#
# The snapshot program of this tree is built into both revisions, so BASE
# needs only the engine classes it calls. Exits 1 when any output differs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
base_rev="${1:-main}"
corpus="$(cd "${2:-$here/../shared/corpus}" && pwd)"
work="${KELVO_COMPARE_DIR:-${TMPDIR:-/tmp}/kelvo-compare}"
jobs="${KELVO_JOBS:-4}"

rm -rf "$work/base-src" "$work/base-out" "$work/head-out"
mkdir -p "$work/base-src"
git -C "$here" archive "$base_rev" | tar -x -C "$work/base-src"
cp "$here/bench/OutputSnapshot.cpp" "$work/base-src/bench/OutputSnapshot.cpp"
if ! grep -q kelvo_snapshot "$work/base-src/bench/CMakeLists.txt"; then
  printf '\nadd_executable(kelvo_snapshot OutputSnapshot.cpp)\ntarget_link_libraries(kelvo_snapshot PRIVATE kelvo_metafile)\n' \
    >> "$work/base-src/bench/CMakeLists.txt"
fi

for side in base head; do
  if [ "$side" = base ]; then src="$work/base-src"; else src="$here"; fi
  cmake -S "$src" -B "$work/$side-build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF > "$work/$side-cmake.log"
  cmake --build "$work/$side-build" -j"$jobs" --target kelvo_snapshot > "$work/$side-build.log"
done

"$work/base-build/bench/kelvo_snapshot" "$corpus" "$work/base-out" &
base_pid=$!
"$work/head-build/bench/kelvo_snapshot" "$corpus" "$work/head-out"
wait "$base_pid"

files=$(find "$work/head-out" -type f | wc -l)
if diff -r -q "$work/base-out" "$work/head-out"; then
  echo "compare-outputs: all $files outputs are the same as $base_rev's"
else
  echo "compare-outputs: outputs differ from $base_rev's (kept under $work)" >&2
  exit 1
fi
