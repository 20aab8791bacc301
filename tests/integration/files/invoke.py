"""Runs norva-invoke for the file command tests: calls in, replies and events out."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

INVOKE = None  # set by the test program from its first argument


class Run:
    def __init__(self, lines):
        self.replies = {}
        self.events = []
        for line in lines:
            item = json.loads(line)
            if "reply" in item:
                self.replies[item["reply"]] = (item["ok"], item["value"])
            elif "event" in item:
                self.events.append((item["event"], item["payload"]))


class InvokeCase(unittest.TestCase):
    """A fresh data folder and scratch folder for every test."""

    def setUp(self):
        self.root = Path(tempfile.mkdtemp(prefix="norva_files_it_"))
        self.data = self.root / "data"
        self.scratch = self.root / "scratch"
        self.scratch.mkdir()

    def tearDown(self):
        for folder, _, _ in os.walk(self.root):
            os.chmod(folder, 0o755)
        shutil.rmtree(self.root, ignore_errors=True)

    def invoke(self, calls, env=None, user=None, flags=()):
        """Runs the calls (pairs of command and arguments); the replies in call order."""
        text = "".join(json.dumps({"cmd": c, "args": a}, ensure_ascii=False) + "\n" for c, a in calls)
        command = [INVOKE, "--data-dir", str(self.data), *flags]
        if user is not None:
            command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups"] + command
        done = subprocess.run(command, input=text.encode(), capture_output=True, timeout=300,
                              env={**os.environ, **(env or {})})
        self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
        run = Run(done.stdout.decode().splitlines())
        self.last_run = run
        return [run.replies[i + 1] for i in range(len(calls))]

    def call(self, command, args, **kwargs):
        return self.invoke([(command, args)], **kwargs)[0]

    def log(self):
        path = self.data / "logs" / "norva.log"
        return path.read_text(errors="replace") if path.exists() else ""

    def put(self, relative, data=b""):
        path = self.scratch / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        return path


def other_user_or_skip(case):
    """The uid to run as so that permissions bind: none when not root; skips when that cannot be done."""
    if os.geteuid() != 0:
        return None
    if shutil.which("setpriv") is None:
        case.skipTest("running as root without setpriv: permission cases cannot bind")
    return 65534
