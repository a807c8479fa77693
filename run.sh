#!/usr/bin/env bash
# Builds Kalmo (Release, in build/): the program and the data beside it, no
# test or benchmark; then starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target kalmo
exec build/bin/kalmo "$@"
