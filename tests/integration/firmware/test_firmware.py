#!/usr/bin/python3
"""Firmware download and copy through norva-invoke against the loopback server.

Arguments: norva-invoke, the source folder.
"""
import hashlib
import os
import shutil
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parents[1]))
sys.path.insert(0, str(Path(__file__).parents[2] / "tools/loopback_server"))
from invoke_lines import Invoke  # noqa: E402
from loopback import LoopbackServer, make_throwaway_ca  # noqa: E402

sys.path.insert(0, str(Path(__file__).parents[2] / "fixtures/firmware"))
import make_packages  # noqa: E402

INVOKE = None
SOURCE = None
PACKAGES = None
IMAGE = None
SERVER = None
HTTPS = None

ABORTED = "固件下载失败,错误: USB设备断开，中止下载"


def config_row(storage):
    return {
        "label": "NORVA T587 PRO", "model": "NORVAT587PRO", "storageType": storage, "cameraType": 3,
        "sensorWidth": 23.5, "sensorHeight": 15.6, "pixelWidth": 6000, "pixelHeight": 4000,
        "pixelSize": 0.0039, "focalLength": 25.0, "sideFocalLength": 35.0, "lifeCycle": 500000,
        "focalLength35mm": 37.0, "inWayline": True, "rule": 1, "writePos": True, "inCalculator": True,
        "cx": None, "cy": None,
    }


def drive(path, camera):
    return {"camera": camera, "folders": [], "files": [], "drive": str(path), "name": path.name,
            "total": 0, "free": 0, "flight_folders": None, "flight_files": None}


def tree_hash(folder):
    digest = hashlib.sha256()
    for base, dirs, files in sorted(os.walk(folder)):
        dirs.sort()
        digest.update(base.encode())
        for name in sorted(files):
            digest.update(name.encode())
            digest.update((Path(base) / name).read_bytes())
    return digest.hexdigest()


class FirmwareCase(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp(prefix="norva_firmware_it_"))
        self.data = self.root / "data"
        self.camera = self.root / "camera"
        self.gps, self.lens1, self.lens3 = (self.camera / n for n in ("GPS", "LENS1", "LENS3"))
        for disk in (self.gps, self.lens1, self.lens3):
            (disk / "SYSTEM").mkdir(parents=True)
            (disk / "SYSTEM" / "NV_2.1.bin").write_bytes(b"old image")
        self.env = {"NORVA_SERVICE_BASE": f"http://127.0.0.1:{SERVER.port}"}

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def disks(self):
        return [drive(self.gps, 0), drive(self.lens1, 1), drive(self.lens3, 3)]

    def run_calls(self, calls, env=None):
        invoke = Invoke(INVOKE, self.data, {**self.env, **(env or {})})
        numbers = [invoke.call(c, a) for c, a in calls]
        replies = [invoke.wait_reply(n, timeout=120) for n in numbers]
        self.errors = invoke.finish()
        self.invoke = invoke
        return replies

    def firmware(self, url, storage=0, version="2.1", env=None, disks=None):
        attach = ("test_attach_camera", {"config": config_row(storage), "drives": disks or self.disks()})
        return self.run_calls([attach, ("get_camera_firmware", {"url": url, "version": version})], env)[1]

    def assert_working_files_gone(self, version="2.1"):
        self.assertFalse((self.data / "temp" / f"{version}.zip").exists())
        self.assertFalse((self.data / "temp" / version).exists())


class Copies(FirmwareCase):
    def test_kept_apart_the_image_goes_to_the_lens_disks_roots_only(self):
        self.assertEqual(self.firmware("/ok/ok.zip?version=2.1&model=X", storage=1), (True, None))
        for disk in (self.lens1, self.lens3):
            self.assertEqual((disk / "NV_2.1.bin").read_bytes(), IMAGE)
        self.assertFalse((self.gps / "NV_2.1.bin").exists())
        self.assertEqual((self.lens1 / "SYSTEM" / "NV_2.1.bin").read_bytes(), b"old image")
        self.assertEqual(sorted(p.name for p in self.lens1.iterdir()), ["NV_2.1.bin", "SYSTEM"])
        self.assert_working_files_gone()
        self.assertIn("下载固件zip文件路径:" + str(self.data / "temp" / "2.1.zip"), self.errors)

    def test_united_every_system_folder_gets_it_and_a_disk_without_one_is_named(self):
        shutil.rmtree(self.lens3 / "SYSTEM")
        ok, text = self.firmware("/ok/ok.zip", storage=0)
        self.assertFalse(ok)
        self.assertIn(str(self.lens3), text)
        self.assertNotIn(str(self.lens1), text)
        for disk in (self.gps, self.lens1):
            self.assertEqual((disk / "SYSTEM" / "NV_2.1.bin").read_bytes(), IMAGE)
        self.assertEqual(list(self.lens3.iterdir()), [])  # no folder made
        self.assert_working_files_gone()

    def test_without_a_camera_nothing_is_copied_and_the_command_fails(self):
        replies = self.run_calls([("test_detach_camera", {}), ("get_camera_firmware", {"url": "/ok/ok.zip", "version": "2.1"})])
        self.assertEqual(replies[1][0], False)
        self.assertIn("未连接相机", replies[1][1])
        self.assert_working_files_gone()

    def test_several_images_take_the_last_by_name(self):
        self.assertEqual(self.firmware("/ok/several.zip", storage=1), (True, None))
        self.assertEqual((self.lens1 / "c.bin").read_bytes(), b"c.bin")
        self.assertFalse((self.lens1 / "b.bin").exists())


