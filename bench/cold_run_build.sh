#!/usr/bin/env bash
# The cold build of what `./dev run` builds (the CMake target tamvio_run), as
# a new machine meets it: a fresh build folder configured as ./dev configures
# it, no compiler cache, two cores. Prints the wall time, the processor time
# it took (which other work on the machine does not inflate, unlike the wall
# time), the machine's load before and after, and the slowest steps.
#
# With --test: the whole of `./dev test` (build and every test) on a clean
# clone of the last commit, as CI runs it, on the same cores and without the
# compiler cache.
#
#   bench/cold_run_build.sh            on cores 0 and 1
#   CORES=2,3 bench/cold_run_build.sh  on others
#   KEEP=1 bench/cold_run_build.sh     keeps the build folder and says where
#   bench/cold_run_build.sh --test     ./dev test on a clean clone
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
TIMEFORMAT='%R %U %S'

slowest() {
  # .ninja_log: start and end in milliseconds, then the output.
  echo "Slowest steps (wall seconds):"
  # sed reads to the end: head would stop sort with SIGPIPE, and pipefail would end the script there.
  awk -F'\t' '!/^#/ {printf "%8.1f  %s\n", ($2 - $1) / 1000, $4}' "$1/.ninja_log" | sort -rn | sed -n '1,15p'
}

if [ "${1:-}" = "--test" ]; then
  git clone -q . "$dir/clone"
  echo "Cores: $cores (./dev test with -j$jobs), no compiler cache, a clean clone of $(git -C "$dir/clone" rev-parse --short HEAD) in $dir"
  echo "Load before: $(uptime)"
  { time taskset -c "$cores" env BUILD_DIR="$dir/build" "$dir/clone/dev" test >"$dir/test.out" 2>&1; } 2>"$dir/test.time" ||
    { tail -n 60 "$dir/test.out"; exit 1; }
  echo "Load after:  $(uptime)"
  slowest "$dir/build"
  grep -E "tests passed|tests failed" "$dir/test.out" || true
  read -r wall user sys <"$dir/test.time"
  build_end=$(awk -F'\t' '!/^#/ && $2 > m {m = $2} END {print m / 1000}' "$dir/build/.ninja_log")
  awk -v w="$wall" -v u="$user" -v s="$sys" -v b="$build_end" 'BEGIN {
    printf "Processor time of ./dev test: %.0f s (user %.0f s, system %.0f s)\n", u + s, u, s
    printf "Wall time: %dm%02ds, of which the build %dm%02ds\n", int(w / 60), int(w) % 60, int(b / 60), int(b) % 60
  }'
  exit 0
fi

echo "Cores: $cores (-j$jobs), no compiler cache, build folder $dir"
echo "Load before: $(uptime)"
{ time taskset -c "$cores" cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null; } 2>"$dir/configure.time"
{ time taskset -c "$cores" cmake --build "$dir" -j "$jobs" --target tamvio_run >"$dir/build.out" 2>&1; } 2>"$dir/build.time" ||
  { tail -n 40 "$dir/build.out"; exit 1; }
echo "Load after:  $(uptime)"
slowest "$dir"
read -r configure_wall _ _ <"$dir/configure.time"
read -r build_wall build_user build_sys <"$dir/build.time"
awk -v c="$configure_wall" -v b="$build_wall" -v u="$build_user" -v s="$build_sys" -v j="$jobs" 'BEGIN {
  printf "Processor time of the build: %.0f s (%.0f s of wall time on %d idle cores at best)\n", u + s, (u + s) / j, j
  printf "Configure %.0f s, build %.0f s: window ready after %dm%02ds\n", c, b, int((c + b) / 60), int(c + b) % 60
}'
