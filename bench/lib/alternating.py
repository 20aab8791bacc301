#!/usr/bin/python3
"""Times sides doing the same work in alternating order (with two sides the first leads in even
pairs and the second in odd ones; with more the order rotates), so that no side always meets a warm
or a cold machine first, and prints the median and the minimum of each side and their ratios to
the first side, with the load average around the runs.

As a module: `pairs(first, second, runs, prepare)` (or `rounds(sides, runs, prepare)`) takes
callables that do one run each and return its seconds (or None to be timed from the outside), and
`report(...)` prints the summary. As a program, for shell benchmarks:

    alternating.py [--runs N] [--prepare CMD] [--check CMD] NAME_A CMD_A NAME_B CMD_B [NAME CMD]...

runs each command through bash; `--prepare` runs before every run, `--check` after every run with
$SIDE set to the side's name. Any command that fails stops the benchmark at once with its status.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time


def load_text():
    one, five, _ = os.getloadavg()
    return f"load average {one:.1f} (1 min), {five:.1f} (5 min) on {os.cpu_count()} CPUs"


def timed(action):
    start = time.monotonic()
    measured = action()
    return measured if measured is not None else time.monotonic() - start


def rounds(sides, runs, prepare=None):
    """The times of each side, every round running all sides, the leading side rotating."""
    times = tuple([] for _ in sides)
    for run in range(runs):
        for step in range(len(sides)):
            side = (run + step) % len(sides)
            if prepare:
                prepare(side)
            times[side].append(timed(sides[side]))
    return times


def pairs(first, second, runs, prepare=None):
    return rounds((first, second), runs, prepare)


def report(*named_times):
    """report(name_a, times_a, name_b, times_b, ...): median and min of each, ratios to the first."""
    names, times = named_times[0::2], named_times[1::2]
    for name, values in zip(names, times):
        print(f"{name}: median {statistics.median(values):.3f} s, min {min(values):.3f} s over {len(values)} runs")
    for name, values in zip(names[1:], times[1:]):
        print(f"ratio {names[0]} / {name}: median {statistics.median(times[0]) / statistics.median(values):.2f}, "
              f"min {min(times[0]) / min(values):.2f}")


def shell(command, side_name=None):
    env = dict(os.environ)
    if side_name is not None:
        env["SIDE"] = side_name
    done = subprocess.run(["bash", "-c", command], env=env)
    if done.returncode != 0:
        sys.exit(f"failed ({done.returncode}): {command}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=6)
    parser.add_argument("--prepare")
    parser.add_argument("--check")
    parser.add_argument("sides", nargs="+", help="NAME COMMAND pairs, two or more")
    args = parser.parse_args()
    if len(args.sides) < 4 or len(args.sides) % 2:
        parser.error("give two or more NAME COMMAND pairs")
    names, commands = args.sides[0::2], args.sides[1::2]

    def side(index):
        def run():
            start = time.monotonic()
            shell(commands[index])
            seconds = time.monotonic() - start
            if args.check:
                shell(args.check, names[index])
            return seconds
        return run

    print(load_text())
    times = rounds([side(i) for i in range(len(names))], args.runs,
                   (lambda s: shell(args.prepare, names[s])) if args.prepare else None)
    report(*[x for pair in zip(names, times) for x in pair])
    print(load_text())


if __name__ == "__main__":
    main()
