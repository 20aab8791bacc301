#!/usr/bin/python3
"""The photo import workbook through norva-invoke's test_block_import, read back with openpyxl.

Argument: norva-invoke.
"""
import os
import re
import sys
import unittest
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "files"))
import invoke  # noqa: E402
from invoke import InvokeCase  # noqa: E402

import openpyxl  # noqa: E402

GROUP = {"Id": 0, "Name": "x3_lé", "ImageDimensions": {"Width": 6000, "Height": 4000}, "CameraModelType": "Perspective",
         "CameraModelBand": "Visible", "SensorSize": 23.5, "FocalLength": 35.0,
         "Distortion": {"K1": 0.1, "K2": -0.2, "K3": 0.3, "P1": 0.001, "P2": -0.002, "Direct": False},
         "PrincipalPoint": {"X": 3000.5, "Y": 1999.5}, "AspectRatio": 1.0, "Skew": 0.0}


def photo(name, date="2024.5.12", **values):
    row = {"camera": 0, "group_name": "g", "copy": False, "date": date}
    if name is not None:
        row["file_name"] = name
    row.update(values)
    return row


class BlockImportTest(InvokeCase):
    def write(self, rows, combined=False, flights=1, groups=(GROUP,), calls_before=()):
        args = {"folder": str(self.scratch), "rows": rows, "combined": combined, "flightCount": flights,
                "photogroups": list(groups)}
        replies = self.invoke([*calls_before, ("test_block_import", args)], flags=("--test-commands",))
        return replies[-1]

    def names(self):
        return sorted(p.name for p in self.scratch.iterdir())

    def test_sheets_headers_widths_and_cells(self):
        rows = [photo("X_0003_0012.JPG", p_lon=114.5, lon=1.0, lat=22.5, abs_alt=100.25, yaw=10.0, pitch=-90.0,
                      roll=2.5, photogroup_name="x3_lé", directory="D:/F/X"),
                photo(None, p_roll=-1.0, p_lat=1.5),
                photo("X_0003_0014.JPG")]
        self.assertEqual(self.write(rows), (True, None))
        self.assertEqual(self.names(), ["BlockImport_2024512_0003.xlsx"])
        book = openpyxl.load_workbook(self.scratch / "BlockImport_2024512_0003.xlsx")
        self.assertEqual(book.sheetnames, ["Photogroups", "Photos", "ControlPoints", "Options"])
        # one column range per sheet, width 18 as set (stored with the writer's cell padding)
        with zipfile.ZipFile(self.scratch / "BlockImport_2024512_0003.xlsx") as package:
            for number, count in enumerate((13, 10, 5, 4), start=1):
                xml = package.read(f"xl/worksheets/sheet{number}.xml").decode()
                cols = re.findall(r'<col min="(\d+)" max="(\d+)" width="([\d.]+)"', xml)
                self.assertEqual([(int(a), int(b)) for a, b, _ in cols], [(1, count)], number)
                self.assertEqual(int(float(cols[0][2])), 18)
        groups = [list(r) for r in book["Photogroups"].iter_rows(values_only=True)]
        self.assertEqual(groups[0], ["Name", "Width", "Height", "FocalLength", "SensorSize", "PrincipalPointX",
                                     "PrincipalPointY", "K1", "K2", "K3", "P1", "P2"])
        self.assertEqual(groups[1], ["X3_LÉ", 6000, 4000, 35, 23.5, 3000.5, 1999.5, 0.1, -0.2, 0.3, 0.001, -0.002])
        photos = [list(r) for r in book["Photos"].iter_rows(values_only=True)]
        self.assertEqual(photos[0], ["Name", "PhotogroupName", "Directory", "Longitude", "Latitude", "Height", "Yaw",
                                     "Pitch", "Roll"])
        self.assertEqual(photos[1], ["X_0003_0012.JPG", "x3_lé", "D:/F/X", 114.5, 22.5, 100.25, 10, -90, -2.5])
        self.assertEqual(photos[2], [None, None, None, 0, 1.5, 0, 0, 0, 1])
        self.assertEqual(photos[3][0], "X_0003_0014.JPG")
        roll_zero = book["Photos"]["I4"].value
        self.assertEqual(roll_zero, 0)
        with zipfile.ZipFile(self.scratch / "BlockImport_2024512_0003.xlsx") as package:
            photos_xml = package.read("xl/worksheets/sheet2.xml").decode()
        self.assertRegex(photos_xml, r'<c r="I4"><v>-0</v></c>')  # the negation of an absent roll
        for cell in book["Photos"][2]:
            self.assertEqual(cell.data_type, "s" if cell.column <= 3 else "n", cell.coordinate)
        self.assertEqual([list(r) for r in book["ControlPoints"].iter_rows(values_only=True)],
                         [["Name", "Longitude", "Latitude", "Height"]])
        options = [list(r) for r in book["Options"].iter_rows(values_only=True)]
        self.assertEqual(options, [["OptionName", "Value"], ["SRS", "EPSG:4490"], ["InRadians", "FALSE"]])
        self.assertEqual(book["Options"]["B3"].data_type, "s")

    def test_wgs84_after_save_coordinate(self):
        for coordinate, srs in ((1, "EPSG:4326"), (0, "EPSG:4490"), (7, "EPSG:4490")):
            with self.subTest(coordinate=coordinate):
                for p in self.scratch.iterdir():
                    p.unlink()
                reply = self.write([photo("X_0003_0012.JPG")],
                                   calls_before=[("save_coordinate", {"coordinate": coordinate})])
                self.assertEqual(reply, (True, None))
                book = openpyxl.load_workbook(self.scratch / "BlockImport_2024512_0003.xlsx")
                self.assertEqual(book["Options"]["B2"].value, srs)

    def test_names(self):
        cases = [
            ("per flight", [photo("X_0003_0012.JPG")], False, 1, "BlockImport_2024512_0003.xlsx"),
            ("combined one", [photo("X_0003_0012.JPG")], True, 1, "BlockImport_2024512.xlsx"),
            ("combined three", [photo("X_0003_0012.JPG")], True, 3, "BlockImport_2024512_2024512.xlsx"),
            ("no date", [photo("X_0003_0012.JPG", date=None)], False, 1, "BlockImport_197011_0003.xlsx"),
            ("no match", [photo("IMG0001.JPG")], False, 1, "BlockImport_2024512.xlsx"),
            ("lower-case jpg", [photo("X_0003_0012.jpg")], False, 1, "BlockImport_2024512.xlsx"),
            ("no file name", [photo(None)], False, 1, "BlockImport_2024512.xlsx"),
            ("no rows", [], False, 1, "BlockImport_.xlsx"),
        ]
        for what, rows, combined, flights, name in cases:
            with self.subTest(what):
                for p in self.scratch.iterdir():
                    p.unlink()
                if rows and rows[0].get("date") is None:
                    del rows[0]["date"]
                self.assertEqual(self.write(rows, combined, flights), (True, None))
                self.assertEqual(self.names(), [name])
                openpyxl.load_workbook(self.scratch / name)
        self.assertIn("首张照片名中没有照片编号", self.log())
        self.assertIn("照片数据存在问题，cc文件数据异常", self.log())

    def test_a_clash_twice_keeps_every_earlier_workbook(self):
        self.put("other.txt", b"x")
        rows = [photo("X_0003_0012.JPG")]
        for _ in range(3):
            self.assertEqual(self.write(rows), (True, None))
        # first: free; second: 2 entries in the folder; third: 3 entries
        self.assertEqual(self.names(), ["BlockImport_2024512_0003(2).xlsx", "BlockImport_2024512_0003(3).xlsx",
                                        "BlockImport_2024512_0003.xlsx", "other.txt"])
        self.put("BlockImport_2024512_0003(4).xlsx", b"keep")
        self.assertEqual(self.write(rows), (True, None))
        self.assertEqual((self.scratch / "BlockImport_2024512_0003(4).xlsx").read_bytes(), b"keep")
        self.assertIn("BlockImport_2024512_0003(5).xlsx", self.names())

    def test_workbooks_get_the_mode_of_other_files_written(self):
        # 0666 less the umask, as for every file the program writes: never private to its owner.
        for umask, mode in ((0o022, 0o644), (0o002, 0o664), (0o077, 0o600)):
            with self.subTest(umask=oct(umask)):
                for path in self.scratch.iterdir():
                    path.unlink()
                before = os.umask(umask)
                try:
                    self.assertEqual(self.write([photo("X_0003_0012.JPG")]), (True, None))
                finally:
                    os.umask(before)
                book = self.scratch / "BlockImport_2024512_0003.xlsx"
                self.assertEqual(os.stat(book).st_mode & 0o777, mode)

    def test_failures_leave_nothing(self):
        missing = self.scratch / "missing"
        reply = self.invoke([("test_block_import", {"folder": str(missing), "rows": [photo("X_0003_0012.JPG")],
                                                    "combined": False, "flightCount": 1, "photogroups": []})],
                            flags=("--test-commands",))[0]
        self.assertEqual(reply[0], False)
        self.assertIn("os error 2", reply[1])
        self.assertEqual(self.names(), [])


if __name__ == "__main__":
    invoke.INVOKE = sys.argv.pop(1)
    unittest.main()
