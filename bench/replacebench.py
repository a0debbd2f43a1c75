#!/usr/bin/env python3
"""Replace-all benchmark of qx beside vim, run by hand.

A file of about 100 MB (1.4 million lines, as bench/bigfile.py writes them)
holds the word "zebra" on every 10th line. Each editor replaces every one
of them by "gnu" from the top, driven through a pseudo-terminal: qx with
search and replace (^H, the pattern, the replacement, ^K^A), vim
(`vim -u NONE`) with ":%s/zebra/gnu/g". Then each saves and quits, and the
file is checked: every zebra replaced, nothing else changed. Each run
prints:

  replace  from the replace-all key to the editor's report of the count
  total    the whole process, start to exit (the save included)
  peak     the maximum resident set of the run

  python3 bench/replacebench.py [--mb 100] [--runs 3] [--only qx|vim]
"""

import hashlib
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bigfile  # noqa: E402

QX_REPLACE = b"\x08"        # ^H: search and replace
QX_ALL = b"\x0b\x01"        # ^K^A: replace all
QX_SAVE = b"\x0b\x13"       # ^K^S


def line(n, word):
    return b"L%07d the quick brown %s jumps over the lazy dog %07d .........\n" % (n, word, n * 7 % 9999991)


def generate(path, mb):
    lines = mb * 14000
    with open(path, "wb") as f:
        chunk = []
        for n in range(1, lines + 1):
            chunk.append(line(n, b"zebra" if n % 10 == 0 else b"horse"))
            if len(chunk) == 10000:
                f.write(b"".join(chunk))
                chunk = []
        f.write(b"".join(chunk))
    return lines


def expected_digest(lines):
    h = hashlib.sha256()
    for n in range(1, lines + 1):
        h.update(line(n, b"gnu" if n % 10 == 0 else b"horse"))
    return h.hexdigest()


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def qx_replace(qx, path, rc, env, count):
    s = bigfile.Session([qx, "-set:" + rc, path], env)
    s.waitfor(b"L0000001")
    s.send(QX_REPLACE)
    s.waitfor(b"Search for:")
    s.send(b"zebra\r")
    s.waitfor(b"Replace by:")
    s.send(b"gnu\r")
    s.waitfor(b"Help=")
    t0 = time.monotonic()
    s.send(QX_ALL)
    s.waitfor(b"Replaced %d strings" % count, limit=600)
    took = time.monotonic() - t0
    s.send(b" ")
    s.waitfor(b"Help=")
    s.send(b"q")
    s.waitfor(bigfile.QX_STATUS)
    s.send(QX_SAVE)
    s.waitfor(b"File saved", limit=300)
    s.send(b"\r")
    s.waitfor(bigfile.QX_STATUS)
    s.send(bigfile.QX_QUIT)
    return (took,) + s.finish()


def vim_replace(vim, path, env, count):
    s = bigfile.Session([vim, "-u", "NONE", "-n", path], env)
    s.waitfor(b"L0000001")
    t0 = time.monotonic()
    s.send(b":%s/zebra/gnu/g\r")
    s.waitfor(b"%d substitutions" % count, limit=600)
    took = time.monotonic() - t0
    s.send(b":wq\r")
    return (took,) + s.finish(limit=300)


def main():
    args = bigfile.arguments().parse_args()

    work = tempfile.mkdtemp(prefix="qxreplace")
    try:
        qx, _ = bigfile.build()
        original = os.path.join(work, "original.txt")
        lines = generate(original, args.mb)
        count = lines // 10
        want = expected_digest(lines)
        size = os.path.getsize(original)
        rc, _ = bigfile.benchrc(work, size)
        env = dict(os.environ, HOME=work, TERM="xterm")
        print("file: %d bytes, %d lines, %d to replace" % (size, lines, count))

        tasks = bigfile.withvim(args.only,
                                [("qx ", lambda p: qx_replace(qx, p, rc, env, count))],
                                lambda vim: [("vim", lambda p: vim_replace(vim, p, env, count))])
        path = os.path.join(work, "big.txt")
        for name, task in tasks:
            for _ in range(args.runs):
                shutil.copyfile(original, path)
                try:
                    took, total, peak = task(path)
                except RuntimeError as e:
                    print("%s  failed: %s" % (name, e))
                    break
                ok = "file right" if digest(path) == want else "FILE WRONG"
                print("%s  replace %7.3f s  total %6.2f s  peak %7.1f MiB  %s"
                      % (name, took, total, peak / 1024, ok))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
