#!/usr/bin/env bash
# Runs the tests of read-only files and folders as an unprivileged user. Root
# writes through permissions, so as root these tests skip and prove nothing;
# here a skip is a failure. The test programs and the installation folder are
# copied to a place the user can read, wherever the tree was checked out.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" = 0 ] || { echo "test-unprivileged.sh: run as root; it starts the tests as nobody" >&2; exit 1; }
place=$(mktemp -d /tmp/qvb-unprivileged.XXXXXX)
trap 'rm -rf "$place"' EXIT
mkdir "$place/home" "$place/tests"
cp -r build/dist "$place/dist"
# Each program with the tests of it that need permissions to bind; a test that
# runs once per database engine is named with its SQLite row, the one with a file.
runs=("tst_configfile writeToReadOnlyFolderKeepsFile"
      "tst_connection readOnlyDatabase:SQLite"
      "tst_layout readOnlyDatabaseFolder")
for run in "${runs[@]}"; do cp "build/tests/${run%% *}" "$place/tests/"; done
chmod -R a+rX "$place"
chown nobody "$place/home"
for run in "${runs[@]}"; do
  read -r program test <<<"$run"
  if ! output=$(cd "$place/home" && runuser -u nobody -- env -i HOME="$place/home" PATH=/usr/bin:/bin \
                  QT_QPA_PLATFORM=offscreen QVB_DIST_DIR="$place/dist" "$place/tests/$program" "$test" 2>&1); then
    echo "$output"
    echo "FAILED as nobody: $program $test" >&2
    exit 1
  fi
  if grep -q '^SKIP' <<<"$output"; then
    echo "$output"
    echo "SKIPPED as nobody, so nothing was tested: $program $test" >&2
    exit 1
  fi
  echo "Passed as nobody: $program $test"
done
