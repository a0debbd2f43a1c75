#!/usr/bin/env bash
# Product code includes the topic headers it uses, so that a dependency
# between modules shows in an include line. The chief headers
# engine/editor.h and console/console.h are umbrellas for engine/loop/main.cpp
# only: this fails, naming the files, when any other product source or
# topic header, or a unit test or fuzz target, includes one.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob globstar
files=()
for f in engine/**/*.cpp engine/**/*.h console/**/*.cpp console/**/*.h keychart/*.cpp keychart/*.h \
         tests/unit/*.cpp tests/unit/*.h tests/fuzz/*.cpp tests/fuzz/*.h; do
  case "$f" in
    engine/loop/main.cpp | engine/editor.h | console/console.h) ;;
    *) files+=("$f") ;;
  esac
done
bad=$(grep -lE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*/)?(editor|console)\.h[">]' "${files[@]}" || true)
if [ -n "$bad" ]; then
  echo "A chief header is included here; include the topic headers used instead:" >&2
  echo "$bad" | sed 's/^/  /' >&2
  exit 1
fi
