#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; --sanitize does so under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

case "$*" in
  "") preset=default ;;
  --sanitize) preset=sanitize ;;
  *) echo "usage: ./test.sh [--sanitize]" >&2; exit 2 ;;
esac

install_packages
build "$preset"
ctest --preset "$preset" --parallel "$(nproc)"
