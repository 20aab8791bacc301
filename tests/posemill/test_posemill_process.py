#!/usr/bin/python3
"""posemill as a process: command line, file mode and kv mode on fixture files, the offset
table beside the program, the log, and inputs it must refuse without crashing.
Usage: test_posemill_process.py POSEMILL FIXTURE_DIR"""
import math
import os
import sys
import unittest

from posemill_run import Install

POSEMILL = FIXTURES = None
BANNER = "[Info] ========Start POSEMILL==========="
COMPUTED = ["FileName", "P_Lat", "P_Lon", "P_AbsAlt", "P_RltAlt", "P_Roll_CC", "P_Roll", "P_Pitch", "P_Yaw"]


def fixture(name):
    return os.path.join(FIXTURES, name)


class PosemillCase(unittest.TestCase):
    def setUp(self):
        self.install = Install(POSEMILL, fixture("config/offset.csv"))

    def tearDown(self):
        self.install.remove()

    def run_ok(self, *args):
        run = self.install.run(*args)
        self.assertEqual((run.status, run.stderr), (0, ""), run.stdout)
        return run

    def run_fatal(self, *args, message):
        log = os.path.join(self.install.work, "log.txt")
        if os.path.exists(log):
            os.remove(log)
        run = self.install.run(*args)
        self.assertEqual((run.status, run.stdout, run.stderr), (1, "", ""))
        fatal = [line for line in self.install.log_lines() if "[Fatal]" in line]
        self.assertEqual(len(fatal), 1, self.install.log_lines())
        self.assertIn(message, fatal[0])
        return run

    def kv(self, product, text, mode="kv"):
        run = self.run_ok("-m", mode, product, "Test Drone", text)
        records = run.records()
        self.assertEqual(len(records), 1)
        return {k: float(v) for k, v in records[0].items()}


class CommandLine(PosemillCase):
    def test_help_and_too_few_positionals(self):
        for args in ([], ["-h"], ["--help"], ["Test Five", "Test Drone"]):
            run = self.run_ok(*args)
            self.assertTrue(run.stdout.startswith("Usage:"), args)
            self.assertIn("Norva Image Position Calculator", run.stdout)
            self.assertIn("mode = file/kv; default is file", run.stdout)
            self.assertIn("Input pos_file/kv for simple calc", run.stdout)

    def test_version(self):
        for option in ("-v", "--version"):
            run = self.run_ok(option)
            self.assertEqual(run.stdout, "posemill 1.4.1\n")
        self.assertTrue(all(line.endswith(BANNER) for line in self.install.log_lines()))

    def test_parser_errors(self):
        for args in (["--bogus", "a", "b", "c"], ["a", "b", "c", "-m"]):
            run = self.install.run(*args)
            self.assertEqual((run.status, run.stdout), (1, ""), args)
            self.assertIn("posemill:", run.stderr)

    def test_fourth_positional_is_ignored(self):
        three = self.run_ok("-m", "kv", "Zero Five", "Test Drone", "Camera=3")
        four = self.run_ok("-m", "kv", "Zero Five", "Test Drone", "Camera=3", "extra")
        self.assertEqual(three.stdout, four.stdout)

    def test_log_lines_end_in_crlf_with_stamp_and_level(self):
        self.run_ok("-m", "kv", "Zero Five", "Test Drone", "Lat=22.5,Camera=3")
        self.run_ok()
        with open(os.path.join(self.install.work, "log.txt"), "rb") as f:
            raw = f.read()
        self.assertTrue(raw.endswith(b"\r\n"))
        self.assertEqual(raw.count(b"\n"), raw.count(b"\r\n"))
        lines = self.install.log_lines()
        self.assertRegex(lines[0], r"^\(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \)\[Info\] ========Start POSEMILL===========$")
        self.assertTrue(lines[1].endswith('[Debug] input mode is: "kv"'))
        self.assertTrue(lines[2].endswith('[Debug] "Camera" -> "3"'))
        self.assertTrue(lines[3].endswith('[Debug] "Lat" -> "22.5"'))
        self.assertEqual(sum(line.endswith(BANNER) for line in lines), 2)

    def test_a_log_that_cannot_be_written_does_not_fail_the_run(self):
        os.mkdir(os.path.join(self.install.work, "log.txt"))
        run = self.run_ok("-m", "kv", "Zero Five", "Test Drone", "Camera=3")
        self.assertEqual(len(run.records()), 1)


