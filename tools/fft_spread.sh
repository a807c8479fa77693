#!/usr/bin/env bash
# Launches bench_fft LAUNCHES times (default 5) on one core and prints, per
# size, ratio_meas (FFT2D over FFTW_MEASURE) of every launch and the spread
# (largest over smallest), then the times of both in microseconds, launch by
# launch, so that a launch-to-launch mode of either shows. The load average
# is printed before and after. The program is the Release build's unless
# given; FFT_CORE picks the core (default the last).
#   tools/fft_spread.sh [LAUNCHES] [PROGRAM]
set -euo pipefail
cd "$(dirname "$0")/.."
launches=${1:-5}
program=${2:-build/bin/bench_fft}
core=${FFT_CORE:-$(($(nproc) - 1))}
[ -x "$program" ] || { echo "fft_spread.sh: no $program (cmake --build build --target bench_fft)" >&2; exit 2; }
tables=$(mktemp)
trap 'rm -f "$tables"' EXIT
echo "core $core, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((k = 1; k <= launches; ++k)); do
  taskset -c "$core" "$program" --benchmark_color=false 2>/dev/null |
    awk -v k="$k" '/^ +N +FFT2D/ {t = 1; next} t && NF == 7 {print k, $1, $6, $2, $4}' >>"$tables"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
awk '{r[$2] = r[$2] " " $3; us[$2] = us[$2] " " $4; fftw[$2] = fftw[$2] " " $5
      if (!($2 in lo) || $3 < lo[$2]) lo[$2] = $3; if ($3 > hi[$2]) hi[$2] = $3}
     END {for (n in r) printf "N=%s ratio_meas%s spread=%.2f | FFT2D_us%s | FFTW_MEASURE_us%s\n", n, r[n], hi[n] / lo[n], us[n], fftw[n]}' \
  "$tables" | sort -t= -k2 -n
