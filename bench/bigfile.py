#!/usr/bin/env python3
"""Big-file benchmark of qx beside vim, run by hand.

Generates a text file of about 100 MB (1.4 million lines), then times two
tasks in each editor, driven through a pseudo-terminal with the default keys:

  end   open the file, go to its end, quit
  edit  open the file, change one line, save, quit

For each run it prints the whole-process time (start to exit) and the peak
memory (maximum resident set) of the editor. qx gets its block count from a
"-set:" rc file ("xms=..."). The engine alone is timed as well, without a
terminal, by bench/enginebench.cpp.

  python3 bench/bigfile.py [--mb 100] [--runs 3] [--keep DIR]
"""

import argparse
import os
import pty
import resource
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Default keys of qx.
QX_FILEEND = b"\x1b[1;5F"   # ^End
QX_SAVE = b"\x0b\x13"       # ^K^S
QX_QUIT = b"\x1bx"          # Alt-x
QX_STATUS = b"[Menu=four ESC]"   # on the status row of a named file


def generate(path, mb):
    lines = mb * 14000
    with open(path, "wb") as f:
        chunk = []
        for n in range(1, lines + 1):
            chunk.append(b"L%07d the quick brown fox jumps over the lazy dog %07d .........\n" % (n, n * 7 % 9999991))
            if len(chunk) == 10000:
                f.write(b"".join(chunk))
                chunk = []
        f.write(b"".join(chunk))
    return lines


