#!/usr/bin/env python3
"""A file of a gibibyte with the shipped settings, run by hand.

Builds a Release qx in build-bench/ as bench/bigfile.py does, writes a text
file of at least 1 GiB and opens it in qx with no rc file of its own, so
the compiled-in settings and the support folder's SYSqx.rc hold. Two tasks
through a pseudo-terminal, as bigfile.py drives them:

  end   open the file, go to its end, quit: the last line must be shown
        and "No blocks" never
  edit  open the file, change one line, save, quit: the file on disk must
        be the original with the one character added

Each prints the whole-process time and the peak resident memory.

  python3 bench/gibfile.py [--mb 1100] [--runs 1] [--keep DIR]
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bigfile  # noqa: E402


class Shipped(bigfile.Session):
    """A session that fails at once when the pool runs out."""

    def waitfor(self, marker, limit=600):
        if b"No blocks" in self.seen:
            raise RuntimeError("the pool ran out: No blocks")
        try:
            super().waitfor(marker, limit)
        except RuntimeError:
            if b"No blocks" in self.seen:
                raise RuntimeError("the pool ran out: No blocks")
            raise


def end(qx, path, env, first, last):
    s = Shipped([qx, path], env)
    s.waitfor(first)
    s.send(bigfile.QX_FILEEND)
    s.waitfor(last)
    s.send(bigfile.QX_QUIT)
    return s.finish(limit=600)


def edit(qx, path, env, first, last):
    s = Shipped([qx, path], env)
    s.waitfor(first)
    s.send(b"z")
    s.send(bigfile.QX_SAVE)
    s.waitfor(b"Press Return")
    s.send(b"\r")
    s.waitcount(bigfile.QX_STATUS, 2)
    s.send(bigfile.QX_QUIT)
    return s.finish(limit=600)


def main():
    ap = argparse.ArgumentParser()
    # bigfile.py's lines come to a little less than a megabyte per --mb.
    ap.add_argument("--mb", type=int, default=1100)
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--keep", help="work in this folder and keep it")
    args = ap.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="qxgib")
    os.makedirs(work, exist_ok=True)
    try:
        qx = os.path.join(bigfile.buildqx(), "qx")
        path = os.path.join(work, "gib.txt")
        lines = bigfile.generate(path, args.mb)
        size = os.path.getsize(path)
        original = path + ".orig"
        shutil.copyfile(path, original)
        env = dict(os.environ, HOME=work, TERM="xterm")
        print("file: %d bytes (%.2f GiB), %d lines; qx with its shipped settings" % (size, size / 2**30, lines))
        if size < 2**30:
            print("(less than a gibibyte: give a larger --mb)")
        first, last = b"L0000001", b"L%07d" % lines
        for name, task in (("end ", end), ("edit", edit)):
            for _ in range(args.runs):
                shutil.copyfile(original, path)
                try:
                    secs, kb = task(qx, path, env, first, last)
                except RuntimeError as e:
                    print("qx %s  failed: %s" % (name, e))
                    break
                verdict = ""
                if name == "edit":
                    with open(path, "rb") as f, open(original, "rb") as o:
                        whole = f.read(1) == b"z" and f.read() == o.read()
                    verdict = "  file right" if whole else "  WRONG TEXT SAVED"
                print("qx %s  %7.2f s  peak %8.1f MiB  (%.2f x file)%s"
                      % (name, secs, kb / 1024, kb * 1024 / size, verdict))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
