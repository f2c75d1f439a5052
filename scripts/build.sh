#!/usr/bin/env bash
# Configures (with the CMake options given, e.g. -DQVB_WERROR=ON) and builds into
# build/; the installation folder is build/dist.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build -j2
