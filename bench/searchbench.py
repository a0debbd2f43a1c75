#!/usr/bin/env python3
"""Search benchmark of qx beside vim, run by hand.

In the file of bench/bigfile.py (about 100 MB, 1.4 million lines) each
editor searches from the top for a text that stands only on the last line:
qx with the pattern typed at the ENTER prompt and F5, vim (`vim -u NONE`)
with "/pattern". Driven through a pseudo-terminal as bigfile.py does, each
run prints:

  search   from the search key to the last line on the screen
  total    the whole process, start to exit
  rss      the resident memory just before the search and once it is shown
  peak     the maximum resident set of the run

  python3 bench/searchbench.py [--mb 100] [--runs 3] [--only qx|vim]
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bigfile  # noqa: E402

QX_ENTER = b"\x1b\x1b"    # the ENTER prompt
QX_F5 = b"\x1b[15~"       # search forward


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def timed_search(s, keys, marker):
    before = rss_kb(s.pid)
    t0 = time.monotonic()
    s.send(keys)
    s.waitfor(marker)
    took = time.monotonic() - t0
    return took, before, rss_kb(s.pid)


def qx_search(qx, path, rc, env, first, pattern, marker):
    s = bigfile.Session([qx, "-set:" + rc, path], env)
    s.waitfor(first)
    result = timed_search(s, QX_ENTER + pattern + QX_F5, marker)
    s.send(bigfile.QX_QUIT)
    return result + s.finish()


def vim_search(vim, path, env, first, pattern, marker):
    s = bigfile.Session([vim, "-u", "NONE", path], env)
    s.waitfor(first)
    result = timed_search(s, b"/" + pattern + b"\r", marker)
    s.send(b":q\r")
    return result + s.finish()


def main():
    args = bigfile.arguments().parse_args()

    work = tempfile.mkdtemp(prefix="qxsearch")
    try:
        qx, _ = bigfile.build()
        path = os.path.join(work, "big.txt")
        lines = bigfile.generate(path, args.mb)
        size = os.path.getsize(path)
        rc, _ = bigfile.benchrc(work, size)
        env = dict(os.environ, HOME=work, TERM="xterm")
        first = b"L0000001"
        pattern = b"L%07d" % lines
        # The number that ends the last line: neither editor echoes it as
        # typed, and vim writes it apart from the rest of the line.
        marker = b"%07d" % (lines * 7 % 9999991)
        print("file: %d bytes, %d lines; searching for %s" % (size, lines, pattern.decode()))

        tasks = bigfile.withvim(args.only,
                                [("qx ", lambda: qx_search(qx, path, rc, env, first, pattern, marker))],
                                lambda vim: [("vim", lambda: vim_search(vim, path, env, first, pattern, marker))])
        for name, task in tasks:
            for _ in range(args.runs):
                try:
                    took, before, after, total, peak = task()
                except RuntimeError as e:
                    print("%s  failed: %s" % (name, e))
                    break
                print("%s  search %6.3f s  total %6.2f s  rss %7.1f -> %7.1f MiB  peak %7.1f MiB"
                      % (name, took, total, before / 1024, after / 1024, peak / 1024))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
