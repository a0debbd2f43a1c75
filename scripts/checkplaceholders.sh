#!/usr/bin/env bash
# A guard against placeholder code: a routine that only lets the editor build
# and run, written while the real one is worked on, carries a comment that
# begins with the marker below, so that it cannot go in unnoticed. This lists
# every one in the product code and the support files and fails while there
# is one.
set -euo pipefail
cd "$(dirname "$0")/.."
marker='Placeholder:'
left=$(grep -rnF "$marker" engine console keychart support CMakeLists.txt || true)
if [ -n "$left" ]; then
  echo "Placeholder code left:" >&2
  echo "$left" | cut -d: -f1,2 | sed 's/^/  /' >&2
  exit 1
fi
echo "No placeholder code."
