"""norva-invoke as a running process for python tests: lines in, replies, events and channel messages
out as they come."""
import json
import os
import subprocess
import time


class Invoke:
    def __init__(self, program, data, env, extra_args=("--test-commands",)):
        self.process = subprocess.Popen(
            [str(program), "--data-dir", str(data), *extra_args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, env={**os.environ, **env})
        self.sent = 0
        self.lines = []

    def send(self, item):
        self.process.stdin.write((json.dumps(item, ensure_ascii=False) + "\n").encode())
        self.process.stdin.flush()
        self.sent += 1
        return self.sent

    def call(self, command, args):
        return self.send({"cmd": command, "args": args})

    def wait_reply(self, number, timeout=60):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for item in self.lines:
                if item.get("reply") == number:
                    return item["ok"], item["value"]
            line = self.process.stdout.readline()
            if not line:
                break
            self.lines.append(json.loads(line))
        raise AssertionError(f"no reply to line {number}: {self.lines}")

    def finish(self):
        self.process.stdin.close()
        for line in self.process.stdout:
            self.lines.append(json.loads(line))
        errors = self.process.stderr.read().decode()
        self.process.wait(timeout=60)
        self.process.stdout.close()
        self.process.stderr.close()
        return errors

    def events(self, name):
        return [item["payload"] for item in self.lines if item.get("event") == name]

    def channel(self, number):
        return [item["message"] for item in self.lines if item.get("channel") == number]