def buildqx():
    """A Release qx in build-bench/; returns that folder."""
    out = os.path.join(ROOT, "build-bench")
    subprocess.run(["cmake", "-S", ROOT, "-B", out, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", out], check=True, stdout=subprocess.DEVNULL)
    return out


def build():
    out = buildqx()
    engine = os.path.join(out, "enginebench")
    subprocess.run(["g++", "-O2", "-std=c++20", "-I", ROOT, os.path.join(ROOT, "bench", "enginebench.cpp"),
                    os.path.join(out, "libqxcore.a"), "-o", engine], check=True)
    return os.path.join(out, "qx"), engine


def benchrc(work, size):
    """An rc file giving qx enough blocks for a file of size bytes: its path
    and the number of blocks."""
    # Blocks of 16 KiB hold a little less than that of raw text.
    xms = size // 15000 + 256
    rc = os.path.join(work, "bench.qxrc")
    with open(rc, "w") as f:
        f.write("xms=%d\nrep=0\n" % xms)
    return rc, xms


def withvim(only, qxtasks, vimtasks):
    """The tasks to run: qx's unless --only vim, and vim's, made by
    vimtasks(vim's path), unless --only qx or vim is not installed."""
    tasks = [] if only == "vim" else list(qxtasks)
    if only != "qx":
        vim = shutil.which("vim")
        if vim:
            tasks += vimtasks(vim)
        else:
            print("vim is not installed (apt-get install vim)")
    return tasks


class Session:
    """An editor on a 24 x 80 pseudo-terminal; keys go in, the screen output
    is collected so each key waits for what the one before it shows."""

    def __init__(self, argv, env):
        self.start = time.monotonic()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        self.seen = b""

    def pump(self, timeout):
        r, _, _ = select.select([self.fd], [], [], timeout)
        if r:
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                data = b""
            self.seen = (self.seen + data)[-200000:]
            return bool(data)
        return False

    def waitfor(self, marker, limit=120):
        end = time.monotonic() + limit
        while marker not in self.seen:
            if time.monotonic() > end:
                raise RuntimeError("no %r on the screen; last output %r" % (marker, self.seen[-300:]))
            self.pump(0.05)
        self.seen = b""

    def waitcount(self, marker, count, limit=120):
        """Until marker has come count times since the last wait."""
        end = time.monotonic() + limit
        while self.seen.count(marker) < count:
            if time.monotonic() > end:
                raise RuntimeError("%r not shown %d times; last output %r" % (marker, count, self.seen[-300:]))
            self.pump(0.05)
        self.seen = b""

    def send(self, keys):
        os.write(self.fd, keys)

    def finish(self, limit=120):
        end = time.monotonic() + limit
        while True:
            pid, status, ru = os.wait4(self.pid, os.WNOHANG)
            if pid:
                return time.monotonic() - self.start, ru.ru_maxrss
            if time.monotonic() > end:
                os.kill(self.pid, signal.SIGKILL)
                raise RuntimeError("the editor did not end")
            self.pump(0.01)


def qx_end(qx, path, rc, env, first, last):
    s = Session([qx, "-set:" + rc, path], env)
    s.waitfor(first)
    s.send(QX_FILEEND)
    s.waitfor(last)
    s.send(QX_QUIT)
    return s.finish()


def qx_edit(qx, path, rc, env, first, last):
    s = Session([qx, "-set:" + rc, path], env)
    s.waitfor(first)
    s.send(b"z")
    s.send(QX_SAVE)
    s.waitfor(b"Press Return")
    s.send(b"\r")
    # The save drops keys typed ahead once its report has its key, so the
    # quit waits for the status row the key loop paints after the save
    # (the report repaints it once before).
    s.waitcount(QX_STATUS, 2)
    s.send(QX_QUIT)
    return s.finish()


def vim_end(vim, path, env, first, last):
    s = Session([vim, "-u", "NONE", path], env)
    s.waitfor(first)
    s.send(b"G")
    s.waitfor(last)
    s.send(b":q\r")
    return s.finish()


def vim_edit(vim, path, env, first, last):
    s = Session([vim, "-u", "NONE", path], env)
    s.waitfor(first)
    s.send(b"iz\x1b:w\r")
    s.waitfor(b"written")
    s.send(b":q\r")
    return s.finish()


def arguments():
    """The options every benchmark of the big file takes."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--mb", type=int, default=100)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--only", choices=["qx", "vim"], help="run the pseudo-terminal tasks of one editor")
    return ap


def main():
    ap = arguments()
    ap.add_argument("--keep", help="work in this folder and keep it")
    ap.add_argument("--no-pty", action="store_true", help="time the engine alone")
    args = ap.parse_args()

    work = args.keep or tempfile.mkdtemp(prefix="qxbench")
    os.makedirs(work, exist_ok=True)
    try:
        run(args, work)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


def run(args, work):
    qx, engine = build()
    path = os.path.join(work, "big.txt")
    lines = generate(path, args.mb)
    size = os.path.getsize(path)
    original = path + ".orig"
    shutil.copyfile(path, original)
    rc, xms = benchrc(work, size)
    env = dict(os.environ, HOME=work, TERM="xterm")
    print("file: %d bytes, %d lines; qx blocks: %d" % (size, lines, xms))
    first = b"L0000001"
    last = b"L%07d" % lines

    def fresh():
        shutil.copyfile(original, path)

    r = subprocess.run([engine, path, str(xms)], capture_output=True, text=True)
    print("engine alone:\n" + r.stdout + r.stderr)
    if args.no_pty:
        return
    tasks = withvim(args.only,
                    [("qx   end ", lambda: qx_end(qx, path, rc, env, first, last)),
                     ("qx   edit", lambda: qx_edit(qx, path, rc, env, first, last))],
                    lambda vim: [("vim  end ", lambda: vim_end(vim, path, env, first, last)),
                                 ("vim  edit", lambda: vim_edit(vim, path, env, first, last))])
    def check(name):
        """After an edit the file is the original with one "z" in front."""
        if "edit" not in name:
            return ""
        with open(path, "rb") as f, open(original, "rb") as o:
            if f.read(1) != b"z" or f.read() != o.read():
                return "  WRONG TEXT SAVED"
        return ""

    for name, task in tasks:
        for run in range(args.runs):
            fresh()
            try:
                secs, kb = task()
                print("%s  %7.2f s  peak %8.1f MiB  (%.2f x file)%s"
                      % (name, secs, kb / 1024, kb * 1024 / size, check(name)))
            except RuntimeError as e:
                print("%s  failed: %s" % (name, e))
                break

if __name__ == "__main__":
    main()
