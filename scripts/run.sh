#!/usr/bin/env bash
# Builds an optimised qx in build/ and starts it with the given arguments.
# The build is quiet while it succeeds; when it fails its output is shown.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh" cmake ninja-build g++
log=$(mktemp)
if ! { cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$here/build"; } >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "run.sh: the build failed" >&2
  exit 1
fi
rm -f "$log"
exec "$here/build/qx" "$@"
