#!/usr/bin/env bash
# Installs what is missing, checks that product code includes no chief
# header, includes no header of a layer above its own and holds no routine
# over 100 lines, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-test/ (warnings are errors there), and
# runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/checkincludes.sh"
"$here/scripts/checklayers.sh"
"$here/scripts/checklength.sh"
"$here/scripts/deps.sh" cmake ninja-build g++ libgtest-dev pkg-config libvterm-dev
cmake -S "$here" -B "$here/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON -DQX_TESTS=ON
cmake --build "$here/build-test"
cd "$here/build-test"
ctest --output-on-failure -j "$(nproc)" --timeout 300
