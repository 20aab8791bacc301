#!/usr/bin/python3
"""metaprobe as norva starts it: Base64 path argument, the zero-filled first 102400 bytes of the
photo on standard input, the frame line (after any diagnostic lines) on standard output.

Usage: metaprobe_process_test.py METAPROBE FIXTURE_DIR [unittest names...]
"""
import base64
import json
import os
import subprocess
import sys
import time
import unittest

HEAD = 102400
# The position sigmas of a frame whose photo gives none.
DEFAULT_RTK_STD = {"longitude": 5, "latitude": 5, "altitude": 10}
METAPROBE = ""
FIXTURES = ""


def head_of(path):
    with open(path, "rb") as f:
        data = f.read(HEAD)
    return data + b"\0" * (HEAD - len(data))


def run_probe(argument, stdin, env_extra=None):
    env = dict(os.environ)
    env.update(env_extra or {})
    args = [METAPROBE] + ([argument] if argument is not None else [])
    done = subprocess.run(args, input=stdin, capture_output=True, env=env, timeout=20)
    return done.returncode, done.stdout


def frame_from_line(line):
    outer = json.loads(line)
    assert list(outer) == ["frame"], outer
    return json.loads(outer["frame"])


def probe_photo(name, env_extra=None):
    """Returns (diagnostic lines, frame) for a fixture photo."""
    path = os.path.join(FIXTURES, name)
    code, out = run_probe(base64.b64encode(path.encode()).decode(), head_of(path), env_extra)
    assert code == 0, (name, code)
    lines = out.decode("utf-8").split("\n")
    assert lines[-1] == "", "the output ends with a line end"
    frame = frame_from_line(lines[-2])
    assert frame["uri"] == path
    return lines[:-2], frame


def exiftool_tags(name):
    done = subprocess.run(["exiftool", "-n", "-j", "-G1", os.path.join(FIXTURES, name)],
                          capture_output=True, check=False)
    return json.loads(done.stdout)[0]


def local_seconds(date_time):
    date, clock = date_time.replace("-", ":").split(" ")
    fields = [int(v) for v in date.split(":") + clock.split(":")]
    return time.mktime(tuple(fields) + (0, 0, -1))


def folded(roll):
    return roll + 180 if abs(180 - abs(roll)) < 10 else roll


def calibration_from(t, group):
    """The expected calibration from the DewarpData tag of `group` and the EXIF image size."""
    width, height = t["ExifIFD:ExifImageWidth"], t["ExifIFD:ExifImageHeight"]
    values = [float(v) for v in t[f"{group}:DewarpData"].split(";", 1)[1].split(",")]
    distortion = values[4:9] if len(values) >= 9 else [0.0] * 5
    return {"width": width, "height": height, "fx": values[0], "fy": values[1],
            "cx": values[2] + width // 2, "cy": values[3] + height // 2,
            "k1": distortion[0], "k2": distortion[1], "p1": distortion[2],
            "p2": distortion[3], "k3": distortion[4]}


def num(value):
    return float(value)


