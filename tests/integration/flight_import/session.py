"""norva-invoke kept running for the flight import tests: calls go in one by one, replies, events
and channel messages are collected as they come, and the test waits for what it needs."""
import json
import os
import subprocess
import threading
import time


class Session:
    def __init__(self, invoke, data, volumes, configs, env=None):
        command = [invoke, "--data-dir", str(data), "--volumes", str(volumes), "--camera-configs", str(configs),
                   "--test-commands"]
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, env={**os.environ, **(env or {})})
        self.lines = []
        self.sent = 0
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.process.stdout:
            item = json.loads(raw)
            item["at"] = time.monotonic()
            with self.changed:
                self.lines.append(item)
                self.changed.notify_all()

    def _wait(self, found, limit):
        end = time.monotonic() + limit
        with self.changed:
            while True:
                value = found()
                if value is not None:
                    return value
                left = end - time.monotonic()
                if left <= 0 or (self.process.poll() is not None and not self.reader.is_alive()):
                    raise AssertionError("timed out; lines so far: %s" % self.lines[-5:])
                self.changed.wait(min(left, 0.2))

    def send(self, cmd, args):
        """Sends a call; its reply number."""
        self.process.stdin.write((json.dumps({"cmd": cmd, "args": args}, ensure_ascii=False) + "\n").encode())
        self.process.stdin.flush()
        self.sent += 1
        return self.sent

    def send_all(self, calls):
        """Sends (cmd, args) calls in one write, so that they reach the program together; their numbers."""
        text = "".join(json.dumps({"cmd": c, "args": a}, ensure_ascii=False) + "\n" for c, a in calls)
        self.process.stdin.write(text.encode())
        self.process.stdin.flush()
        first = self.sent + 1
        self.sent += len(calls)
        return list(range(first, self.sent + 1))

    def reply(self, number, limit=60):
        item = self._wait(lambda: next((i for i in self.lines if i.get("reply") == number), None), limit)
        return item["ok"], item["value"]

    def call(self, cmd, args, limit=60):
        return self.reply(self.send(cmd, args), limit)

    def events(self, name):
        with self.changed:
            return [i for i in self.lines if i.get("event") == name]

    def wait_event(self, name, count=1, limit=60):
        return self._wait(lambda: (lambda found: found if len(found) >= count else None)(self.events(name)), limit)

    def close(self, limit=60):
        """Ends the input and waits for the program; its exit code."""
        if self.process.stdin and not self.process.stdin.closed:
            self.process.stdin.close()
        try:
            return self.process.wait(limit)
        finally:
            self.reader.join(5)

    def quit(self, limit=60):
        """Ends the program as the tray's Quit does; its exit code."""
        self.process.stdin.write(b'{"quit":true}\n')
        self.process.stdin.flush()
        try:
            return self.process.wait(limit)
        finally:
            self.reader.join(5)

    def kill(self):
        self.process.kill()
        self.process.wait()
        self.reader.join(5)