class KvMode(PosemillCase):
    def test_worked_examples_of_each_rig(self):
        # Gimbal looking down, drone yaw 0: (pitch, roll, yaw) per rig and lens number.
        cases = [("Zero Five", 1, (-45, 0, 0)), ("Zero Five", 2, (-45, 0, 90)), ("Zero Five", 3, (-90, 0, 0)),
                 ("Zero Five", 4, (-45, 0, 180)), ("Zero Five", 5, (-45, 0, -90)),
                 ("Zero Five2", 1, (-45, 180, 0)), ("Zero Five2", 3, (-90, 0, 0)),
                 ("Zero Triple", 1, (-45, -90, 0)), ("Zero Triple", 2, (-90, -90, 0)),
                 ("Zero Single", 1, (-90, 0, 0)), ("Zero Single", 5, (-90, 0, 0))]
        for product, camera, (pitch, roll, yaw) in cases:
            with self.subTest(product=product, camera=camera):
                pose = self.kv(product, f"Camera={camera},Lat=22.5,Lon=113.9,AbsAlt=80,RltAlt=60")
                self.assertAlmostEqual(pose["P_Pitch"], pitch, places=4)
                self.assertAlmostEqual(math.remainder(pose["P_Roll"] - roll, 360), 0, places=4)
                self.assertAlmostEqual(math.remainder(pose["P_Yaw"] - yaw, 360), 0, places=4)
                self.assertEqual(pose["P_Roll_CC"], -pose["P_Roll"])

    def test_down_view_is_exact_at_pitch_minus_90(self):
        run = self.run_ok("-m", "kv", "Zero Five", "Test Drone", "Camera=3,Lat=22.5,Lon=113.25,AbsAlt=80,RltAlt=60")
        header, values = run.stdout.split("\n")[:2]
        self.assertEqual(header, "P_Lat,P_Lon,P_AbsAlt,P_RltAlt,P_Roll_CC,P_Roll,P_Pitch,P_Yaw")
        self.assertTrue(values.endswith(",80.000000,60.000000,0.000000,0.000000,-90.000000,0.000000"), values)
        lat, lon = (float(v) for v in values.split(",")[:2])
        self.assertAlmostEqual(lat, 22.5, places=12)
        self.assertAlmostEqual(lon, 113.25, places=12)

    def test_servo_angle_tilts_the_triple_rig_obliques(self):
        self.assertAlmostEqual(self.kv("Zero Triple", "Camera=1")["P_Pitch"], -45, places=4)
        self.assertAlmostEqual(self.kv("Zero Triple", "Camera=1,Servo=30")["P_Pitch"], -60, places=4)
        self.assertAlmostEqual(self.kv("Zero Triple", "Camera=3,Servo=30")["P_Pitch"], -60, places=4)

    def test_gimbal_yaw_adds_to_drone_yaw(self):
        pose = self.kv("Zero Five", "Camera=3,X_Yaw=30,Yaw=10,Pitch=0,X_Pitch=5,X_Roll=-4")
        self.assertAlmostEqual(pose["P_Yaw"], 40, places=4)
        self.assertAlmostEqual(pose["P_Pitch"], -90, places=4)

    def test_lever_arm_moves_the_lens(self):
        pose = self.kv("Down Arm", "Camera=3,Lat=30,Lon=120,Yaw=90,AbsAlt=100,RltAlt=40")
        self.assertAlmostEqual(pose["P_Lat"], 30, places=12)
        self.assertAlmostEqual(pose["P_Lon"], 120.0000010373, places=10)
        self.assertAlmostEqual(pose["P_AbsAlt"], 99.8, places=5)
        self.assertAlmostEqual(pose["P_RltAlt"], 39.8, places=5)

    def test_given_pose_needs_no_offset_row(self):
        pose = self.kv("Not In Table", "P_Lat=1.5,P_Lon=2.5,P_AbsAlt=3,P_RltAlt=4,P_Pitch=5,P_Roll=6,P_Yaw=7")
        self.assertEqual(pose, {"P_Lat": 1.5, "P_Lon": 2.5, "P_AbsAlt": 3, "P_RltAlt": 4, "P_Roll_CC": -6,
                                "P_Roll": 6, "P_Pitch": 5, "P_Yaw": 7})

    def test_upper_case_mode_reads_pairs_without_gimbal(self):
        pose = self.kv("Zero Five", "Camera=3,X_Yaw=30,Yaw=10", mode="KV")
        self.assertAlmostEqual(pose["P_Yaw"], 10, places=4)

    def test_offset_table_failures(self):
        cases = [("Unknown", "Cannot find (Unknown, Test Drone) in offset config!"),
                 ("Bad Type", "offset config TYPE error! read_type:5.10"),
                 ("Blank Type", "offset config TYPE error! read_type: 5"),
                 ("Short Row", "Incomplete row for (Short Row, Test Drone) in offset config!")]
        for product, message in cases:
            with self.subTest(product=product):
                self.run_fatal("-m", "kv", product, "Test Drone", "Camera=3", message=message)

    def test_lens_numbers_outside_the_rig(self):
        cases = [("Zero Five", "Camera=6"), ("Zero Five", "Camera=0"), ("Zero Five", "Lat=1"),
                 ("Zero Triple", "Camera=4")]
        for product, text in cases:
            with self.subTest(product=product, text=text):
                self.run_fatal("-m", "kv", product, "Test Drone", text, message="is not a lens of model")


