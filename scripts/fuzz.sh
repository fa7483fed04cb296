#!/usr/bin/env bash
# Runs every fuzz target for a given time over its seeds: for the page
# target one small metafile per record type (made by kelvo_fuzz_seeds) and
# the real corpus, for the DIB target DIBs of every kind (kelvo_fuzz_seeds),
# for the font target small subsets of installed faces
# (fuzz/make_font_seeds.py). Builds the targets first, with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   scripts/fuzz.sh SECONDS [WORKERS]
#
# SECONDS 0 runs no target: with KELVO_FUZZ_COVERAGE=1 it only measures
# what the inputs kept from earlier runs cover.
#
# One worker (the default) runs with a fixed seed (KELVO_FUZZ_SEED, 1), as CI
# does; more workers run libFuzzer's fork mode for longer runs by hand. A
# crash, a sanitizer report, a timeout, running out of memory or a wrong
# output is a finding: the input is kept in the work folder
# (KELVO_FUZZ_WORK, build-fuzz/work) and the script exits with 1 after the
# remaining targets ran. The inputs each target found are kept there too,
# so that a later run goes on from them.
#
# KELVO_FUZZ_TARGETS (names separated by blanks) runs only those targets.
# With KELVO_FUZZ_COVERAGE=1 each target's inputs are then replayed through
# a build with clang's source coverage, and the lines covered are printed
# per folder of the project.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:?usage: scripts/fuzz.sh SECONDS [WORKERS]}"
workers="${2:-1}"
build="${KELVO_FUZZ_BUILD_DIR:-$here/build-fuzz}"
work="${KELVO_FUZZ_WORK:-$build/work}"
corpus="${KELVO_CORPUS_DIR:-$here/../shared/corpus}"

CC="${CC:-clang}" CXX="${CXX:-clang++}" cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELVO_FUZZ=ON -DKELVO_SANITIZE=ON -DBUILD_TESTING=OFF >/dev/null
# One line per target: its name, its input limit and the real files it also
# starts from (metafiles: the corpus).
mapfile -t lines < <(grep -v '^$' "$build/fuzz/fuzz-targets.txt")
if [ -n "${KELVO_FUZZ_TARGETS:-}" ]; then
  chosen=()
  for line in "${lines[@]}"; do
    for name in $KELVO_FUZZ_TARGETS; do [ "${line%% *}" = "$name" ] && chosen+=("$line"); done
  done
  [ ${#chosen[@]} -gt 0 ] || { echo "fuzz: no target named $KELVO_FUZZ_TARGETS" >&2; exit 2; }
  lines=("${chosen[@]}")
fi
targets=()
for line in "${lines[@]}"; do targets+=("${line%% *}"); done
cmake --build "$build" -j"${KELVO_JOBS:-$(nproc)}" --target kelvo_fuzz_seeds "${targets[@]}"

mkdir -p "$work"
rm -rf "$work/seeds"
mkdir -p "$work/seeds"
"$build/fuzz/kelvo_fuzz_seeds" "$work/seeds" >/dev/null
python="$(command -v /usr/bin/python3 || command -v python3)"
"$python" "$here/fuzz/make_font_seeds.py" "$work/seeds/kelvo_fuzz_fonts" >/dev/null
if [ -d "$corpus" ]; then
  mkdir -p "$work/seeds/metafiles"
  find "$corpus" -type f \( -iname '*.emf' -o -iname '*.wmf' \) -exec cp {} "$work/seeds/metafiles/" \;
else
  case "${CI:-}" in
    "" | 0 | false) echo "fuzz: corpus folder not found: $corpus; the seeds only" >&2 ;;
    *) echo "fuzz: corpus folder not found: $corpus" >&2; exit 1 ;;
  esac
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=0
for line in "${lines[@]}"; do
  read -r target max_len inputs <<<"$line"
  starts=("$work/seeds/$target")
  [ "$inputs" = metafiles ] && [ -d "$work/seeds/metafiles" ] && starts+=("$work/seeds/metafiles")
  found="$work/$target-found"
  mkdir -p "$found" "$work/$target-findings"
  log="$work/$target.log"
  options=(-max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$work/$target-findings/")
  if [ "$workers" -gt 1 ]; then
    options+=(-fork="$workers" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0)
  else
    options+=(-seed="${KELVO_FUZZ_SEED:-1}")
  fi
  [ "$seconds" -gt 0 ] || continue
  echo "fuzz: $target for ${seconds} s with $workers worker(s); log in $log"
  if "$build/fuzz/$target" "${options[@]}" "$found" "${starts[@]}" >"$log" 2>&1; then
    summary=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    runs=$(grep -E 'stat::number_of_executed_units' "$log" | tail -1 | awk '{print $2}' || true)
    [ -n "$runs" ] || runs=$(echo "$summary" | sed -E 's/^#([0-9]+).*/\1/')
    echo "fuzz: $target clean: ${runs:-?} executions; last status: ${summary:-none}"
  else
    failed=1
    echo "fuzz: $target FOUND A FAULT; see $log and $work/$target-findings/" >&2
    grep -E 'ERROR|SUMMARY|wrong output|runtime error|Test unit written' "$log" | head -20 >&2 || true
  fi
done
if [ "${KELVO_FUZZ_COVERAGE:-0}" = 1 ]; then
  coverage="$build-coverage"
  CC=clang CXX=clang++ cmake -S "$here" -B "$coverage" -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=OFF \
    -DCMAKE_C_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
    -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" >/dev/null
  cmake --build "$coverage" -j"${KELVO_JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null
  for line in "${lines[@]}"; do
    read -r target max_len inputs <<<"$line"
    starts=("$work/seeds/$target")
    [ "$inputs" = metafiles ] && [ -d "$work/seeds/metafiles" ] && starts+=("$work/seeds/metafiles")
    rm -f "$work/$target"-*.profraw
    LLVM_PROFILE_FILE="$work/$target-%p.profraw" "$coverage/fuzz/$target" "$work/$target-found" "${starts[@]}" \
      >/dev/null 2>&1 || true
    llvm-profdata merge -sparse "$work/$target"-*.profraw -o "$work/$target.profdata"
    echo "fuzz: lines of the project covered by the inputs of $target:"
    llvm-cov report "$coverage/fuzz/$target" -instr-profile="$work/$target.profdata" 2>/dev/null |
      awk '
        # Names are relative to the common folder of the files, which may lie
        # above the project: the folder is the first layer named.
        $8 ~ /^[0-9]+$/ {
          n = split($1, part, "/"); folder = ""
          for (i = 1; i < n && folder == ""; ++i)
            if (part[i] ~ /^(core|metafile|platform|fonts|codecs|host)$/)
              folder = (part[i] == "platform" && i + 1 < n) ? part[i] "/" part[i + 1] : part[i]
          if (folder == "") next
          lines[folder] += $8; missed[folder] += $9; all += $8; allMissed += $9
        }
        END {
          for (f in lines) printf "  %-16s %6d of %6d lines (%.1f%%)\n", f, lines[f] - missed[f], lines[f], 100 * (lines[f] - missed[f]) / lines[f]
          if (all > 0) printf "  %-16s %6d of %6d lines (%.1f%%)\n", "(all)", all - allMissed, all, 100 * (all - allMissed) / all
        }' | sort
  done
fi
exit "$failed"