class ExiftoolAgreement(unittest.TestCase):
    """Each fixture's frame against `exiftool -n -j` of the same file."""

    def check(self, name, expected, absent=(), diagnostics=()):
        lines, frame = probe_photo(name)
        self.assertEqual(lines, list(diagnostics), name)
        for path, value in expected.items():
            node = frame
            for key in path.split("."):
                self.assertIn(key, node, f"{name}: {path}")
                node = node[key]
            if isinstance(value, dict):
                self.assertEqual(set(node), set(value), f"{name}: {path}")
                for key in value:
                    self.assertAlmostEqual(node[key], value[key], places=9, msg=f"{name}: {path}.{key}")
            else:
                self.assertAlmostEqual(node, value, places=9, msg=f"{name}: {path}")
        for key in absent:
            self.assertNotIn(key, frame, f"{name}: {key}")
        return frame

    def dji_rtk_expectations(self, t):
        return {
            "timestamp": local_seconds(t["IFD0:ModifyDate"]),
            "gps.latitude": t["XMP-drone-dji:GPSLatitude"],
            "gps.longitude": t["XMP-drone-dji:GPSLongtitude"],
            "gps.altitude": num(t["XMP-drone-dji:AbsoluteAltitude"]),
            "relative_altitude": num(t["XMP-drone-dji:RelativeAltitude"]),
            "attitude.pitch": t["XMP-drone-dji:GimbalPitchDegree"],
            "attitude.yaw": t["XMP-drone-dji:GimbalYawDegree"],
            "attitude.roll": folded(t["XMP-drone-dji:GimbalRollDegree"]),
            "rtk_std": {"longitude": t["XMP-drone-dji:RtkStdLon"],
                        "latitude": t["XMP-drone-dji:RtkStdLat"],
                        "altitude": t["XMP-drone-dji:RtkStdHgt"]},
            "attitude_std": {"pitch": 1, "yaw": 10, "roll": 1},
            "calibration": calibration_from(t, "XMP-drone-dji"),
        }

    def test_dji_gimbal_and_rtk(self):
        t = exiftool_tags("dji_rtk.jpg")
        frame = self.check("dji_rtk.jpg", self.dji_rtk_expectations(t))
        # The drone's own position replaces the EXIF one.
        self.assertNotAlmostEqual(frame["gps"]["latitude"], t["GPS:GPSLatitude"])

    def test_dji_flight_angles_little_endian(self):
        t = exiftool_tags("dji_flight.jpg")
        self.assertEqual(t["File:ExifByteOrder"], "II")
        self.check("dji_flight.jpg", {
            "timestamp": local_seconds(t["IFD0:ModifyDate"]),
            "gps.latitude": t["XMP-drone-dji:Latitude"],
            "gps.longitude": t["XMP-drone-dji:GPSLongitude"],
            "gps.altitude": t["XMP-drone-dji:AbsoluteAltitude"],
            "attitude.pitch": t["XMP-drone-dji:FlightPitchDegree"] - 90,
            "attitude.yaw": t["XMP-drone-dji:FlightYawDegree"],
            "attitude.roll": folded(t["XMP-drone-dji:FlightRollDegree"]),
            "rtk_std": DEFAULT_RTK_STD,
            "calibration": calibration_from(t, "XMP-drone-dji"),
        }, absent=["relative_altitude"])

    def test_xag_ratios(self):
        t = exiftool_tags("xag.jpg")
        self.check("xag.jpg", {
            "timestamp": local_seconds(t["IFD0:ModifyDate"]),
            "gps.latitude": t["XMP-Camera:Latitude"],
            "gps.longitude": t["XMP-Camera:Longitude"],
            "gps.altitude": t["XMP-Camera:AbsoluteAltitude"],
            "attitude.pitch": t["XMP-Camera:Pitch"] - 90,
            "attitude.yaw": t["XMP-Camera:Yaw"],
            "attitude.roll": t["XMP-Camera:Roll"],
            "rtk_std": {"longitude": t["XMP-Camera:GPSXYAccuracy"],
                        "latitude": t["XMP-Camera:GPSXYAccuracy"],
                        "altitude": t["XMP-Camera:GPSZAccuracy"]},
            "calibration": calibration_from(t, "XMP-Camera"),
        }, absent=["relative_altitude"])

    def test_parrot_yaw_and_unfolded_roll(self):
        t = exiftool_tags("parrot.jpg")
        self.check("parrot.jpg", {
            "gps.latitude": t["XMP-Camera:Latitude"],
            "gps.longitude": t["XMP-Camera:Longitude"],
            "gps.altitude": t["XMP-Camera:AbsoluteAltitude"],
            "attitude.pitch": t["XMP-Camera:Pitch"] - 90,
            "attitude.yaw": t["XMP-Camera:Yaw"] + 90,
            "attitude.roll": t["XMP-Camera:Roll"],
            "rtk_std": DEFAULT_RTK_STD,
            "calibration": calibration_from(t, "XMP-Camera"),
        })

    def test_autel_prints_three_lines_and_uses_exif_position(self):
        t = exiftool_tags("autel.jpg")
        pitch = t["XMP-Camera:Pitch"] - 90
        self.check("autel.jpg", {
            "timestamp": local_seconds(t["IFD0:ModifyDate"]),
            # exiftool's signed position (south, west, below sea level)
            "gps.latitude": t["Composite:GPSLatitude"],
            "gps.longitude": t["Composite:GPSLongitude"],
            "gps.altitude": t["Composite:GPSAltitude"],
            "attitude": {"pitch": pitch, "yaw": t["XMP-Camera:Yaw"], "roll": 0},
            "relative_altitude": t["XMP-Camera:AboveGroundAltitude"],
            "rtk_std": {"longitude": t["XMP-Camera:GPSXYAccuracy"],
                        "latitude": t["XMP-Camera:GPSXYAccuracy"],
                        "altitude": t["XMP-Camera:GPSZAccuracy"]},
        }, diagnostics=[
            f"Autel Robotics Meta Data (PYRH) : {pitch:g} {t['XMP-Camera:Yaw']:g} 0 "
            f"{t['XMP-Camera:AboveGroundAltitude']:g}",
            "Autel Robotics Meta Data: -----  ",
            f"Autel Robotics Meta Data: -----  {t['XMP-Camera:GPSXYAccuracy']:g}, "
            f"{t['XMP-Camera:GPSXYAccuracy']:g}, {t['XMP-Camera:GPSZAccuracy']:g}",
        ])
        self.assertLess(t["Composite:GPSAltitude"], 0)

    def test_product_packet_written_whole(self):
        t = exiftool_tags("norva_product.jpg")
        self.assertEqual(t["IFD0:Make"], "Quillden")
        self.check("norva_product.jpg", {
            "gps.latitude": t["XMP-drone-dji:GPSLatitude"],
            "gps.longitude": t["XMP-drone-dji:GPSLongitude"],
            "gps.altitude": t["XMP-drone-dji:AbsoluteAltitude"],
            "relative_altitude": t["XMP-drone-dji:RelativeAltitude"],
            "attitude.pitch": t["XMP-drone-dji:GimbalPitchDegree"],
            "attitude.yaw": t["XMP-drone-dji:GimbalYawDegree"],
            "attitude.roll": folded(t["XMP-drone-dji:GimbalRollDegree"]),
            "rtk_std": {"longitude": t["XMP-drone-dji:RtkStdLon"],
                        "latitude": t["XMP-drone-dji:RtkStdLat"],
                        "altitude": t["XMP-drone-dji:RtkStdHgt"]},
            "calibration": calibration_from(t, "XMP-drone-dji"),
        })

    def test_xmp_past_the_head_is_not_used(self):
        t = exiftool_tags("big_thumbnail.jpg")
        self.assertGreater(len(t["IFD0:ThumbnailImage"] if "IFD0:ThumbnailImage" in t
                               else t.get("IFD1:ThumbnailImage", "")), 0)
        self.assertIn("XMP-drone-dji:GimbalPitchDegree", t)  # ExifTool reads the whole file
        self.check("big_thumbnail.jpg", {
            "timestamp": local_seconds(t["IFD0:ModifyDate"]),
            "gps.latitude": t["GPS:GPSLatitude"],
            "gps.longitude": t["GPS:GPSLongitude"],
            "gps.altitude": t["GPS:GPSAltitude"],
            "rtk_std": DEFAULT_RTK_STD,
        }, absent=["attitude", "attitude_std", "relative_altitude"])
        self.assertGreater(os.path.getsize(os.path.join(FIXTURES, "big_thumbnail.jpg")), HEAD)

    def test_no_metadata(self):
        t = exiftool_tags("no_metadata.jpg")
        self.assertFalse([k for k in t if k.startswith(("IFD0:", "GPS:", "XMP"))])
        before = time.monotonic()
        _, frame = probe_photo("no_metadata.jpg")
        after = time.monotonic()
        self.assertEqual(sorted(frame), ["calibration", "timestamp", "uri"])
        self.assertIsNone(frame["calibration"])
        self.assertTrue(before <= frame["timestamp"] <= after)

    def test_truncated_inside_a_table_segment(self):
        t = exiftool_tags("truncated_tables.jpg")
        self.assertEqual(t["ExifTool:Warning"], "JPEG format error")
        self.check("truncated_tables.jpg", self.dji_rtk_expectations(t))

    def test_truncated_inside_the_xmp_packet(self):
        # ExifTool gives up on this file altogether; the probe keeps the whole EXIF segment in
        # front of the cut, which agrees with ExifTool's reading of the uncut photo's EXIF.
        self.assertNotIn("GPS:GPSLatitude", exiftool_tags("truncated_xmp.jpg"))
        t = exiftool_tags("dji_rtk.jpg")
        self.check("truncated_xmp.jpg", {
            "timestamp": local_seconds(t["IFD0:ModifyDate"]),
            "gps.latitude": t["GPS:GPSLatitude"],
            "gps.longitude": t["GPS:GPSLongitude"],
            "gps.altitude": t["GPS:GPSAltitude"],
            "rtk_std": DEFAULT_RTK_STD,
        }, absent=["attitude", "relative_altitude"])
        self.assertIsNone(probe_photo("truncated_xmp.jpg")[1]["calibration"])

    def test_truncated_inside_the_exif_segment(self):
        _, frame = probe_photo("truncated_exif.jpg")
        self.assertEqual(sorted(frame), ["calibration", "timestamp", "uri"])


