#!/usr/bin/env bash
# A part not built yet keeps a stand-in under a comment that begins with the
# marker sentence below. This lists every stand-in left in the product code
# and the support files and fails while there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
marker='Stand-in: the least that lets the editor build and run'
left=$(grep -rnF "$marker" engine console keychart support CMakeLists.txt || true)
if [ -n "$left" ]; then
  echo "Stand-ins left:" >&2
  echo "$left" | cut -d: -f1,2 | sed 's/^/  /' >&2
  exit 1
fi
echo "No stand-in left."
