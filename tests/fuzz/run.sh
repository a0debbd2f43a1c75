#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (a build of their
# own, not part of the test run) and fuzzes each for a while. See README.md.
#
#   tests/fuzz/run.sh [-t SECONDS] [TARGET ...]   build, then fuzz each target
#                                                (default: all, 300 s each)
#   tests/fuzz/run.sh -b                          build only
#   tests/fuzz/run.sh -r TARGET FILE ...          run a target once on saved inputs
#
# Extra libFuzzer flags go in QXFUZZ_FLAGS (e.g. QXFUZZ_FLAGS=-fork=8).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
here=$top/tests/fuzz
build=$top/build-fuzz
all=(roundtrip termcap rcfile rcrewrite keydecoder commands)

usage() { sed -n '5,10p' "$0" | sed 's/^# \{0,1\}//'; }

secs=300
mode=fuzz
while getopts "t:brh" o; do
  case $o in
    t) secs=$OPTARG ;;
    b) mode=build ;;
    r) mode=repro ;;
    *) usage; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

"$top/scripts/deps.sh" cmake ninja-build clang libclang-rt-dev libgtest-dev
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"

case $mode in
  build) exit 0 ;;
  repro)
    [ $# -ge 2 ] || { usage; exit 2; }
    t=$1
    shift
    exec "$build/fuzz_$t" "$@"
    ;;
esac

# Seeds: the committed ones, and inputs made from the repository's own
# termcap and rc files.
seeds() {
  local t=$1 dir=$build/seeds/$1
  rm -rf "$dir"
  mkdir -p "$dir"
  [ -d "$here/seeds/$t" ] && cp "$here/seeds/$t"/* "$dir"/
  case $t in
    termcap)
      local name
      for name in ansi linux mine child grand lost cut broken; do
        { printf '\001\005\007%s\000' "$name"; cat "$top/tests/data/termcap/main.tc"; } >"$dir/file-$name"
      done
      printf '\000\003\004vs100\000xterm|vs100|xterm terminal:cm=\\E[%%i%%d;%%dH:ce=\\E[K:co#80:li#24:' >"$dir/entry"
      # An entry longer than the entry buffer, what the editor reads last.
      { printf '\000\003\004long\000long|a long entry:'
        for i in $(seq 1 150); do printf 'k%d=\\E[%d~:' $((i % 10)) "$i"; done
        printf 'cm=\\E[%%i%%d;%%dH:ce=\\E[K:ks=\\E=:xx=a\\:so=b:so=\\E[7m:co#100:'; } >"$dir/long-entry"
      ;;
    rcfile)
      cp "$top/support/SYSqx.rc" "$dir/SYSqx.rc"
      ;;
    rcrewrite)
      # A key bound to the save command, and a macro key, in the system rc
      # file and in a file of key lines.
      { printf '\000\013\012\000'; cat "$top/support/SYSqx.rc"; } >"$dir/key-SYSqx.rc"
      { printf '\002\033OP\000hi\000'; cat "$top/support/qxkeys.keys"; } >"$dir/macro-qxkeys"
      printf '\001\013\023\0001032 save\n key=^K^S\n#decoded=^K^S\n1184\n key=^A\n' >"$dir/kill"
      ;;
  esac
}

# Flags by target: longest input, and for the round trip long inputs from
# the start, as only they make long lines and many blocks.
flags() {
  case $1 in
    roundtrip) echo -max_len=4096 -len_control=0 ;;
    keydecoder) echo -max_len=2048 ;;
    commands) echo -max_len=2048 -len_control=0 ;;
    *) echo -max_len=4096 ;;
  esac
}

failed=()
for t in "${@:-${all[@]}}"; do
  [ -x "$build/fuzz_$t" ] || { echo "no target $t (one of: ${all[*]})" >&2; exit 2; }
  seeds "$t"
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
  dict=()
  [ -f "$here/$t.dict" ] && dict=(-dict="$here/$t.dict")
  echo "== fuzz_$t for $secs s"
  # shellcheck disable=SC2086
  if ! "$build/fuzz_$t" -max_total_time="$secs" $(flags "$t") -timeout=20 \
      -artifact_prefix="$build/artifacts/$t/" -print_final_stats=1 "${dict[@]}" ${QXFUZZ_FLAGS:-} \
      "$build/corpus/$t" "$build/seeds/$t"; then
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "FOUND PROBLEMS in: ${failed[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi
echo "no problems found"
