#!/usr/bin/env bash
# Builds the suites that hold the parallel computations with clang and
# ThreadSanitizer in build-tsan/ and runs their parallel tests with several
# threads. OpenMP is clang's libomp, whose Archer tool tells ThreadSanitizer
# about the pool's own synchronisation. Exits non-zero on a build failure,
# a failing test or a race report (the reports are in build-tsan/tsan.log).
set -euo pipefail
cd "$(dirname "$0")/.."

./setup.sh clang libclang-rt-dev libomp-dev
mkdir -p build-tsan
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
suites=(test_core test_psf test_analysis test_synthesis test_optimize)
if ! { cmake -S . -B build-tsan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
         -DKALMO_BENCH=OFF "${launcher[@]}" &&
       cmake --build build-tsan -j "${TSAN_JOBS:-4}" --target "${suites[@]}"; } >build-tsan/build.log 2>&1; then
  cat build-tsan/build.log >&2
  exit 1
fi

archer=$(find /usr/lib/llvm-*/lib -name libarcher.so 2>/dev/null | sort -V | tail -n 1)
export OMP_TOOL_LIBRARIES=${archer}
# libomp itself is not instrumented: its own locks would look unordered.
export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 ignore_noninstrumented_modules=1 log_path=$PWD/build-tsan/tsan ${TSAN_OPTIONS:-}"
export KALMO_THREADS=${KALMO_THREADS:-8}
export QT_QPA_PLATFORM=offscreen
rm -f build-tsan/tsan.*

# The tests of the parallel loop and of each computation that runs on it.
filter='Parallel*:ThreadCount*:*OneThreadAndAllCores*:ParallelPsf*'
status=0
for suite in "${suites[@]}"; do
  echo "== $suite"
  (cd build-tsan/tests && "../bin/$suite" --gtest_filter="$filter") || status=1
done
if compgen -G "build-tsan/tsan.*" >/dev/null; then
  cat build-tsan/tsan.* >build-tsan/tsan.log
  echo "tsan.sh: $(grep -c '^WARNING: ThreadSanitizer' build-tsan/tsan.log) reports in build-tsan/tsan.log" >&2
  status=1
else
  echo "tsan.sh: no race reports"
fi
exit "$status"
