#!/usr/bin/env python3
"""Row output benchmark, run by hand.

Builds a Release qx in build-bench/ and bench/rowbench.cpp against its
library, then prints what composing the rows costs: a full redraw's rows
and a row shown again from its middle (as a typed character does), for
texts of ASCII, Latin-1 bytes, mixed UTF-8 and CJK, on a terminal of single
bytes and on a UTF-8 one (the locales C and C.UTF-8).

  python3 bench/rowbench.py [--rounds 20000]
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bigfile import ROOT, buildqx  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--rounds", type=int, default=20000)
    args = ap.parse_args()
    out = buildqx()
    bench = os.path.join(out, "rowbench")
    subprocess.run(["g++", "-O2", "-std=c++20", "-I", ROOT, os.path.join(ROOT, "bench", "rowbench.cpp"),
                    os.path.join(out, "libqxcore.a"), "-o", bench], check=True)
    subprocess.run([bench, str(args.rounds)], check=True)


if __name__ == "__main__":
    main()
