#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the tree's .clang-format; `--fix` rewrites them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "Formatting differs from .clang-format: run bash scripts/check-format.sh --fix" >&2
    exit 1
fi
echo "Formatting: ${#files[@]} files match .clang-format"
