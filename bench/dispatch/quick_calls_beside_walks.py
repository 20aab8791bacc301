#!/usr/bin/python3
"""How long quick commands wait while folder walks run.

Each round hands norva-invoke 16 folder walks (8 get_folder_size, 8 count_files_in_directory over a
tree of many files), waits a moment so that they are under way, then sends test_sleep {"ms":1} and
cancel_copy and measures, for each, the time from writing its line to reading its reply. It also
reports how long the walks took and whether they were still running when the quick replies came
(otherwise the round measured nothing). Goal: every quick reply within 100 ms.

usage: bench/dispatch/quick_calls_beside_walks.py [BUILD_DIR] [--folders N] [--files N] [--rounds N]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

WALKS = 16


def make_tree(root, folders, files):
    for f in range(folders):
        folder = os.path.join(root, f"d{f:04d}")
        os.makedirs(folder)
        for i in range(files):
            with open(os.path.join(folder, f"IMG_{i:05d}.JPG"), "wb") as out:
                out.write(b"x")


class Invoke:
    """norva-invoke with a reader that stamps each reply with the time it was read."""

    def __init__(self, program, data_dir, flags=(), env=None):
        self.process = subprocess.Popen(
            [program, "--data-dir", data_dir, "--resources", data_dir, "--test-commands", *flags],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1,
            env={**os.environ, **(env or {})})
        self.lines_sent = 0
        self.replies = {}
        self.channel_total = 0  # the sum of the progress channels' messages so far
        self.arrived = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            stamp = time.monotonic()
            message = json.loads(line)
            if "channel" in message:
                with self.arrived:
                    self.channel_total += message["message"]
                    self.arrived.notify_all()
            if "reply" not in message:
                continue
            with self.arrived:
                self.replies[message["reply"]] = (stamp, message)
                self.arrived.notify_all()

    def send(self, cmd, args):
        self.process.stdin.write(json.dumps({"cmd": cmd, "args": args}) + "\n")
        self.process.stdin.flush()
        self.lines_sent += 1
        return self.lines_sent, time.monotonic()

    def wait(self, line, limit=600):
        with self.arrived:
            if not self.arrived.wait_for(lambda: line in self.replies, timeout=limit):
                sys.exit(f"no reply to line {line} within {limit} s")
            return self.replies[line]

    def wait_channel(self, total, limit=600):
        with self.arrived:
            if not self.arrived.wait_for(lambda: self.channel_total >= total, timeout=limit):
                sys.exit(f"the progress channels did not reach {total} within {limit} s")

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build/default")
    parser.add_argument("--folders", type=int, default=200)
    parser.add_argument("--files", type=int, default=250)
    parser.add_argument("--rounds", type=int, default=5)
    options = parser.parse_args()
    program = os.path.join(options.build, "bin", "norva-invoke")

    with tempfile.TemporaryDirectory(prefix="norva_bench_walks.") as work:
        tree = os.path.join(work, "tree")
        make_tree(tree, options.folders, options.files)
        data = os.path.join(work, "data")
        os.makedirs(data)
        invoke = Invoke(program, data)
        sleep_waits, cancel_waits, walk_times, overlapped = [], [], [], 0
        for _ in range(options.rounds):
            walks = []
            for i in range(WALKS):
                if i % 2:
                    walks.append(invoke.send("count_files_in_directory", {"dir": tree, "fileType": ".JPG"}))
                else:
                    walks.append(invoke.send("get_folder_size", {"path": tree}))
            time.sleep(0.05)
            sleep_line, sleep_sent = invoke.send("test_sleep", {"ms": 1})
            cancel_line, cancel_sent = invoke.send("cancel_copy", {})
            sleep_at, _ = invoke.wait(sleep_line)
            cancel_at, _ = invoke.wait(cancel_line)
            ends = [invoke.wait(line)[0] for line, _ in walks]
            sleep_waits.append(sleep_at - sleep_sent)
            cancel_waits.append(cancel_at - cancel_sent)
            walk_times.append(max(ends) - walks[0][1])
            overlapped += max(sleep_at, cancel_at) < max(ends)
        invoke.close()

    expected = options.folders * options.files
    print(f"tree: {options.folders} folders x {options.files} files ({expected} files); {WALKS} walks a round, "
          f"{options.rounds} rounds; {os.cpu_count()} processors, load {os.getloadavg()[0]:.1f}")
    print(f"walks took: median {statistics.median(walk_times) * 1e3:.0f} ms, max {max(walk_times) * 1e3:.0f} ms; "
          f"quick replies came while walks ran in {overlapped} of {options.rounds} rounds")
    for name, waits in (("test_sleep {\"ms\":1}", sleep_waits), ("cancel_copy", cancel_waits)):
        print(f"{name}: reply after median {statistics.median(waits) * 1e3:.1f} ms, max {max(waits) * 1e3:.1f} ms "
              f"(goal 100 ms)")


if __name__ == "__main__":
    main()
