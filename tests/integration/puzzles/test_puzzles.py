#!/usr/bin/python3
"""Mosaic jobs through norva-invoke, with the mapping runtime's stand-in recording what it gets.

Arguments: norva-invoke, the runtime stand-in, the flight fixture script.
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "photo_reading"))
import invoke  # noqa: E402
from invoke import Invoke, children  # noqa: E402


def process_ended(pid):
    """True when the process is gone or only waits to be reaped."""
    try:
        return Path(f"/proc/{pid}/stat").read_text().split(") ")[1][0] in "ZX"
    except OSError:
        return True


STANDIN = MAKE_FLIGHTS = None
FINISHED = '{"progress":{"total":1.00},"state":12}'
JUNK = 400  # sparse photos of the flight that is interrupted


def task_text(home, frame_cnt):
    return json.dumps({"home": home, "dataset": {"live": True, "form": "kelvo_frame", "frame_cnt": frame_cnt},
                       "locate": {"method": "legacy_sfm"}, "dom": {"tiling": {"storage": 1}}},
                      separators=(",", ":"), ensure_ascii=False)


def flight(fid, path):
    return {"id": fid, "label": fid, "size": 0, "path": str(path), "tabModuleType": 1, "cameraMode": 3,
            "createTime": 1700000000000, "dateTime": "2024-05-06 10:11:12", "photoNumber": 2, "copyState": 2}


def metaprobe_frame(photo):
    """What metaprobe prints for the photo's head, run by hand."""
    head = Path(photo).read_bytes()[:102400]
    arg = base64.b64encode(str(photo).encode()).decode()
    metaprobe = Path(invoke.INVOKE).parent / "metaprobe"
    return subprocess.run([str(metaprobe), arg], input=head, capture_output=True, check=True).stdout


def plain_tempdir(prefix):
    """A temporary folder whose path has no underscore between word characters: the preview folder
    rule puts "preview/" before the first such run, which must be the flight's own name."""
    parent = tempfile.gettempdir() if "_" not in tempfile.gettempdir() else "/tmp"
    while True:
        folder = tempfile.mkdtemp(prefix=prefix, dir=parent)
        if "_" not in folder:
            return Path(folder)
        os.rmdir(folder)


class Session(Invoke):
    """One norva-invoke run driven line by line, with the stand-in's knobs in its environment."""

    def __init__(self, case, knobs="", resources=None):
        os.environ["NORVA_MAPPER_KNOBS"] = knobs
        super().__init__(["--data-dir", str(case.data), "--resources", str(resources or case.resources)])
        self.sent = 0

    def send(self, cmd, args):
        super().send(cmd, args)
        self.sent += 1
        return self.sent

    def until(self, done, timeout=60):
        if not self.wait_until(lambda lines: done(), timeout):
            raise AssertionError("timed out, or norva-invoke ended")

    def answered(self, n):
        return n in self.replies()

    def reply(self, n):
        line = self.replies()[n]
        return line["ok"], line["value"]

    def call(self, cmd, args):
        n = self.send(cmd, args)
        self.until(lambda: self.answered(n))
        return self.reply(n)

    def messages(self, fid):
        return [payload["msg"] for payload in self.events("run_puzzles") if payload["id"] == fid]

    def job_order(self):
        order = []
        for payload in self.events("run_puzzles"):
            if not order or order[-1] != payload["id"]:
                order.append(payload["id"])
        return order


class PuzzleCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fixtures = Path(tempfile.mkdtemp(prefix="norva_puzzles_fx_"))
        subprocess.run(["/usr/bin/python3", MAKE_FLIGHTS, str(cls.fixtures), str(JUNK)], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.fixtures, ignore_errors=True)

    def setUp(self):
        self.root = plain_tempdir("norva-puzzles-")
        self.data = self.root / "data"
        self.resources = self.root / "resources"
        runtime = self.resources / "resources" / "kelvo_runtime"
        runtime.mkdir(parents=True)
        os.symlink(STANDIN, runtime / "norva_mapper")
        # every test gets its own copy of the flights, so preview folders and records start empty
        self.flights = self.root / "F"
        shutil.copytree(self.fixtures / "F", self.flights, symlinks=True)
        self.sessions = []

    def tearDown(self):
        for session in self.sessions:
            if session.proc.poll() is None:
                session.proc.kill()
                session.finish()
        shutil.rmtree(self.root, ignore_errors=True)

    def session(self, knobs="", resources=None):
        session = Session(self, knobs, resources)
        self.sessions.append(session)
        return session

    def log(self):
        path = self.data / "logs" / "norva.log"
        return path.read_text(errors="replace") if path.exists() else ""

    def preview(self, name):
        return self.flights / "preview" / name

    def runs(self, name):
        path = self.preview(name) / "mapper_runs.jsonl"
        return [json.loads(line) for line in path.read_text().splitlines()] if path.exists() else []

    def save(self, session, *ids_and_folders):
        self.assertEqual(session.call("save_flight", {"flights": [flight(i, p) for i, p in ids_and_folders]}),
                         (True, None))


