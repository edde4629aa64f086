#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every test: first the
# normal build, then the same suites under AddressSanitizer (with leak detection) and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/check-format.sh"
bash "$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure --timeout 300 -j "$(nproc)")

echo "Sanitized build: AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer"
bash "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug \
    -DMETRIVO_SANITIZE=ON -DMETRIVO_BUILD_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$root/build-asan"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