class Progress(FirmwareCase):
    def reports(self, url):
        start = time.monotonic()
        self.assertEqual(self.firmware(url, storage=1), (True, None))
        return self.invoke.events("value-updated"), time.monotonic() - start

    def test_reports_add_up_and_come_at_most_twice_a_second(self):
        reports, seconds = self.reports("/drip/ok.zip")
        size = len((PACKAGES / "ok.zip").read_bytes())
        self.assertGreaterEqual(len(reports), 3)
        self.assertLessEqual(len(reports), int(seconds * 2) + 1)
        self.assertEqual(reports[-1][:3], [100.0, float(size), float(size)])
        for percent, done, total, speed in reports:
            self.assertEqual(total, size)
            self.assertAlmostEqual(percent, done / total * 100)
            self.assertGreaterEqual(speed, 0)
        self.assertEqual([r[1] for r in reports], sorted(r[1] for r in reports))

    def test_without_a_length_percent_and_total_stay_zero(self):
        reports, _ = self.reports("/nolength/ok.zip")
        for percent, _, total, _ in reports:
            self.assertEqual((percent, total), (0.0, 0.0))


class Refusals(FirmwareCase):
    def test_every_refusal_leaves_the_camera_unchanged(self):
        cases = [
            # url, version, environment, expected text, whether a request is made
            ("/status/404", "2.1", {}, "固件下载失败,错误: the server answered status 404", True),
            ("/redirect/ok.zip", "2.1", {}, "固件下载失败,错误: the server answered status 302", True),
            ("/truncated/ok.zip", "2.1", {}, "固件下载失败,错误: ", True),
            ("/stall/ok.zip", "2.1", {"NORVA_FIRMWARE_STALL_MS": "1500"}, "timed out", True),
            ("/ok/notzip.zip", "2.1", {}, "固件下载失败,错误: the package is not a valid zip archive", True),
            ("/ok/upper.zip", "2.1", {}, "asset not found: 固件bin文件不存在", True),
            ("/ok/escape.zip", "2.1", {}, "asset not found: 固件bin文件不存在", True),
            ("/ok/bomb.zip", "2.1", {"NORVA_ZIP_MAX_BYTES": str(1 << 20)}, "asset not found: 解压文件失败", True),
            ("/ok/ok.zip", "2.1", {"NORVA_SERVICE_BASE": f"https://127.0.0.1:{HTTPS.port}"},
             "固件下载失败,错误: SSL certificate problem", False),  # a certificate nobody vouches for
            ("/ok/ok.zip", "../2.1", {}, "invalid firmware version", False),
            ("/ok/ok.zip", "", {}, "invalid firmware version", False),
            ("ok/ok.zip", "2.1", {}, "invalid firmware url", False),
            ("/ok/ok.zip HTTP/1.1", "2.1", {}, "invalid firmware url", False),
            ("@evil.example/ok.zip", "2.1", {}, "invalid firmware url", False),
        ]
        for url, version, env, expected, requested in cases:
            with self.subTest(url=url, version=version):
                before = tree_hash(self.camera)
                requests = len(SERVER.requests())
                ok, text = self.firmware(url, version=version, env=env)
                self.assertFalse(ok)
                self.assertIn(expected, text)
                self.assertEqual(tree_hash(self.camera), before)
                self.assertEqual(len(SERVER.requests()) > requests, requested, SERVER.requests()[requests:])
        self.assertFalse((self.data / "evil.bin").exists())
        self.assertFalse((self.data / "temp" / "evil.bin").exists())

    def test_an_older_unpacking_of_the_same_version_is_cleared_first(self):
        stale = self.data / "temp" / "2.1"
        stale.mkdir(parents=True)
        (stale / "zz_stale.bin").write_bytes(b"stale")
        self.assertEqual(self.firmware("/ok/ok.zip", storage=1), (True, None))
        self.assertEqual((self.lens1 / "NV_2.1.bin").read_bytes(), IMAGE)
        self.assertFalse((self.lens1 / "zz_stale.bin").exists())


