#!/usr/bin/env bash
# The cold build of what `./dev run` builds (the CMake target tamvio_run), as
# a new machine meets it: a fresh build folder configured as ./dev configures
# it, no compiler cache, two cores. Prints the wall time, the processor time
# it took (which other work on the machine does not inflate, unlike the wall
# time), the machine's load before and after, and the slowest steps.
#
#   bench/cold_run_build.sh            on cores 0 and 1
#   CORES=2,3 bench/cold_run_build.sh  on others
#   KEEP=1 bench/cold_run_build.sh     keeps the build folder and says where
set -euo pipefail
cd "$(dirname "$0")/.."

cores=${CORES:-0,1}
jobs=$(awk -F, '{print NF}' <<<"$cores")
dir=$(mktemp -d "${TMPDIR:-/tmp}/tamvio-cold-run.XXXXXX")
if [ -n "${KEEP:-}" ]; then
  trap 'echo "Build folder kept: $dir"' EXIT
else
  trap 'rm -rf "$dir"' EXIT
fi
export CCACHE_DISABLE=1

echo "Cores: $cores (-j$jobs), no compiler cache, build folder $dir"
echo "Load before: $(uptime)"
TIMEFORMAT='%R %U %S'
{ time taskset -c "$cores" cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null; } 2>"$dir/configure.time"
{ time taskset -c "$cores" cmake --build "$dir" -j "$jobs" --target tamvio_run >"$dir/build.out" 2>&1; } 2>"$dir/build.time" ||
  { tail -n 40 "$dir/build.out"; exit 1; }
echo "Load after:  $(uptime)"

# .ninja_log: start and end in milliseconds, then the output.
echo "Slowest steps (wall seconds):"
awk -F'\t' '!/^#/ {printf "%8.1f  %s\n", ($2 - $1) / 1000, $4}' "$dir/.ninja_log" | sort -rn | head -n 15
read -r configure_wall _ _ <"$dir/configure.time"
read -r build_wall build_user build_sys <"$dir/build.time"
awk -v c="$configure_wall" -v b="$build_wall" -v u="$build_user" -v s="$build_sys" -v j="$jobs" 'BEGIN {
  printf "Processor time of the build: %.0f s (%.0f s of wall time on %d idle cores at best)\n", u + s, (u + s) / j, j
  printf "Configure %.0f s, build %.0f s: window ready after %dm%02ds\n", c, b, int((c + b) / 60), int(c + b) % 60
}'
