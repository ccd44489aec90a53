#!/usr/bin/env bash
# Formats the C++ sources in place; with --check, fails if any would change.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(-i)
[[ ${1:-} == --check ]] && mode=(--dry-run --Werror)
find src tools tests bench -name '*.h' -o -name '*.cpp' | xargs -P "$(nproc)" -n 40 clang-format "${mode[@]}"
