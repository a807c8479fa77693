#!/usr/bin/env bash
# Builds Kalmo with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-test/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALMO_SANITIZE=ON >/dev/null
cmake --build build-test
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
exec ctest --test-dir build-test --output-on-failure -j "$(nproc)"
