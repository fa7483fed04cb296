#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, in three
# stages:
#   1. the normal build and its tests;
#   2. the same suite, corpus included, built with AddressSanitizer and
#      UndefinedBehaviorSanitizer, once with gcc and once with clang; any
#      report fails the run;
#   3. every fuzz target for KELVO_FUZZ_SECONDS (60) with a fixed seed over
#      its seeds (scripts/fuzz.sh); a finding fails the run;
#   4. kelvo-convert over the corpus under valgrind's memcheck
#      (scripts/valgrind-corpus.sh); an error or a leak fails the run.
# Under CI (CI set, as .ci/run does) a missing corpus fails the corpus tests
# instead of skipping them.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVO_BUILD_DIR:-$here/build}"
jobs="${KELVO_JOBS:-$(nproc)}"
"$here/scripts/install-deps.sh"

stage() { echo "==== $* ($(date +%T))"; }

stage "build and test"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

# Exit codes of their own, so that no test takes a sanitizer's report for
# the failure it expects from a program.
export ASAN_OPTIONS="detect_leaks=1:exitcode=86:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=87"
for compiler in gcc clang; do
  stage "sanitizer build with $compiler"
  sanitize="$build-sanitize-$compiler"
  if [ "$compiler" = gcc ]; then cc=gcc cxx=g++; else cc=clang cxx=clang++; fi
  CC=$cc CXX=$cxx cmake -S "$here" -B "$sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_SANITIZE=ON
  cmake --build "$sanitize" -j"$jobs"
  ctest --test-dir "$sanitize" --output-on-failure -j"$jobs"
done
unset ASAN_OPTIONS UBSAN_OPTIONS

stage "fuzz targets, ${KELVO_FUZZ_SECONDS:-60} s each"
KELVO_FUZZ_BUILD_DIR="$build-fuzz" KELVO_FUZZ_WORK="$build-fuzz/work" KELVO_JOBS="$jobs" \
  "$here/scripts/fuzz.sh" "${KELVO_FUZZ_SECONDS:-60}"

stage "valgrind over the corpus"
KELVO_BUILD_DIR="$build" KELVO_JOBS="$jobs" "$here/scripts/valgrind-corpus.sh"
stage "all stages passed"
