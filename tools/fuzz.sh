#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for SECONDS
# (default 60), as many at once as there are cores, from its seed corpus
# tests/fuzz/corpus/<name>/. Prints one line per target:
#   name runs runs_per_s coverage findings
# and exits non-zero when a target found something. The input that did it
# stays in build-fuzz/fuzz/<target>/findings/; its path goes to stderr.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: tools/fuzz.sh [SECONDS]" >&2
  exit 2
fi

./setup.sh clang libclang-rt-dev
mkdir -p build-fuzz
if ! { cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DKALMO_FUZZ=ON -DKALMO_SANITIZE=ON -DKALMO_BENCH=OFF &&
       cmake --build build-fuzz --target fuzz; } >build-fuzz/build.log 2>&1; then
  cat build-fuzz/build.log >&2
  exit 1
fi

# A smaller quarantine of freed memory than AddressSanitizer's 256 MB keeps
# one target per core within a shared machine's memory.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64}

# Runs one target and writes its line into its folder's "result".
run() {
  local target=$1 work=build-fuzz/fuzz/$1
  local seeds=tests/fuzz/corpus/${target#fuzz_}
  mkdir -p "$work/corpus" "$work/findings"
  [ -d "$seeds" ] || seeds=
  # The first corpus folder takes the new inputs; the seeds stay as they are.
  "build-fuzz/bin/$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$work/findings/" "$work/corpus" ${seeds:+"$seeds"} >"$work/log" 2>&1 &
  local pid=$!
  wait "$pid" || true
  # A target stopped by a finding leaves its scratch folder behind.
  rm -rf "/dev/shm/kalmo-fuzz-$pid-"* "${TMPDIR:-/tmp}/kalmo-fuzz-$pid-"*
  local runs rate coverage findings
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -n 1)
  coverage=$(sed -n 's/.* cov: \([0-9]*\) .*/\1/p' "$work/log" | tail -n 1)
  # Slow units are written too, but are no finding.
  findings=$(sed -n '/Test unit written to/{/slow-unit-/!p}' "$work/log" | wc -l)
  echo "$target ${runs:-0} ${rate:-0} ${coverage:-0} ${findings:-0}" >"$work/result"
}

targets=()
for binary in build-fuzz/bin/fuzz_*; do
  targets+=("$(basename "$binary")")
done
cores=$(nproc)
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$cores" ]; do wait -n; done
  run "$target" &
done
wait

found=0
for target in "${targets[@]}"; do
  work=build-fuzz/fuzz/$target
  cat "$work/result"
  read -r _ _ _ _ findings <"$work/result"
  if [ "$findings" -gt 0 ]; then
    found=1
    sed -n '/slow-unit-/!s/.*Test unit written to /finding: /p' "$work/log" >&2
  fi
done
exit "$found"