class JobRunTest(PuzzleCase):
    def run_f1(self, knobs):
        """One run of the first flight's job from a fresh preview folder, to the end of the input."""
        shutil.rmtree(self.flights / "preview", ignore_errors=True)
        session = self.session(knobs)
        self.save(session, ("f1", self.flights / "20240501_F1"))
        n = session.send("generate_puzzles", {"id": "f1"})
        self.assertEqual(session.finish(), 0)
        self.assertEqual(session.reply(n), (True, None))
        return session

    def test_task_frames_and_messages(self):
        lens = self.flights / "20240501_F1" / "X"
        photos = [lens / name for name in os.listdir(lens) if name in ("X0001.JPG", "X0002.JPG")]
        expected_stdin = b"".join(metaprobe_frame(p) for p in photos) + b'{"frame":""}\n'
        self.assertTrue(expected_stdin.startswith(b'{"frame":"{'), expected_stdin[:40])
        home = str(self.preview("20240501_F1"))
        # the same messages whatever the line ends; long lines whole, lines that are not UTF-8 logged
        for knobs, extra in (("", []), ("crlf,no_final_lf,long_stderr,bad_utf8,flood_stdout", ["L" * 10000])):
            with self.subTest(knobs=knobs):
                session = self.run_f1(knobs)
                self.assertEqual(session.messages("f1"), ["started", *extra, '{"progress":{"total":0.17},"state":4}',
                                                          '{"progress":{"total":0.33},"state":4}',
                                                          "frames 2 ended", FINISHED])
                runs = self.runs("20240501_F1")
                self.assertEqual(len(runs), 1)
                argv = runs[0]["argv"]
                self.assertEqual(argv[1:2], ["--task"])
                self.assertEqual(len(argv), 3)
                self.assertEqual(base64.b64decode(argv[2]).decode(), task_text(home, 6))
                self.assertEqual((self.preview("20240501_F1") / "mapper_stdin").read_bytes(), expected_stdin)
        log = self.log()
        self.assertIn("读取exif失败,报错信息:failed to fill whole buffer", log)  # x_notes.txt
        self.assertIn("读取exif失败,报错信息:Is a directory (os error 21)", log)  # Xsub
        self.assertIn("拼图stderr输出转换字符串失败,报错信息:", log)
        self.assertIn("记录任务：f1，拼图消耗时间:", log)

    def test_a_lens_folder_without_photos(self):
        session = self.session()
        self.save(session, ("f6", self.flights / "20240506_F6"))
        self.assertEqual(session.call("generate_puzzles", {"id": "f6"}), (True, None))
        self.assertEqual(session.messages("f6"), ["started", "frames 0 ended", FINISHED])
        self.assertEqual(session.finish(), 0)
        argv = self.runs("20240506_F6")[0]["argv"]
        self.assertEqual(base64.b64decode(argv[2]).decode(), task_text(str(self.preview("20240506_F6")), 1))
        self.assertEqual((self.preview("20240506_F6") / "mapper_stdin").read_bytes(), b'{"frame":""}\n')

    def test_success_only_after_a_zero_exit(self):
        # a runtime closing its input or leaving a helper that holds its streams still ends the job;
        # only a zero exit without a reported failure and with the output on disk is told as
        # finished (once: the runtime's own finishing line never reaches the page), and nothing is
        # left running
        # the failure's text (the log's), its reason and what the reason names, for the page's words
        preview = str(self.preview('20240501_F1'))
        last = "frames 2 ended"
        no_output = {"error": f"拼图进程正常结束但没有生成结果:{preview}下既没有dom瓦片目录也没有dense/tileset.json,最后输出:{last}",
                     "reason": "no_output", "detail": preview, "last": last}
        exit_3 = {"error": f"拼图进程异常退出,退出码:3,最后输出:{last}", "reason": "exit_code", "detail": "3", "last": last}
        for knobs, want in (("", None), ("close_stdin", None), ("helper", None), ("claim_finished", None),
                            ("exit=3,delay=50", exit_3), ("claim_finished,exit=3", exit_3),
                            ("no_output", no_output), ("claim_finished,no_output", no_output),
                            ("die", {"error": f"拼图进程被信号9终止,最后输出:{last}", "reason": "signal", "detail": "9", "last": last}),
                            ("fail=no overlap between the photos",
                             {"error": "拼图进程报告失败:no overlap between the photos", "reason": "runtime_reported",
                              "detail": "no overlap between the photos"})):
            with self.subTest(knobs=knobs):
                messages = self.run_f1(knobs).messages("f1")
                self.assertLessEqual(messages.count(FINISHED), 1, messages)
                if want is None:
                    self.assertEqual(messages[-1], FINISHED)
                else:
                    self.assertNotIn(FINISHED, messages)
                    # the runtime's own report is kept for the end: one failure message, the last
                    failures = [m for m in messages if m.startswith('{"state":13')]
                    self.assertEqual(failures, [messages[-1]])
                    self.assertEqual(json.loads(messages[-1]), {"state": 13, **want})
                helper = self.preview("20240501_F1") / "mapper_helper"
                if helper.exists():
                    self.assertTrue(process_ended(helper.read_text()))

    def test_jobs_that_cannot_start(self):
        blocked = self.root / "G" / "20240505_F5"
        (blocked / "X").mkdir(parents=True)
        (self.root / "G" / "preview").write_text("a file where the preview folder goes")
        no_runtime = self.root / "empty_resources"
        no_runtime.mkdir()
        plain = self.root / "G" / "flight7"
        (plain / "X").mkdir(parents=True)
        for resources, fid, folder, text, reason in (
                (None, "nope", None, "拼图架次不存在:", "unknown_flight"),
                (None, "f7", plain, "架次目录名中没有下划线连接的名称,无法确定拼图目录:", "no_output_folder"),
                (None, "f3", self.flights / "20240503_F3", "拼图架次中没有下视镜头目录:", "no_down_lens"),
                (None, "f5", blocked, "创建拼图目录失败,报错信息:", "output_folder"),
                (no_runtime, "f1", self.flights / "20240501_F1", "启动拼图进程失败,报错信息:", "runtime_start")):
            with self.subTest(fid=fid):
                session = self.session(resources=resources)
                if folder:
                    self.save(session, (fid, folder))
                # the next job is not held back
                self.save(session, ("f2", self.flights / "20240502_F2"))
                first = session.send("generate_puzzles", {"id": fid})
                session.until(lambda: session.messages(fid))
                second = session.send("generate_puzzles", {"id": "f2"})
                self.assertEqual(session.finish(), 0)
                self.assertEqual((session.reply(first), session.reply(second)), ((True, None), (True, None)))
                messages = session.messages(fid)
                self.assertEqual(len(messages), 1, messages)
                failed = json.loads(messages[0])
                self.assertEqual(failed["state"], 13)
                self.assertTrue(failed["error"].startswith(text), failed)
                self.assertEqual(failed["reason"], reason)
                self.assertEqual(failed["error"], text + failed["detail"], failed)
                if resources is None:
                    self.assertEqual(session.messages("f2")[-1], FINISHED)
                else:
                    self.assertEqual(len(session.messages("f2")), 1)


