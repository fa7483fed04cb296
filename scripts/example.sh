#!/usr/bin/env bash
# Installs what is missing, builds, writes the bundled example metafile
# (made in code, tests/support/MakeExample.cpp) and converts it into
# example.pdf in the current folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVO_BUILD_DIR:-$here/build}"
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
"$build/tests/support/kelvo_make_example" "$build/example.emf"
"$build/host/kelvo-convert" example.pdf "$build/example.emf"
echo "Wrote example.pdf from the bundled example metafile."
