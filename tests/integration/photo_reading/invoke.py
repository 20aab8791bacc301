"""Runs norva-invoke as a child process and collects its output lines while they come."""
import json
import os
import queue
import subprocess
import threading
import time

INVOKE = os.environ.get("NORVA_INVOKE", "")


class Invoke:
    def __init__(self, flags, cwd=None, env=None):
        self.proc = subprocess.Popen([INVOKE, *flags], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, cwd=cwd, env={**os.environ, **(env or {})})
        self.lines = []
        self._queue = queue.Queue()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        with self.proc.stdout:
            for raw in self.proc.stdout:
                self._queue.put(json.loads(raw))
        self._queue.put(None)

    def send(self, cmd, args):
        self.proc.stdin.write((json.dumps({"cmd": cmd, "args": args}) + "\n").encode())
        self.proc.stdin.flush()

    def wait_until(self, condition, timeout=90):
        """Collects lines until condition(lines) holds; False when the time ran out or output ended."""
        end = time.monotonic() + timeout
        while not condition(self.lines):
            left = end - time.monotonic()
            if left <= 0:
                return False
            try:
                line = self._queue.get(timeout=left)
            except queue.Empty:
                return False
            if line is None:
                return condition(self.lines)
            self.lines.append(line)
        return True

    def finish(self, timeout=120):
        self.proc.stdin.close()
        self.proc.wait(timeout=timeout)
        self._reader.join(timeout=10)
        while not self._queue.empty():
            line = self._queue.get()
            if line is not None:
                self.lines.append(line)
        return self.proc.returncode

    def events(self, name):
        return [line["payload"] for line in self.lines if line.get("event") == name]

    def replies(self):
        return {line["reply"]: line for line in self.lines if "reply" in line}


def children(pid):
    """(pid, state letter, command name) of every child process of pid, read from /proc."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                text = stat.read()
        except OSError:
            continue  # ended meanwhile
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text[text.rindex(")") + 2:].split()
        if int(fields[1]) == pid:
            found.append((int(entry), fields[0], name))
    return found
