#!/usr/bin/env bash
# The keyring ./dev run makes when none answers on the session bus: inside a
# private bus, with_run_keyring starts one that the program's keychain store
# can write to and read back (the keychain round trip of platform_tests, run
# as its child), and its folder is gone afterwards.
#
#   run_keyring_test.sh DEV PLATFORM_TESTS
set -euo pipefail
dev=$1 platform_tests=$2
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "dbus-run-session or gnome-keyring-daemon is not installed"
  exit 77
fi

# The two functions as ./dev has them.
functions=$(sed -n '/^secret_service_running()/,/^}/p;/^with_run_keyring()/,/^}/p' "$dev")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/tmp" "$scratch/home" "$scratch/runtime"

status=0
if env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$scratch/runtime" bash -c "$functions; secret_service_running"; then
  echo "a keyring was found without any session bus"
  status=1
fi
output=$(HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp" dbus-run-session -- bash -c "$functions
  if secret_service_running; then echo 'a keyring was found on a new bus'; exit 1; fi
  with_run_keyring \"\$@\"" with_run_keyring env TAMVIO_KEYRING_CHILD=1 QT_QPA_PLATFORM=offscreen "$platform_tests" \
  --gtest_filter=KeychainCredentialStore.RoundTripThroughASecretService 2>&1) || status=1
if ! grep -q '\[  PASSED  \] 1 test' <<<"$output"; then
  echo "the round trip through the run's keyring failed:"
  echo "$output"
  status=1
fi
if [ -n "$(ls -A "$scratch/tmp")" ]; then
  echo "the run's keyring left its folder behind: $(ls -A "$scratch/tmp")"
  status=1
fi
exit $status