class Abort(FirmwareCase):
    def start(self, env=None):
        invoke = Invoke(INVOKE, self.data, {**self.env, **(env or {})})
        invoke.call("test_attach_camera", {"config": config_row(1), "drives": self.disks()})
        return invoke

    def wait_for_request(self, count):
        end = time.monotonic() + 30
        while len(SERVER.requests()) < count and time.monotonic() < end:
            time.sleep(0.02)
        time.sleep(0.3)

    def test_abort_download_ends_a_stalled_download_and_removes_the_zip(self):
        before = tree_hash(self.camera)
        invoke = self.start()
        requests = len(SERVER.requests())
        number = invoke.call("get_camera_firmware", {"url": "/stall/ok.zip", "version": "2.1"})
        self.wait_for_request(requests + 1)
        sent = time.monotonic()
        invoke.send({"emit": "abort_download", "payload": {"any": 1}})
        ok, text = invoke.wait_reply(number - 0)
        self.assertLess(time.monotonic() - sent, 5)
        invoke.finish()
        self.assertEqual((ok, text), (False, "asset not found: " + ABORTED))
        self.assertFalse((self.data / "temp" / "2.1.zip").exists())
        self.assertEqual(tree_hash(self.camera), before)
        self.assertIn("检测到中止标记，退出下载", (self.data / "logs" / "norva.log").read_text())

    def test_a_second_call_while_one_runs_is_refused(self):
        invoke = self.start()
        requests = len(SERVER.requests())
        first = invoke.call("get_camera_firmware", {"url": "/stall/ok.zip", "version": "2.1"})
        self.wait_for_request(requests + 1)
        second = invoke.call("get_camera_firmware", {"url": "/ok/ok.zip", "version": "2.1"})
        self.assertEqual(invoke.wait_reply(second), (False, "文件下载中"))
        invoke.send({"emit": "abort_download", "payload": None})
        self.assertEqual(invoke.wait_reply(first), (False, "asset not found: " + ABORTED))
        invoke.finish()
        self.assertEqual(len(SERVER.requests()), requests + 1)


class KillMidCopy(FirmwareCase):
    """The program killed while it copies: each lens disk holds the old image or the new one whole,
    beside at most a temporary name, whenever the kill lands."""

    @classmethod
    def setUpClass(cls):
        cls.big = make_packages.make_big(PACKAGES, 64 << 20)

    def test_a_kill_never_leaves_a_short_image(self):
        for watched in ("LENS1", "LENS3"):
            with self.subTest(killed_while_copying_to=watched):
                for disk in (self.lens1, self.lens3):
                    (disk / "NV_2.1.bin").write_bytes(b"old image")
                invoke = Invoke(INVOKE, self.data, self.env)
                invoke.call("test_attach_camera", {"config": config_row(1), "drives": self.disks()})
                invoke.call("get_camera_firmware", {"url": "/ok/big.zip", "version": "2.1"})
                invoke.process.stdin.flush()
                end = time.monotonic() + 120
                while invoke.process.poll() is None and time.monotonic() < end:
                    if any(name.endswith(".norva-tmp") for name in os.listdir(self.camera / watched)):
                        break
                    time.sleep(0.002)
                invoke.process.kill()
                invoke.process.wait()
                for stream in (invoke.process.stdin, invoke.process.stdout, invoke.process.stderr):
                    stream.close()
                for disk in (self.lens1, self.lens3):
                    image = (disk / "NV_2.1.bin").read_bytes()
                    self.assertIn(image, (b"old image", self.big), f"{disk}: {len(image)} bytes")
                    others = [p.name for p in disk.iterdir() if p.name not in ("NV_2.1.bin", "SYSTEM")]
                    self.assertTrue(all(name.endswith(".norva-tmp") for name in others), others)
                    for name in others:
                        (disk / name).unlink()


def main():
    global INVOKE, SOURCE, PACKAGES, IMAGE, SERVER, HTTPS
    INVOKE, SOURCE = sys.argv[1], Path(sys.argv[2])

    work = Path(tempfile.mkdtemp(prefix="norva_firmware_server_"))
    PACKAGES = work / "packages"
    IMAGE = make_packages.make_all(PACKAGES)
    SERVER = LoopbackServer(PACKAGES, work)
    _, cert, key = make_throwaway_ca(work / "ca")
    HTTPS = LoopbackServer(PACKAGES, work, cert, key)
    try:
        result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    finally:
        SERVER.stop()
        HTTPS.stop()
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
