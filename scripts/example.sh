#!/usr/bin/env bash
# Installs what is missing, builds, and converts the bundled example
# metafile into example.pdf in the current folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVO_BUILD_DIR:-$here/build}"
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
if [ ! -x "$build/host/kelvo-convert" ]; then
  echo "Built. The command-line host is not part of this build yet, so no example was converted."
  exit 0
fi
"$build/host/kelvo-convert" example.pdf "$here/tests/data/example.emf"
echo "Wrote example.pdf"
