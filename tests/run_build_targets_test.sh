#!/usr/bin/env bash
# What `./dev run` builds (the target tamvio_run) is the program, the stand-in
# server and the assets they read, and nothing of the tests or benchmarks:
# ninja lists every input the target needs, and none may come from tests/,
# bench/ or the screenshot tool, nor link a test or benchmark library.
#
#   run_build_targets_test.sh NINJA BUILD_DIR SOURCE_DIR TARGET
set -euo pipefail
ninja=$1 build=$2 source=$3 target=$4

# Its own inputs (the programs), then everything they are built from.
direct=$("$ninja" -C "$build" -t query "$target" | sed -n 's/^    //p')
inputs=$("$ninja" -C "$build" -t inputs "$target")
status=0
for needed in src/billing tools/devserver/devserver assets/tamvio_assets; do
  if ! grep -qx "$needed" <<<"$direct"; then
    echo "$target does not build $needed"
    status=1
  fi
done
unwanted=$(grep -E "^(tests|bench|tools/shots)/|^$source/(tests|bench|tools/shots)/|lib(gtest|gmock|benchmark)[^/]*$" \
  <<<"$inputs" || true)
if [ -n "$unwanted" ]; then
  echo "$target builds what only the tests and benchmarks need:"
  head -n 20 <<<"$unwanted"
  status=1
fi
exit $status
