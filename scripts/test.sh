#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh
# The T-SQL parser that checks the SQL Server scripts.
if [ ! -d tests/tsql/node_modules/node-sql-parser ]; then
  (cd tests/tsql && npm ci --no-audit --no-fund --loglevel=error)
fi
# A throwaway PostgreSQL server for the tests that run once per database engine;
# it is stopped when the script ends, also on failure.
pg_folder=$(mktemp -d /tmp/qvb-pg.XXXXXX)
chmod 755 "$pg_folder"
# The trap names the script by its full path, since the sanitizer run changes folder.
trap '"$root/scripts/pg-cluster.sh" stop "$pg_folder/cluster"; rm -rf "$pg_folder"' EXIT
export QVB_PG_HOST=127.0.0.1 QVB_PG_PORT=$((20000 + RANDOM % 30000)) QVB_PG_USER=qvb
scripts/pg-cluster.sh start "$pg_folder/cluster" "$QVB_PG_PORT"
scripts/build.sh -DQVB_WERROR=ON
(cd build && QT_QPA_PLATFORM=offscreen ctest -j2 --output-on-failure)
# As root the tests of read-only files and folders skip; they run again as a
# user whom permissions bind.
if [ "$(id -u)" = 0 ]; then scripts/test-unprivileged.sh; fi

# The Debian package, installed, run by a user with an empty home, and removed again.
scripts/test-package.sh

# Then one run of the C++ tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# in a build folder of its own; the T-SQL check runs no C++ and is left out.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVB_SANITIZE=ON -DQVB_WERROR=ON >/dev/null
cmake --build build-asan -j2
cd build-asan
# Without GLib's event loop on Qt's worker threads: the leak checker's tracer
# crashes on the thread-local blocks GLib leaves behind them (seen after a
# report scales a receipt on Qt's thread pool), and reports nothing then.
QT_NO_GLIB=1 QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
  LSAN_OPTIONS=suppressions="$PWD/../scripts/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -j2 --output-on-failure -E '^tst_tsql$'
