#!/usr/bin/env python3
"""Random-key soak of the sanitizer-built qx in a pseudo-terminal.

Each run makes a fresh temporary folder (home and working folder), writes a
small fixture file there, maybe a small "-set:" rc file, starts qx as an
unprivileged user on the file, and sends random keys of the default key table
and typed text, one at a time, waiting after each until qx reads keys again.
At the end it tries to save and quit. What it checks:

  - qx never ends by a signal or with a sanitizer report;
  - qx always comes back to reading keys within --hang seconds;
  - every file left in the working folder is plausible: no NUL or 0x01 byte,
    no CR mixed into LF line ends, no 0x02 before the long line's letters
    (the mark of a piece the loader cut off), and in runs of moves only, the
    fixture back byte for byte when it was saved.

A run that fails is written to OUT/fail-SEED.json (keys, fixture, rc, what
failed); --replay runs it again and --reduce shrinks its keys while it still
fails the same way. See README.md beside this file.
"""

import argparse
import ctypes
import ctypes.util
import fcntl
import json
import os
import platform
import pwd
import random
import re
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))

# Keys never sent: they end or stop the editor, run programs, print, or load
# other key sets (after which the keys sent would mean something else).
# Literal (^X) is left out so that no control byte is typed into the text,
# which keeps the saved file checkable.
NEVER = {
    "KC_QUIT", "KC_SUSPEND", "KC_SAVESUSPEND", "KC_SHELL", "KC_EXECINFORM",
    "KC_EXECQUIET", "KC_PIPEINJECT", "KC_PRINT", "KC_PRINTER",
    "KC_EMACSKEYS", "KC_WORDSTARKEYS", "KC_WORDPERFECTKEYS", "KC_NEKEYS",
    "KC_READKEYMAP", "KC_LITERAL", "KC_INJECT", "KC_EXPORTIMPORT",
    "KC_MOUSE", "KC_MOUSEREPLY_t", "KC_MOUSEREPLY_T", "KC_PASTESTART",
    "KC_PASTEEND", "KC_TEXTMANUAL",
}
# Keys that only move the cursor or the screen: runs made of these alone
# must leave the file as it was.
MOVES = {
    "KC_UP", "KC_DOWN", "KC_LEFT", "KC_RIGHT", "KC_HOME", "KC_END",
    "KC_FILETOP", "KC_FILEEND", "KC_SCREENTOP", "KC_SCREENBOTTOM",
    "KC_SCROLLFWD", "KC_SCROLLBACK", "KC_PAGEDOWN", "KC_PAGEUP",
    "KC_NEXTWORD", "KC_PREVWORD",
}
# Typed text never holds the long line's letters, nor "/", "~", "." or "$",
# so a file prompt never reaches outside the run's folder by a typed path.
TYPED = "abcdefghiklmnoprstuvwy ABCDEFGHIKLMNOPRSTUVWY0123456789,;:-_=+*()#"
LONGCHARS = b"QZJX"

QUIT = b"\x1bx"
QUIT2 = b"\x0b\x1a"   # ^K^Z: the run may have bound Alt-x to a macro
SAVE = b"\x0b\x13"


def load_keys():
    """(name, bytes) of every binding of console/keys/defaultkeys.cpp."""
    src = open(os.path.join(TOP, "console", "keys", "defaultkeys.cpp"), encoding="utf-8").read()
    keys = []
    for name, text in re.findall(r'\{\s*(KC_\w+|\d+),\s*"((?:[^"\\]|\\.)*)"\}', src):
        keys.append((name, decode_c(text)))
    if len(keys) < 100:
        sys.exit("monkey: could not read the default key table")
    return keys


def decode_c(text):
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out.append(ord(c))
            i += 1
            continue
        m = re.match(r"[0-7]{1,3}", text[i + 1:])
        if m:
            out.append(int(m.group(0), 8))
            i += 1 + len(m.group(0))
            continue
        out.append({"n": 10, "t": 9, "r": 13, "\\": 92, '"': 34, "'": 39}[text[i + 1]])
        i += 2
    return bytes(out)