class ProcessContract(unittest.TestCase):
    """Command line, standard input and standard output."""

    def test_no_argument_exits_1_silently(self):
        self.assertEqual(run_probe(None, b"\xff\xd8" + b"\0" * 100), (1, b""))

    def test_zero_head_and_empty_input(self):
        for stdin in (b"\0" * HEAD, b""):
            code, out = run_probe("YS5qcGc=", stdin)
            self.assertEqual(code, 0)
            lines = out.decode().split("\n")
            self.assertEqual(len(lines), 2)
            frame = frame_from_line(lines[0])
            self.assertEqual(sorted(frame), ["calibration", "timestamp", "uri"])
            self.assertEqual(frame["uri"], "a.jpg")

    def test_argument_decoding(self):
        cases = [
            ("C:\\Photos\\下视\\DJI_0001.JPG", "C:\\Photos\\下视\\DJI_0001.JPG"),
        ]
        for path, expected in cases:
            code, out = run_probe(base64.b64encode(path.encode()).decode(), b"")
            self.assertEqual(code, 0)
            self.assertEqual(frame_from_line(out.decode().split("\n")[0])["uri"], expected)
            # Each backslash of the path appears four times on the line, and the Chinese stays.
            self.assertIn("C:\\\\\\\\Photos\\\\\\\\下视", out.decode())
        for argument, expected in [("aGVs bG8=", "hel"), ("aGVsbG8-", "hello"), ("", ""),
                                   ("!!", "")]:
            _, out = run_probe(argument, b"")
            self.assertEqual(frame_from_line(out.decode().split("\n")[0])["uri"], expected)

    def test_uri_that_is_not_utf8_is_replaced(self):
        code, out = run_probe(base64.b64encode(b"bad\xff.jpg").decode(), b"")
        self.assertEqual(code, 0)
        self.assertEqual(frame_from_line(out.decode().split("\n")[0])["uri"], "bad\ufffd.jpg")

    def test_reads_only_the_head_and_does_not_wait_for_the_end_of_input(self):
        path = os.path.join(FIXTURES, "dji_rtk.jpg")
        proc = subprocess.Popen([METAPROBE, "eA=="], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        proc.stdin.write(head_of(path))
        proc.stdin.flush()  # the pipe stays open
        out = proc.stdout.read()
        self.assertEqual(proc.wait(timeout=20), 0)
        proc.stdin.close()
        self.assertIn("gps", frame_from_line(out.decode().split("\n")[0]))

    def test_report_switch(self):
        path = os.path.join(FIXTURES, "dji_rtk.jpg")
        code, out = run_probe("eA==", head_of(path), {"VarStore.DumpAllVars": "1"})
        lines = out.decode().split("\n")
        frame_from_line(lines[0])
        self.assertEqual(lines[1], "")
        self.assertEqual(lines[2], "================================== VarStore report "
                                   "===============================")
        self.assertIn("VarStore.DumpAllVars                     1", out.decode())
        self.assertIn("drone-dji:GimbalRollDegree               178.3", out.decode())
        self.assertEqual(lines[-3:], ["=============================== End of VarStore report "
                                      "===========================", "", ""])

    def test_environment_fills_what_the_image_lacks(self):
        env = {"ImageWidth": "5472", "ImageHeight": "3648",
               "DewarpData": "x;3713.29,3713.29,7.02,-8.72", "DateTime": "2023:05:01 12:30:45"}
        _, frame = probe_photo("no_metadata.jpg", env)
        self.assertAlmostEqual(frame["calibration"]["cx"], 2743.02)
        self.assertAlmostEqual(frame["calibration"]["cy"], 1815.28)
        self.assertEqual(frame["timestamp"], local_seconds("2023:05:01 12:30:45"))
        # A non-zero timestamp variable forces the monotonic clock.
        _, frame = probe_photo("dji_rtk.jpg", {"timestamp": "1"})
        self.assertLess(frame["timestamp"], time.monotonic() + 1)
        self.assertNotEqual(frame["timestamp"], local_seconds("2023:05:01 12:30:45"))


if __name__ == "__main__":
    METAPROBE, FIXTURES = sys.argv[1], sys.argv[2]
    os.environ.setdefault("TZ", "Asia/Shanghai")
    time.tzset()
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[3:])
