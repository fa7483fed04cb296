#!/usr/bin/env bash
# Installs what building and testing kelvo needs, from Debian's packages.
# As root it runs apt-get; otherwise it prints the command and stops.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  clang libclang-rt-14-dev llvm valgrind
  zlib1g-dev libjpeg62-turbo-dev libfontconfig-dev libfreetype-dev libharfbuzz-dev
  libgtest-dev
  fonts-liberation2 fonts-dejavu-core
  fonts-crosextra-carlito fonts-crosextra-caladea fonts-liberation
  qpdf poppler-utils
  fonttools python3-fonttools fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "kelvo needs these packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