class FileMode(PosemillCase):
    def test_five_camera_file(self):
        run = self.run_ok("Test Five", "Test Drone", fixture("flight_N07.csv"))
        table = run.table()
        self.assertEqual(table[0], "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll".split(",") + COMPUTED)
        self.assertEqual(len(table), 11)
        letters = "QYXHZ"
        for i, row in enumerate(table[1:]):
            self.assertEqual(len(row), len(table[0]))
            self.assertEqual(row[10], f"{letters[i % 5]}_007_{100 + i:05d}.JPG")
            self.assertAlmostEqual(float(row[11]), 22.5, places=5)
        self.assertIn("[Debug] image_count:10", "\n".join(self.install.log_lines()))

    def test_gimbal_columns_and_servo(self):
        table = self.run_ok("Test Five", "Test Drone", fixture("gimbal_3.csv")).records()
        self.assertEqual([r["FileName"] for r in table], ["X_003_00001.JPG", "Q_003_00002.JPG"])
        # Down lens: drone yaw 10 plus gimbal yaw 30; the drone's pitch and roll do not turn the lens.
        self.assertAlmostEqual(float(table[0]["P_Yaw"]), 40, places=4)
        self.assertAlmostEqual(float(table[0]["P_Pitch"]), -90, places=4)
        # Front lens: gimbal pitch -20 - 90 and the lens's 45 degrees.
        self.assertAlmostEqual(float(table[1]["P_Pitch"]), -65, delta=0.01)
        self.assertTrue(all(float(r["P_Lat"]) != 30.0 for r in table))

    def test_given_poses_skip_the_offset_table(self):
        run = self.run_ok("Not In Table", "Nobody", fixture("given_5.csv"))
        self.assertEqual(run.table(), [
            "Id,Camera,Group,P_Lat,P_Lon,P_AbsAlt,P_RltAlt,P_Pitch,P_Roll,P_Yaw,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,"
            "FileName,P_Roll_CC".split(","),
            "1,1,9,22.1,113.1,70,50,-45,1.5,90,0,0,0,0,0,0,0,Q_005_00009.JPG,-1.500000".split(",")])

    def test_header_only(self):
        run = self.run_ok("Test Five", "Test Drone", fixture("header_only_1.csv"))
        self.assertEqual(run.table(), ["Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll".split(",") + COMPUTED])
        self.run_fatal("Unknown", "Test Drone", fixture("header_only_1.csv"), message="Cannot find (Unknown")

    def test_quoted_cells_stay_one_cell(self):
        table = self.run_ok("Test Five", "Test Drone", fixture("quoted_2.csv")).table()
        self.assertEqual({len(row) for row in table}, {len(table[0])})
        self.assertEqual([row[10] for row in table[1:]], ["2024,05,01", 'say "x"'])

    def test_non_numeric_cells_read_as_zero(self):
        record = self.run_ok("Zero Five", "Test Drone", fixture("nonnumeric_4.csv")).records()[0]
        self.assertEqual(float(record["P_Lat"]), 0)
        self.assertEqual(float(record["P_AbsAlt"]), 0)

    def test_missing_offset_table(self):
        bare = Install(POSEMILL)
        try:
            run = bare.run("Test Five", "Test Drone", fixture("flight_N07.csv"))
            self.assertEqual((run.status, run.stdout, run.stderr), (1, "", ""))
            self.assertIn("[Fatal] Cannot find (Test Five, Test Drone) in offset config!", bare.log_lines()[-1])
            self.assertEqual(bare.run("X", "Y", fixture("given_5.csv")).status, 0)
        finally:
            bare.remove()

    def test_inputs_it_refuses(self):
        cases = [("empty_8.csv", "Input file is empty or cannot be read"),
                 ("missing_column_8.csv", "Column RltAlt missing in input file!"),
                 ("no_debug_8.csv", "Column Debug missing in input file!"),
                 ("debug_first_8.csv", "Column Debug must not be the first column"),
                 ("short_row_8.csv", "Input row 2 has 5 cells"),
                 ("blank_line_8.csv", "Input row 2 has 0 cells"),
                 ("camera_0_8.csv", "Camera 0 in input row 1 is not a lens number 1 to 5!"),
                 ("camera_6_8.csv", "Camera 6 in input row 1 is not a lens number 1 to 5!")]
        for name, message in cases:
            with self.subTest(name=name):
                self.run_fatal("Test Five", "Test Drone", fixture(name), message=message)
        self.run_fatal("Test Triple", "Test Drone", fixture("camera_4_triple_8.csv"), message="is not a lens of model 2")

    def test_relative_and_missing_paths(self):
        for path in ("flight_N07.csv", fixture("no_such_file.csv"), FIXTURES):
            with self.subTest(path=path):
                self.run_fatal("Test Five", "Test Drone", path, message="Input file is empty or cannot be read")


if __name__ == "__main__":
    POSEMILL, FIXTURES = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0], "-v"])