class QueueTest(PuzzleCase):
    def test_first_come_first_served_one_at_a_time(self):
        session = self.session("hang=20240501")
        self.save(session, ("f1", self.flights / "20240501_F1"), ("f2", self.flights / "20240502_F2"),
                  ("f3", self.flights / "20240503_F3"))
        first = session.send("generate_puzzles", {"id": "f1"})
        session.until(lambda: "started" in session.messages("f1"))
        # while f1 runs: each call is answered at once; asking for f1 again changes nothing
        for fid in ("unknown", "f3", "f2", "f1", "f2"):
            self.assertEqual(session.call("generate_puzzles", {"id": fid}), (True, None))
        self.assertFalse(session.answered(first))
        interrupted = time.monotonic()
        self.assertEqual(session.call("interrupt_puzzle_process", {"id": "f1"}), (True, None))
        session.until(lambda: FINISHED in session.messages("f1"), timeout=10)
        self.assertLess(time.monotonic() - interrupted, 1.0)
        session.until(lambda: session.answered(first))
        self.assertEqual(session.reply(first), (True, None))
        # the order of the jobs: f1, then the others as they were asked for
        self.assertEqual(session.job_order(), ["f1", "unknown", "f3", "f2"])
        self.assertEqual(json.loads(session.messages("unknown")[0])["state"], 13)
        self.assertEqual(session.messages("f2")[-1], FINISHED)
        self.assertEqual([len(self.runs(n)) for n in ("20240501_F1", "20240502_F2")], [1, 1])
        # a finished job runs again when asked for again; an interrupted one too
        self.assertEqual(session.call("generate_puzzles", {"id": "f2"}), (True, None))
        self.assertEqual(len(self.runs("20240502_F2")), 2)
        self.assertEqual(session.call("interrupt_puzzle_process", {"id": "never"}), (True, None))
        self.assertEqual(children(session.proc.pid), [])
        self.assertEqual(session.finish(), 0)

    def test_interrupt_stops_the_probes_and_the_runtime(self):
        junk = self.flights / "20240504_F4"
        session = self.session("hang=20240504,helper")
        self.save(session, ("f4", junk))
        first = session.send("generate_puzzles", {"id": "f4"})
        session.until(lambda: "started" in session.messages("f4"))
        # the runtime reads nothing: the feeder fills the pipe and waits
        time.sleep(0.3)
        interrupted = time.monotonic()
        self.assertEqual(session.call("interrupt_puzzle_process", {"id": "f4"}), (True, None))
        session.until(lambda: FINISHED in session.messages("f4"), timeout=10)
        self.assertLess(time.monotonic() - interrupted, 1.0)
        # no probe, runtime or helper of f4 is left, and nothing unreaped
        left = children(session.proc.pid)
        self.assertTrue(all(name != "metaprobe" and state != "Z" for _, state, name in left), left)
        helper = (self.preview("20240504_F4") / "mapper_helper").read_text()
        self.assertTrue(process_ended(helper))
        session.until(lambda: session.answered(first))
        self.assertEqual(session.reply(first), (True, None))
        self.assertEqual(session.finish(), 0)
        self.assertEqual(len(self.runs("20240504_F4")), 1)


if __name__ == "__main__":
    invoke.INVOKE, STANDIN, MAKE_FLIGHTS = (os.path.abspath(arg) for arg in sys.argv[1:4])
    del sys.argv[1:4]
    unittest.main()
