#!/usr/bin/env bash
# Builds an optimised qx in build/ and starts it with the given arguments.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh" cmake ninja-build g++
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" >/dev/null
exec "$here/build/qx" "$@"
