#!/usr/bin/env python3
"""Output cost of keys and pastes: qx beside vim, nano and joe, run by hand.

Each editor runs on a pseudo-terminal (80x24 and 200x60) with TERM=xterm
and the C locale, editing the same text file. For every key measured the
script waits until the editor has gone quiet, sends the key, waits until it
is quiet again, and counts the bytes that reached the terminal and the
write system calls the editor made meanwhile (/proc/PID/io). It measures:

  type      a character typed at the end of a line
  insert    a character typed at the start of a line, before its text
  down      one line down within the screen
  return    Return at the start of a line within the screen (qx with its
            shipped ret=0 and vim in normal mode go to the next line's
            start; nano and joe split the line there)
  scroll    one line down at the bottom row (the text scrolls)
  pgdn      one page down
  paste     a bracketed paste of 10 KB and of 1 MB (time until the last
            output, bytes and writes), at the start of the file

For qx the pastes are also saved and compared with what was pasted (qx
runs with "det=0", so pasted tabs stay tabs rather than become blanks).

Then, for qx alone, the paste's speed by window height: the 1 MB paste
into an empty file, sent in 4 KiB writes, in 80x24 and in 200x70, the
median of --runs runs each, and the ratio of the two; a paste whose cost
grows with the rows on the screen shows there.

  python3 bench/keycost.py [--only qx,vim,...] [--sizes 80x24,200x60]
                           [--qx PATH] [--keys N] [--no-mb] [--runs N]
                           [--no-tall]

vim runs as "vim -u NONE -n" (no ruler, no swap file) and again with
"+set ruler" (a line counter, as qx and joe show one).
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bigfile  # noqa: E402
QXRC = "qx.rc"   # in the working folder

QUIET = 0.25          # seconds without output that count as settled
PASTEQUIET = 1.5      # after a paste: editors may think a while before painting

PASTESTART, PASTEEND = b"\x1b[200~", b"\x1b[201~"
DOWN, PGDN, END, HOME = b"\x1bOB", b"\x1b[6~", b"\x1bOF", b"\x1bOH"


def textfile(path, lines):
    with open(path, "wb") as f:
        for n in range(1, lines + 1):
            f.write(b"line %5d: the quick brown fox jumps over the lazy dog\n" % n)


def pastetext(size):
    """Code-like lines, indented, some with tabs, about size bytes."""
    out, n = [], 0
    while sum(map(len, out)) < size:
        n += 1
        indent = b"    " * (n % 4)
        tab = b"\t" if n % 7 == 0 else b""
        out.append(indent + tab + b"value_%06d = compute(alpha, beta, %d);  // step %d\n" % (n, n * 31 % 997, n))
    return b"".join(out)[:size].rsplit(b"\n", 1)[0] + b"\n"


def proc_io(pid):
    with open("/proc/%d/io" % pid) as f:
        fields = dict(line.split(": ") for line in f.read().splitlines())
    return int(fields["syscw"]), int(fields["wchar"])


class Editor:
    """An editor on a pseudo-terminal of the given size."""

    def __init__(self, argv, rows, cols, env, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        fl = fcntl.fcntl(self.fd, fcntl.F_GETFL)
        fcntl.fcntl(self.fd, fcntl.F_SETFL, fl | os.O_NONBLOCK)
        self.got = 0          # bytes read from the terminal
        self.last = time.monotonic()
        self.tail = b""

    def pump(self, timeout):
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return False
        try:
            data = os.read(self.fd, 1 << 20)
        except (BlockingIOError, OSError):
            return False
        if data:
            self.got += len(data)
            self.last = time.monotonic()
            self.tail = (self.tail + data)[-4096:]
        return bool(data)

    def settle(self, quiet=QUIET, limit=600):
        """Until no output has come for quiet seconds, counted from now at
        the earliest."""
        start = time.monotonic()
        end = start + limit
        while time.monotonic() - max(self.last, start) < quiet:
            if time.monotonic() > end:
                raise RuntimeError("never quiet")
            self.pump(quiet)

    def waitfor(self, marker, limit=20):
        end = time.monotonic() + limit
        while marker not in self.tail:
            if time.monotonic() > end:
                raise RuntimeError("no %r; last output %r" % (marker, self.tail[-200:]))
            self.pump(0.05)

    def send(self, data):
        """Writes all of data, reading the editor's output meanwhile so
        neither side stalls."""
        view = memoryview(data)
        while view:
            r, w, _ = select.select([self.fd], [self.fd], [], 1)
            if r:
                self.pump(0)
            if w:
                try:
                    n = os.write(self.fd, view[:4096])
                    view = view[n:]
                except BlockingIOError:
                    pass

    def measure(self, key, count):
        """Sends key count times, each once the editor is quiet; returns
        bytes and writes per key."""
        self.settle()
        b0 = self.got
        w0, _ = proc_io(self.pid)
        for _ in range(count):
            self.send(key)
            self.settle()
        w1, _ = proc_io(self.pid)
        return (self.got - b0) / count, (w1 - w0) / count

    def paste(self, text):
        """A bracketed paste: seconds until the last output, bytes, writes."""
        self.settle()
        b0 = self.got
        w0, _ = proc_io(self.pid)
        start = time.monotonic()
        self.send(PASTESTART + text + PASTEEND)
        self.settle(PASTEQUIET)
        w1, _ = proc_io(self.pid)
        return self.last - start, self.got - b0, w1 - w0

    def kill(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except OSError:
            pass
        os.close(self.fd)


# Per editor: how to start it on a file, the keys that put the cursor at the
# end of the first line ready to type, and how to save (for the check).
def editors(qx):
    return {
        "qx": dict(argv=[qx, "-set:" + QXRC], ready=END, home=HOME, marker=b"Line 1"),
        "vim": dict(argv=["vim", "-u", "NONE", "-n"], ready=b"A", home=HOME, marker=b"line"),
        "vim+ruler": dict(argv=["vim", "-u", "NONE", "-n", "+set ruler"], ready=b"A", home=HOME, marker=b"line"),
        "nano": dict(argv=["nano", "--ignorercfiles"], ready=b"\x05", home=b"\x01", marker=b"line"),
        "joe": dict(argv=["joe", "-nobackups"], ready=b"\x05", home=b"\x01", marker=b"line"),
    }


def run_one(name, spec, rows, cols, work, env, keys, mb, results):
    with open(os.path.join(work, "qx.rc"), "w") as f:
        f.write("det=0\n")   # tabs stay tabs, so the saved paste can be compared byte for byte
    path = os.path.join(work, "text.txt")
    textfile(path, 3000)
    argv = spec["argv"] + [path]

    def start():
        e = Editor(argv, rows, cols, env, work)
        e.waitfor(spec["marker"])
        e.settle()
        return e

    e = start()
    try:
        r = {}
        r["down"] = e.measure(DOWN, min(keys, rows - 6))
        e.send(DOWN * rows)
        r["scroll"] = e.measure(DOWN, keys)
        r["pgdn"] = e.measure(PGDN, keys)
    finally:
        e.kill()

    e = start()
    try:
        r["return"] = e.measure(b"\r", min(keys, rows - 6))
    finally:
        e.kill()

    e = start()
    try:
        e.send(spec["ready"])
        e.send(b"ab")   # the first keys of an edit may repaint more
        r["type"] = e.measure(b"x", keys)
        e.send(spec["home"])
        r["insert"] = e.measure(b"x", keys)
    finally:
        e.kill()

    for label, size in [("paste 10 KB", 10_000)] + ([("paste 1 MB", 1_000_000)] if mb else []):
        text = pastetext(size)
        textfile(path, 3000)
        e = start()
        try:
            if name.startswith("vim"):
                e.send(b"i")   # the others insert where the cursor stands: the start of the file
                e.settle()
            secs, nbytes, writes = e.paste(text)
            note = ""
            if name == "qx":
                note = qx_check(e, path, text)
            r[label] = (secs, nbytes, writes, note)
        except RuntimeError as err:
            r[label] = (None, None, None, str(err))
        finally:
            e.kill()
    results[name] = r


def qx_check(e, path, text):
    """Saves and compares: the file must be the paste, then the old text."""
    e.send(b"\x0b\x13")   # ^K^S
    e.waitfor(b"Press Return", 60)
    e.send(b"\r")
    e.settle()
    with open(path, "rb") as f:
        saved = f.read()
    expect = text + b"".join(b"line %5d: the quick brown fox jumps over the lazy dog\n" % n for n in range(1, 3001))
    return "saved exactly" if saved == expect else "SAVED TEXT DIFFERS"


TALLSIZES = [(80, 24), (200, 70)]   # columns, rows


def pastespeed(qx, runs):
    """The 1 MB paste into an empty file, in a window of each of TALLSIZES:
    the median seconds until the last output, over runs runs each."""
    text = pastetext(1_000_000)
    medians = {}
    for cols, rows in TALLSIZES:
        times = []
        for _ in range(runs):
            work = tempfile.mkdtemp(prefix="qxpaste")
            env = dict(PATH=os.environ.get("PATH", "/usr/bin:/bin"), HOME=work, TERM="xterm", LC_ALL="C")
            try:
                with open(os.path.join(work, QXRC), "w") as f:
                    f.write("det=0\n")
                path = os.path.join(work, "empty.txt")
                open(path, "wb").close()
                e = Editor([qx, "-set:" + QXRC, path], rows, cols, env, work)
                try:
                    e.waitfor(b"Line 1")
                    secs, _, _ = e.paste(text)
                    e.send(b"\x0b\x13")   # ^K^S
                    e.waitfor(b"Press Return", 60)
                    e.send(b"\r")
                    e.settle()
                    with open(path, "rb") as f:
                        # The empty file's one line stays after the paste.
                        if f.read() != text + b"\n":
                            raise RuntimeError("the saved paste differs at %dx%d" % (cols, rows))
                    times.append(secs)
                finally:
                    e.kill()
            finally:
                shutil.rmtree(work, ignore_errors=True)
        times.sort()
        medians[(cols, rows)] = times[len(times) // 2]
        print("paste 1 MB into an empty file, %dx%d: median %.3f s of %s" %
              (cols, rows, medians[(cols, rows)], ", ".join("%.3f" % t for t in times)))
    small, tall = (medians[s] for s in TALLSIZES)
    print("tall-window ratio (%dx%d / %dx%d): %.2f" % (TALLSIZES[1] + TALLSIZES[0] + (tall / small,)))


def report(size, results):
    names = list(results)
    print("\n### %s\n" % size)
    print("| per key | " + " | ".join(names) + " |")
    print("|---|" + "---|" * len(names))
    for key, label in [("type", "typed character"), ("insert", "typed character, before text"),
                       ("down", "line down"), ("return", "Return"), ("scroll", "line down, scrolling"),
                       ("pgdn", "page down")]:
        cells = []
        for n in names:
            b, w = results[n].get(key, (None, None))
            cells.append("-" if b is None else "%.0f B, %.1f writes" % (b, w))
        print("| %s | %s |" % (label, " | ".join(cells)))
    for label in ("paste 10 KB", "paste 1 MB"):
        if not any(label in results[n] for n in names):
            continue
        cells = []
        for n in names:
            secs, b, w, note = results[n].get(label, (None, None, None, "-"))
            cells.append(note if secs is None else "%.2f s, %d B, %d writes%s" % (secs, b, w,
                                                                                  (" (" + note + ")") if note else ""))
        print("| %s | %s |" % (label, " | ".join(cells)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", help="comma-separated editors (qx, vim, vim+ruler, nano, joe)")
    ap.add_argument("--sizes", default="80x24,200x60")
    ap.add_argument("--qx", help="this qx instead of a fresh Release build")
    ap.add_argument("--keys", type=int, default=20, help="keys per measure")
    ap.add_argument("--no-mb", action="store_true", help="skip the 1 MB paste")
    ap.add_argument("--runs", type=int, default=5, help="runs of each paste timed by window height")
    ap.add_argument("--no-tall", action="store_true", help="skip the paste's speed by window height")
    args = ap.parse_args()

    qx = os.path.abspath(args.qx) if args.qx else os.path.join(bigfile.buildqx(), "qx")
    table = editors(qx)
    wanted = args.only.split(",") if args.only else list(table)
    for n in wanted:
        if n not in table:
            sys.exit("unknown editor " + n)
        if not shutil.which(table[n]["argv"][0]):
            print("%s is not installed (apt-get install %s)" % (n, table[n]["argv"][0]))
            wanted.remove(n)
    for size in filter(None, args.sizes.split(",")):   # --sizes "" leaves only the timed pastes
        cols, rows = map(int, size.split("x"))
        results = {}
        for n in wanted:
            work = tempfile.mkdtemp(prefix="qxkeys")
            env = dict(PATH=os.environ.get("PATH", "/usr/bin:/bin"), HOME=work, TERM="xterm", LC_ALL="C")
            try:
                run_one(n, table[n], rows, cols, work, env, args.keys, not args.no_mb, results)
            except RuntimeError as err:
                print("%s at %s: %s" % (n, size, err))
            finally:
                shutil.rmtree(work, ignore_errors=True)
        report(size, results)
    if "qx" in wanted and not args.no_tall:
        print()
        pastespeed(qx, args.runs)


if __name__ == "__main__":
    main()