def make_fixture(rng):
    lines = [b"first line of the fixture"]
    lines.append(b"\tindented by a tab")
    lines.append(b"two\ttabs\tin it")
    for i in range(rng.randint(3, 40)):
        words = [rng.choice([b"alpha", b"beta", b"gamma", b"delta", b"word", b"text", b"\t", b"caf\xe9", b"\xff\xfe", b"12", b"x=3"])
                 for _ in range(rng.randint(0, 12))]
        lines.append(b" ".join(words))
    long_len = rng.choice([90, 170, 300, 2100, 2500, 5000])
    long_line = bytes(LONGCHARS[(i // 7) % 4] for i in range(long_len))
    pos = rng.randint(3, len(lines))
    lines.insert(pos, long_line)
    # The line beginning with 0x02 stands apart from the long line.
    lines.insert(rng.choice([1, 2]), b"\x02MARK this line begins with 0x02")
    lines.append(b"8-bit bytes \x80\x81\x9f\xa0\xc3\xa9\xfe end")
    lines.append(b"last line")
    body = b"\n".join(lines)
    if rng.random() < 0.8:
        body += b"\n"
    return body


def make_rc(rng):
    if rng.random() < 0.4:
        return None
    settings = []
    settings.append("lin=%d" % rng.choice([80, 81, 100, 128, 256]))
    settings.append("blo=%d" % rng.choice([1, 1, 2, 4]))
    settings.append("xms=%d" % rng.choice([3, 4, 6, 8, 12, 24]))
    if rng.random() < 0.5:
        settings.append("kil=%d" % rng.choice([1, 2, 5]))
    if rng.random() < 0.3:
        settings.append("mos=%d" % rng.choice([3, 5, 10]))
    if rng.random() < 0.3:
        settings.append("wor=1")
        settings.append("rig=%d" % rng.choice([10, 30, 60]))
    if rng.random() < 0.3:
        settings.append("det=0")
    if rng.random() < 0.2:
        settings.append("ins=0")
    return "\n".join(settings) + "\n"


def make_keys(rng, table, count, movesonly):
    usable = [(n, b) for n, b in table if n not in NEVER]
    moves = [(n, b) for n, b in usable if n in MOVES]
    out = []
    for _ in range(count):
        if movesonly:
            out.append(rng.choice(moves)[1].decode("latin-1"))
            continue
        r = rng.random()
        if r < 0.45:
            out.append(rng.choice(usable)[1].decode("latin-1"))
        elif r < 0.55:
            out.append(rng.choice(moves)[1].decode("latin-1"))
        elif r < 0.72:
            out.append("".join(rng.choice(TYPED) for _ in range(rng.randint(1, 12))))
        elif r < 0.80:
            out.append("\r")
        elif r < 0.85:
            out.append("\x1b\x1b")
        elif r < 0.89:
            out.append("n")
        elif r < 0.93:
            out.append("y")
        elif r < 0.97:
            out.append(" ")
        elif r < 0.985:
            # A paste: its text never holds the long line's letters either.
            body = "".join(rng.choice(TYPED + "\r\n\t") for _ in range(rng.randint(1, 60)))
            out.append("\x1b[200~" + body + "\x1b[201~")
        else:
            # A mouse click on the screen (xterm report).
            out.append("\x1b[M" + chr(32 + rng.choice([0, 1, 2, 3, 64, 65])) +
                       chr(33 + rng.randint(0, 79)) + chr(33 + rng.randint(0, 23)))
    return out


# ---- the screen, through libvterm when it is there ----

class VTermRect(ctypes.Structure):
    _fields_ = [("start_row", ctypes.c_int), ("end_row", ctypes.c_int),
                ("start_col", ctypes.c_int), ("end_col", ctypes.c_int)]


_vterm = None


def vterm():
    global _vterm
    if _vterm is None:
        try:
            lib = ctypes.CDLL(ctypes.util.find_library("vterm") or "libvterm.so.0")
        except OSError:
            _vterm = False
            return None
        lib.vterm_new.restype = ctypes.c_void_p
        lib.vterm_new.argtypes = [ctypes.c_int, ctypes.c_int]
        lib.vterm_obtain_screen.restype = ctypes.c_void_p
        lib.vterm_obtain_screen.argtypes = [ctypes.c_void_p]
        lib.vterm_screen_reset.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.vterm_input_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
        lib.vterm_screen_get_text.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t, VTermRect]
        lib.vterm_free.argtypes = [ctypes.c_void_p]
        _vterm = lib
    return _vterm or None


class Screen:
    """A terminal's screen fed with qx's output (empty without libvterm)."""

    def __init__(self, rows, cols):
        self.rows, self.cols = rows, cols
        self.lib = vterm()
        if self.lib:
            self.vt = self.lib.vterm_new(rows, cols)
            self.scr = self.lib.vterm_obtain_screen(self.vt)
            self.lib.vterm_screen_reset(self.scr, 1)

    def feed(self, data):
        if self.lib:
            self.lib.vterm_input_write(self.vt, bytes(data), len(data))

    def row(self, r):
        if not self.lib:
            return ""
        buf = ctypes.create_string_buffer(self.cols * 8)
        n = self.lib.vterm_screen_get_text(self.scr, buf, len(buf), VTermRect(r, r + 1, 0, self.cols))
        return buf.raw[:n].decode("utf-8", "replace").rstrip()

    def text(self):
        return "\n".join(self.row(r) for r in range(self.rows))

    def dump(self):
        return "\n".join("%2d|%s" % (r, self.row(r)) for r in range(self.rows))

    def close(self):
        if self.lib:
            self.lib.vterm_free(self.vt)
            self.lib = None


# ---- running qx ----

def syscall_numbers():
    m = platform.machine()
    if m == "x86_64":
        return {"7", "271"}, "0"
    if m in ("aarch64", "arm64"):
        return {"73"}, "63"
    return None, None


POLLS, READ = syscall_numbers()


def reading_keys(pid):
    """True when qx waits for input (in its poll or a read of fd 0)."""
    try:
        with open("/proc/%d/syscall" % pid) as f:
            parts = f.read().split()
    except OSError:
        return None
    if not parts or parts[0] == "running":
        return False
    if POLLS is None:
        return None
    if parts[0] in POLLS:
        return True
    return parts[0] == READ and len(parts) > 1 and parts[1] == "0x0"


def children(pid):
    """Every process below pid."""
    found = []
    try:
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
                ppid = int(stat[stat.rindex(")") + 2:].split()[1])
            except (OSError, ValueError):
                continue
            if ppid == pid:
                found.append(int(entry))
    except OSError:
        pass
    deeper = []
    for c in found:
        deeper += children(c)
    return found + deeper


class Run:
    def __init__(self, qx, root, fname, rc, user, rows=24, cols=80):
        self.root = root
        self.screen = Screen(rows, cols)
        self.status = None
        work = os.path.join(root, "work")
        home = os.path.join(root, "home")
        san = os.path.join(root, "san")
        env = {
            "HOME": home, "PWD": work, "PATH": "/usr/local/bin:/usr/bin:/bin",
            "TERM": "vt100", "SHELL": "/bin/sh", "LC_ALL": "C",
            "ASAN_OPTIONS": "log_path=%s/asan:detect_leaks=1" % san,
            "UBSAN_OPTIONS": "log_path=%s/ubsan:print_stacktrace=1" % san,
        }
        args = ["qx", "-x"]
        if rc is not None:
            args.append("-set:" + os.path.join(root, "rc"))
        args.append(fname)
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        uid, gid = user
        pid = os.fork()
        if pid == 0:
            try:
                os.close(self.master)
                os.setsid()
                fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(self.slave, fd)
                if uid is not None:
                    os.setgroups([])
                    os.setgid(gid)
                    os.setuid(uid)
                os.chdir(work)
                os.execve(qx, args, env)
            finally:
                os._exit(127)
        self.pid = pid
        os.set_blocking(self.master, False)
        self.sent = 0

    def pump(self, timeout):
        r, _, _ = select.select([self.master], [], [], timeout)
        if r:
            try:
                data = os.read(self.master, 65536)
                self.screen.feed(data)
                return True
            except OSError:
                return False
        return False

    def reap(self):
        if self.status is not None:
            return
        pid, st = os.waitpid(self.pid, os.WNOHANG)
        if pid == self.pid:
            self.status = os.waitstatus_to_exitcode(st)

    def pending(self):
        buf = fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0")
        return struct.unpack("i", buf)[0]

    def send(self, data):
        view = memoryview(data)
        while view:
            self.reap()
            if self.status is not None:
                return
            try:
                n = os.write(self.master, view)
                view = view[n:]
            except BlockingIOError:
                self.pump(0.01)

    def wait_idle(self, limit):
        """'idle', 'ended', 'child' (a program runs) or 'hang'."""
        end = time.monotonic() + limit
        still = 0
        while True:
            got = self.pump(0)
            self.reap()
            if self.status is not None:
                while self.pump(0.05):
                    pass
                return "ended"
            if children(self.pid):
                return "child"
            reading = reading_keys(self.pid)
            if reading is None:
                reading = not got
            still = still + 1 if reading and self.pending() == 0 and not got else 0
            if still >= 3:
                return "idle"
            if time.monotonic() > end:
                return "hang"
            self.pump(0.01)

    def kill(self):
        self.reap()
        if self.status is None:
            for c in children(self.pid):
                try:
                    os.kill(c, signal.SIGKILL)
                except OSError:
                    pass
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
            self.status = -9
        os.close(self.master)
        os.close(self.slave)
        self.screen.close()


def sanitizer_reports(root):
    san = os.path.join(root, "san")
    text = ""
    for name in sorted(os.listdir(san)):
        with open(os.path.join(san, name), "rb") as f:
            text += f.read().decode("latin-1")
    return text


def check_file(path, fixture, movesonly, isfixture):
    data = open(path, "rb").read()
    problems = []
    if b"\0" in data:
        problems.append("NUL byte")
    # 0x01 closes a NotePad record: a NotePad saved under a name holds it,
    # also inside lines when its record marks were edited. Into the fixture
    # it never comes.
    if isfixture and b"\x01" in data:
        problems.append("0x01 byte")
    if b"\r" in data:
        crlf = data.count(b"\r\n")
        if not (crlf == data.count(b"\n") == data.count(b"\r") or b"\n" not in data):
            problems.append("CR bytes mixed with LF line ends")
    for m in re.finditer(rb"\x02", data):
        nxt = data[m.end():m.end() + 1]
        if nxt and nxt in LONGCHARS:
            problems.append("0x02 before a long-line letter at %d" % m.start())
            break
    # A last line without a line end gets one when the file is saved.
    if movesonly and data != fixture and data != fixture + b"\n":
        problems.append("moves only, yet the file changed")
    return problems


def finish(q, args):
    """Saves and quits, reading the screen to answer what qx shows. A key
    that changes nothing is followed by the next way out of the list."""
    saved = False
    state = "idle"
    quits = 0
    ways_out = [b"\x1b\x1b", b"\r", b" ", b"\x03", b"n"]
    stuck = 0
    before = None
    for _ in range(30):
        kill_children(q)
        text = q.screen.text()
        top = q.screen.row(0)
        stuck = stuck + 1 if text == before else 0
        before = text
        if top.startswith("Show Keypress"):
            key = b"\x03"                   # its own way out
        elif "File  Keys  Tools" in text:
            key = b" "                      # the menu bar: close it
        elif "Press Return" in text or "Press a key" in text or "any key" in text:
            key = b"\r"
        elif "[y/n]" in top or "(y/n)" in top:
            key = b"y" if saved and "Quit" in top else b"n"
        elif (top.startswith("File ") or top.startswith("Char=")) and "=======" not in text and not stuck:
            key = SAVE
            if saved:
                key = QUIT if quits % 2 == 0 else QUIT2
                quits += 1
            saved = True
        else:
            key = ways_out[stuck % len(ways_out)]   # a prompt, a box or a list: leave it
        if os.environ.get("QXMONKEY_DEBUG"):
            print("finish: %r -> %r" % (top, key), file=sys.stderr)
        q.send(key)
        state = q.wait_idle(args.hang)
        if state in ("ended", "hang"):
            break
    return state


def kill_children(q):
    """Programs qx started (from the menu or a prompt) are ended: they would
    take the keys. An interactive shell is told "exit", since one killed
    leaves the terminal to its own process group and in its own settings."""
    for _ in range(3):
        kids = children(q.pid)
        if not kids:
            return
        shells = []
        for c in kids:
            try:
                argv = open("/proc/%d/cmdline" % c, "rb").read().split(b"\0")
            except OSError:
                continue
            if argv and argv[0].endswith(b"sh") and b"-c" not in argv:
                shells.append(c)
        if shells:
            q.send(b"\x15exit\r")
            end = time.monotonic() + 5
            while time.monotonic() < end and any(os.path.exists("/proc/%d" % c) for c in shells):
                q.pump(0.05)
                q.reap()
            continue
        for c in reversed(kids):
            try:
                os.kill(c, signal.SIGKILL)
            except OSError:
                pass
        q.pump(0.05)


def fixture_user(args):
    if args.as_root or os.getuid() != 0:
        return (None, None)
    p = pwd.getpwnam(args.user)
    return (p.pw_uid, p.pw_gid)


def play(args, case, log=None):
    """Runs one case; returns a list of findings (empty when all is well)."""
    user = fixture_user(args)
    root = tempfile.mkdtemp(prefix="qx-monkey-")
    try:
        for d in ("work", "home", "san"):
            os.mkdir(os.path.join(root, d))
        fixture = case["fixture"].encode("latin-1")
        fname = "f.txt"
        with open(os.path.join(root, "work", fname), "wb") as f:
            f.write(fixture)
        if case.get("rc") is not None:
            with open(os.path.join(root, "rc"), "w") as f:
                f.write(case["rc"])
        if user[0] is not None:
            for dirpath, dirs, files in os.walk(root):
                os.chown(dirpath, *user)
                for n in files:
                    os.chown(os.path.join(dirpath, n), *user)
        q = Run(args.qx, root, fname, case.get("rc"), user)
        findings = []
        try:
            state = q.wait_idle(args.hang * 3)
            keys = case["keys"]
            done = 0
            for i, k in enumerate(keys):
                if state in ("ended",):
                    break
                if state == "hang":
                    findings.append("hang before key %d" % i)
                    break
                if state == "child":
                    kill_children(q)
                    state = q.wait_idle(args.hang)
                    continue
                q.send(k.encode("latin-1"))
                done = i + 1
                state = q.wait_idle(args.hang)
            if state == "hang" and not findings:
                findings.append("hang after key %d" % done)
            if state != "ended" and not findings:
                # Save, then quit, answering "n" to what else it asks.
                state = finish(q, args)
                if state == "hang":
                    findings.append("hang while quitting")
            q.reap()
            st = q.status
            if st is not None and st not in (0, -9):
                findings.append("exit status %d" % st)
        finally:
            shown = q.screen.dump()
            q.kill()
        case["ended"] = "quit" if q.status == 0 else "killed at: " + shown.split("\n")[0][3:].strip()
        reports = sanitizer_reports(root)
        if reports:
            findings.append("sanitizer report:\n" + reports[:6000])
        work = os.path.join(root, "work")
        left = {}
        for name in sorted(os.listdir(work)):
            path = os.path.join(work, name)
            if not os.path.isfile(path) or name.startswith(".qxrc") or name.endswith(".key"):
                continue
            left[name] = open(path, "rb").read()[:100000].decode("latin-1")
            for p in check_file(path, fixture, case.get("movesonly", False) and name == fname, name == fname):
                findings.append("%s: %s" % (name, p))
        if findings:
            case["screen"] = shown
            case["files"] = left
        return findings
    finally:
        shutil.rmtree(root, ignore_errors=True)


def make_case(seed, args, table):
    rng = random.Random(seed)
    movesonly = rng.random() < 0.15
    return {
        "seed": seed,
        "fixture": make_fixture(rng).decode("latin-1"),
        "rc": make_rc(rng),
        "movesonly": movesonly,
        "keys": make_keys(rng, table, rng.randint(args.keys // 2, args.keys), movesonly),
    }


def kind(findings):
    return findings[0].split(":")[0].split(" before")[0].split(" after")[0] if findings else None


def reduce(args, case, findings):
    """Shrinks the keys (ddmin) while the first finding stays of the same kind."""
    want = kind(findings)
    keys = case["keys"]
    n = 2
    while len(keys) >= 2:
        chunk = max(1, len(keys) // n)
        shrunk = False
        for start in range(0, len(keys), chunk):
            trial = keys[:start] + keys[start + chunk:]
            c = dict(case, keys=trial)
            f = play(args, c)
            if f and kind(f) == want:
                keys = trial
                n = max(n - 1, 2)
                shrunk = True
                print("  reduced to %d keys" % len(keys), flush=True)
                break
        if not shrunk:
            if chunk == 1:
                break
            n = min(n * 2, len(keys))
    return dict(case, keys=keys)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--qx", default=os.path.join(TOP, "build-test", "qx"))
    ap.add_argument("--seed", type=int, default=None, help="first seed (default: from the clock)")
    ap.add_argument("--runs", type=int, default=0, help="runs to make (0: until --minutes pass)")
    ap.add_argument("--minutes", type=float, default=10)
    ap.add_argument("--keys", type=int, default=300, help="most keys in a run")
    ap.add_argument("--hang", type=float, default=10, help="seconds qx may take to answer a key")
    ap.add_argument("--out", default=os.path.join(TOP, "build-test", "monkey"))
    ap.add_argument("--user", default="nobody", help="user qx runs as when started by root")
    ap.add_argument("--as-root", action="store_true", help="run qx as root (it may then write anywhere)")
    ap.add_argument("--replay", metavar="CASE.json")
    ap.add_argument("--reduce", action="store_true", help="with --replay: shrink the keys, write CASE.min.json")
    args = ap.parse_args()
    if not os.access(args.qx, os.X_OK):
        sys.exit("monkey: no qx at %s (build it with ./scripts/test.sh)" % args.qx)
    os.makedirs(args.out, exist_ok=True)

    if args.replay:
        case = json.load(open(args.replay))
        findings = play(args, case)
        print("\n".join(findings) if findings else "no finding")
        if findings and args.reduce:
            small = reduce(args, case, findings)
            small["findings"] = play(args, small)
            dest = args.replay.replace(".json", "") + ".min.json"
            json.dump(small, open(dest, "w"), indent=1)
            print("%d keys, written to %s" % (len(small["keys"]), dest))
        sys.exit(1 if findings else 0)

    table = load_keys()
    seed = args.seed if args.seed is not None else int(time.time() * 1000) % 10**9
    end = time.monotonic() + args.minutes * 60
    runs = fails = 0
    while (args.runs and runs < args.runs) or (not args.runs and time.monotonic() < end):
        case = make_case(seed, args, table)
        findings = play(args, case)
        runs += 1
        print("seed %d: %d keys%s, %s, %s" % (seed, len(case["keys"]), " (moves)" if case["movesonly"] else "", case["ended"],
                                          "ok" if not findings else "FAIL " + findings[0].splitlines()[0]), flush=True)
        if findings:
            fails += 1
            case["findings"] = findings
            json.dump(case, open(os.path.join(args.out, "fail-%d.json" % seed), "w"), indent=1)
        seed += 1
    print("%d runs, %d failed" % (runs, fails))
    sys.exit(1 if fails else 0)


if __name__ == "__main__":
    main()
