#!/usr/bin/python3
"""File, folder, zip and opening commands through norva-invoke.

Arguments: norva-invoke, the archive fixture script.
"""
import json
import os
import subprocess
import sys
import time
import zipfile
from pathlib import Path

import invoke
from invoke import InvokeCase, other_user_or_skip

ARCHIVES = None


def safe_expected(archive):
    """What extraction must create, as Python's zipfile reads the names (GBK for unflagged ones):
    safe names only, no link entries, missing parent folders included."""
    return extraction_plan(archive)[0]


def left_out(archive):
    """How many entries extraction must leave out: links and unsafe names."""
    return extraction_plan(archive)[1]


def extraction_plan(archive):
    created = set()
    skipped = 0
    with zipfile.ZipFile(archive, metadata_encoding="gbk") as z:
        for info in z.infolist():
            name = info.filename
            if info.create_system == 3 and (info.external_attr >> 16) & 0o170000 == 0o120000 and not name.endswith("/"):
                skipped += 1
                continue
            parts = []
            unsafe = name.startswith(("/", "\\"))
            for part in name.replace("\\", "/").split("/"):
                if part == "..":
                    if not parts:
                        unsafe = True
                        break
                    parts.pop()
                elif part not in ("", "."):
                    parts.append(part)
            if unsafe or (not parts and not name.endswith("/")):
                skipped += 1
                continue
            for i in range(1, len(parts)):
                created.add("/".join(parts[:i]) + "/")
            if parts:
                created.add("/".join(parts) + ("/" if name.endswith("/") else ""))
    return created, skipped


def tree(folder):
    found = set()
    for base, dirs, files in os.walk(folder):
        rel = Path(base).relative_to(folder)
        for d in dirs:
            found.add(str(rel / d) + "/" if str(rel) != "." else d + "/")
        for f in files:
            found.add(str(rel / f) if str(rel) != "." else f)
    return found


class ZipTest(InvokeCase):
    def setUp(self):
        super().setUp()
        subprocess.run(["/usr/bin/python3", ARCHIVES, str(self.scratch)], check=True)

    def test_extraction_table(self):
        before = set(os.listdir(self.scratch))
        cases = [
            ("mixed.zip", True),
            ("empty.zip", True),
            ("not_a_zip.zip", False),
            ("badcrc.zip", False),
        ]
        replies = self.invoke([("handle_zip_file", {"path": str(self.scratch / n)}) for n, _ in cases])
        for (name, ok), (got_ok, value) in zip(cases, replies):
            with self.subTest(name):
                self.assertEqual(got_ok, ok, value)
                skipped = left_out(self.scratch / name) if ok else 0
                if ok and skipped:
                    self.assertEqual(value, f"解压文件完成,有{skipped}个不安全的条目(链接,或名称指向目标文件夹之外)未解压")
                elif ok:
                    self.assertEqual(value, "解压文件完成")
                else:
                    self.assertTrue(value.startswith("解压文件失败:path:" + str(self.scratch / name) + ",报错信息"), value)
        self.assertEqual(tree(self.scratch / "mixed"), safe_expected(self.scratch / "mixed.zip"))
        self.assertIn("测试/文件.txt", tree(self.scratch / "mixed"))
        self.assertIn("flagged_中文.txt", tree(self.scratch / "mixed"))
        self.assertFalse((self.scratch / "empty").exists())
        self.assertEqual(tree(self.scratch / "badcrc"), {"good.txt"})
        # Nothing outside the targets.
        self.assertEqual(set(os.listdir(self.scratch)) - before, {"mixed", "badcrc"})
        self.assertFalse((self.root / "up.txt").exists())
        self.assertFalse(Path("/abs.txt").exists())

    def test_a_link_at_the_target_folder_is_not_followed(self):
        # A link made beforehand where the archive would unpack: extraction must not go through it.
        outside = self.root / "outside"
        outside.mkdir()
        (self.scratch / "pre").symlink_to(outside)
        (self.scratch / "pre.zip").write_bytes((self.scratch / "mixed.zip").read_bytes())
        ok, value = self.call("handle_zip_file", {"path": str(self.scratch / "pre.zip")})
        self.assertFalse(ok, value)
        self.assertTrue(value.startswith("解压文件失败:path:" + str(self.scratch / "pre.zip") + ",报错信息"), value)
        self.assertEqual(list(outside.iterdir()), [])
        self.assertTrue((self.scratch / "pre").is_symlink())

    def test_a_bomb_is_refused_while_streaming(self):
        started = time.monotonic()
        ok, value = self.call("handle_zip_file", {"path": str(self.scratch / "bomb.zip")},
                              env={"NORVA_ZIP_MAX_BYTES": str(1 << 20)})
        elapsed = time.monotonic() - started
        print(f"bomb refused after {elapsed:.3f} s", file=sys.stderr)
        self.assertFalse(ok)
        self.assertIn("the archive unpacks to more than the limit of 1048576 bytes", value)
        self.assertEqual(tree(self.scratch / "bomb"), set())


class TextFileTest(InvokeCase):
    def test_lines_and_whole_text(self):
        cases = [
            (b"a\r\nb\n", ["a", "b"], "a\r\nb\n"),
            (b"a\n\nb", ["a", "", "b"], "a\n\nb"),
            (b"a\rb\n", ["a\rb"], "a\rb\n"),
            (b"\n", [""], "\n"),
            (b"", [], ""),
            (b"\xef\xbb\xbfA", ["\ufeffA"], "\ufeffA"),
            (b"A\xffB", None, "A\ufffdB"),
        ]
        calls = []
        for i, (data, _, _) in enumerate(cases):
            path = str(self.put(f"f{i}", data))
            calls += [("read_file_by_line", {"path": path}), ("read_file_to_string", {"path": path})]
        replies = self.invoke(calls)
        for i, (data, lines, text) in enumerate(cases):
            with self.subTest(data=data):
                by_line, whole = replies[2 * i], replies[2 * i + 1]
                if lines is None:
                    self.assertEqual(by_line, (False, "stream did not contain valid UTF-8"))
                else:
                    self.assertEqual(by_line, (True, lines))
                self.assertEqual(whole, (True, text))

    def test_missing_files_and_writes(self):
        missing = str(self.scratch / "missing.txt")
        target = self.put("t.txt", b"old longer content")
        replies = self.invoke([
            ("read_file_by_line", {"path": missing}),
            ("read_file_to_string", {"path": missing}),
            ("write_txt_file", {"data": "abc", "path": str(target)}),
            ("write_txt_file", {"data": "x", "path": str(self.scratch / "no" / "t.txt")}),
            ("write_bin_file", {"buffer": [0, 255], "path": "a\\b.bin", "flag": False}),
            ("write_bin_file", {"buffer": [1], "path": "..\\escape.bin", "flag": False}),
            ("write_bin_file", {"buffer": [1], "path": str(self.scratch / "p" / "q" / "c.bin"), "flag": True}),
        ])
        self.assertEqual(replies[0], (True, []))
        self.assertIn("读取逐行文件失败:path:" + missing + ",报错信息No such file or directory (os error 2)", self.log())
        self.assertEqual(replies[1], (False, "No such file or directory (os error 2)"))
        self.assertEqual(replies[2], (True, None))
        self.assertEqual(target.read_bytes(), b"abc")
        self.assertEqual(replies[3], (False, "No such file or directory (os error 2)"))
        self.assertEqual(replies[4], (True, str(self.data / "temp" / "a" / "b.bin")))
        self.assertEqual((self.data / "temp" / "a" / "b.bin").read_bytes(), b"\x00\xff")
        self.assertFalse(replies[5][0])
        self.assertTrue(replies[5][1].startswith("asset not found: 写入bin文件失败:path:..\\escape.bin,报错信息"))
        self.assertFalse((self.data / "escape.bin").exists())
        self.assertEqual(replies[6], (True, str(self.scratch / "p" / "q" / "c.bin")))


def make_tree_with_links(root):
    """Files of several sizes, a link to a big outside folder, a link to a file and a link cycle."""
    (root / "outside").mkdir(parents=True)
    (root / "outside" / "big.bin").write_bytes(b"x" * 100000)
    tree_root = root / "tree"
    for i, size in enumerate([0, 1, 4096, 12345]):
        path = tree_root / f"d{i % 2}" / f"sub{i}" / f"f{i}.JPG"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(b"y" * size)
    (tree_root / "top.jpg").write_bytes(b"z" * 7)
    (tree_root / "d0" / "to_outside").symlink_to(root / "outside")
    (tree_root / "d1" / "to_big.JPG").symlink_to(root / "outside" / "big.bin")
    (tree_root / "d1" / "cycle").symlink_to(tree_root)
    return tree_root


class FolderTest(InvokeCase):
    def test_size_equals_find(self):
        tree_root = make_tree_with_links(self.scratch)
        find = subprocess.run(["find", str(tree_root), "-type", "f", "-printf", "%s\n"], capture_output=True,
                              text=True, check=True)
        expected = sum(int(n) for n in find.stdout.split())
        replies = self.invoke([
            ("get_folder_size", {"path": str(tree_root)}),
            ("get_folder_size", {"path": str(self.scratch / "missing")}),
            ("get_folder_size", {"path": str(tree_root / "top.jpg")}),
        ])
        self.assertEqual(replies, [(True, expected), (True, 0), (True, 0)])

    def test_counts(self):
        tree_root = make_tree_with_links(self.scratch)
        cases = [
            (tree_root, ".JPG", 5),   # four photos and the link to a file; the cycle is not entered
            (tree_root, "", 6),
            (tree_root, ".jpg", 1),
            (tree_root / "top.jpg", ".JPG", 1),
            (self.scratch / "missing", "", 0),
        ]
        replies = self.invoke([("count_files_in_directory", {"dir": str(d), "fileType": f}) for d, f, _ in cases])
        for (d, f, n), reply in zip(cases, replies):
            self.assertEqual(reply, (True, n), (d, f))

    def test_creation_time_matches_stat(self):
        files = [self.put("a.txt", b"a"), self.scratch]
        replies = self.invoke([("get_file_metadata", {"path": str(f)}) for f in files])
        for f, (ok, value) in zip(files, replies):
            seconds = subprocess.run(["stat", "-c", "%W", str(f)], capture_output=True, text=True).stdout.strip()
            if seconds in ("0", "-"):
                self.assertFalse(ok)
                self.assertIn("(os error 95)", value)
                continue
            human = subprocess.run(["stat", "-c", "%w", str(f)], capture_output=True, text=True).stdout.split()
            fraction = human[1].split(".")[1] if "." in human[1] else "0"
            self.assertEqual((ok, value), (True, int(seconds) * 1000 + int(fraction.ljust(9, "0")[:3])))
        self.assertEqual(self.call("get_file_metadata", {"path": str(self.scratch / "missing")}),
                         (False, "No such file or directory (os error 2)"))

    def test_copy_dir_all_matches_diff(self):
        tree_root = make_tree_with_links(self.scratch)
        (tree_root / "d1" / "cycle").unlink()
        (tree_root / "d0" / "to_outside").unlink()
        destination = self.scratch / "copy" / "deep"
        replies = self.invoke([
            ("copy_dir_all", {"from": str(tree_root), "to": str(destination)}),
            ("copy_dir_all", {"from": str(tree_root), "to": str(tree_root / "d0" / "inside")}),
            ("copy_dir_all", {"from": str(self.scratch / "missing"), "to": str(self.scratch / "made")}),
        ])
        self.assertEqual(replies[0], (True, None))
        diff = subprocess.run(["diff", "-r", str(tree_root), str(destination)], capture_output=True, text=True)
        self.assertEqual(diff.returncode, 0, diff.stdout)
        self.assertFalse(os.path.islink(destination / "d1" / "to_big.JPG"))
        self.assertFalse(replies[1][0])
        self.assertFalse((tree_root / "d0" / "inside").exists())
        self.assertFalse(replies[2][0])
        self.assertTrue((self.scratch / "made").is_dir())

    def test_removals_answer_failures_and_keep_link_targets(self):
        tree_root = make_tree_with_links(self.scratch)
        file = self.put("plain.txt", b"p")
        replies = self.invoke([
            ("remove_file_dir", {"path": str(self.scratch / "missing")}),
            ("remove_file_dir", {"path": str(file)}),
            ("delete_file", {"source": str(self.scratch)}),
            ("delete_dir", {"source": str(file)}),
            ("copy_file_to_path", {"from": str(file), "to": str(self.scratch / "no" / "x")}),
            ("create_folder", {"path": str(file / "x")}),
            ("delete_dir", {"source": str(tree_root)}),
        ])
        self.assertEqual(replies[0], (True, None))
        self.assertEqual(replies[1], (False, "Not a directory (os error 20)"))
        self.assertEqual(replies[2], (False, "Is a directory (os error 21)"))
        self.assertEqual(replies[3], (False, "Not a directory (os error 20)"))
        self.assertEqual(replies[4], (False, "No such file or directory (os error 2)"))
        self.assertEqual(replies[5], (False, "Not a directory (os error 20)"))
        self.assertEqual(replies[6], (True, None))
        self.assertTrue(file.exists())
        self.assertFalse(tree_root.exists())
        self.assertEqual((self.scratch / "outside" / "big.bin").stat().st_size, 100000)
        log = self.log()
        self.assertIn("删除文件夹失败:path:" + str(file), log)
        self.assertIn("复制文件失败:path:" + str(file), log)
        self.assertIn("创建文件夹失败:path:" + str(file / "x"), log)


class DriveInfoTest(InvokeCase):
    def test_sizes_of_the_volume_double_match_statvfs(self):
        volumes = self.scratch / "volumes"
        for name in ("Down", "GPS"):
            (volumes / name).mkdir(parents=True)
        fs = os.statvfs(volumes / "Down")
        total, free = (fs.f_blocks * fs.f_frsize) >> 30, (fs.f_bavail * fs.f_frsize) >> 30
        mount = str(volumes / "Down") + "/"
        replies = self.invoke([
            ("get_drive_info", {"path": mount}),
            ("get_drive_info", {"path": "Down"}),
            ("get_drive_info", {"path": mount + "DCIM/x.JPG"}),
            ("get_drive_info", {"path": ""}),
        ], flags=["--volumes", str(volumes)])
        self.assertEqual(replies[0], (True, {"total_size": total, "free_size": free}))
        self.assertEqual(replies[1], (True, {"total_size": total, "free_size": free}))
        self.assertEqual(replies[2], (True, {"total_size": 0, "free_size": 0}))
        self.assertEqual(replies[3], (True, {"total_size": total, "free_size": free}))  # the first listed


class PermissionTest(InvokeCase):
    def test_unreadable_places(self):
        user = other_user_or_skip(self)
        tree_root = make_tree_with_links(self.scratch)
        secret = self.put("secret.txt", b"s")
        locked = self.scratch / "locked"
        locked.mkdir()
        (locked / "inner.txt").write_bytes(b"i")
        for folder, _, _ in os.walk(self.root):
            os.chmod(folder, 0o777)
        os.chmod(tree_root / "d0", 0o000)
        os.chmod(secret, 0o000)
        os.chmod(locked, 0o555)
        replies = self.invoke([
            ("get_folder_size", {"path": str(tree_root)}),
            ("read_file_by_line", {"path": str(secret)}),
            ("count_files_in_directory", {"dir": str(tree_root), "fileType": ""}),
            ("remove_flight", {"tab": 1, "paths": [str(locked)]}),
        ], user=user)
        self.assertEqual(replies[0], (True, 0))
        self.assertEqual(replies[1], (True, []))
        self.assertIn("读取逐行文件失败:path:" + str(secret) + ",报错信息Permission denied (os error 13)", self.log())
        self.assertEqual(replies[2], (True, 0))
        self.assertFalse(replies[3][0])
        self.assertIn("删除架次的文件发生错误，文件路径为：" + str(locked), replies[3][1])
        self.assertTrue((locked / "inner.txt").exists())


OPTICAL = {"@version": None, "Id": 3, "Name": "x", "Description": None, "Directory": None,
           "ImageDimensions": {"Width": 8192, "Height": 5460}, "CameraModelType": "Perspective",
           "CameraModelBand": "Visible", "SensorSize": 35.9, "FocalLength": 35.0,
           "Distortion": {"K1": 0.0, "K2": 0.0, "K3": 0.0, "P1": 0.0, "P2": 0.0, "Direct": True},
           "PrincipalPoint": {"X": 1.0, "Y": 2.0}, "AspectRatio": 1.0, "Skew": 0.0, "Exif": None}
EXPORT_ROW = {"Id": "0001", "Camera": 3, "Group": "G1", "Lat": 30.5, "Lon": 120.25, "AbsAlt": None, "Pitch": -90.0,
              "Roll": 0.0, "Yaw": 12.5, "Q": 50, "Date": "2024.05.06", "Time": "10.11.12"}


class NulPathTest(InvokeCase):
    def test_every_path_holding_nul_is_refused_and_nothing_is_touched(self):
        victim = self.put("victim.txt", b"keep")
        victim3 = self.put("victim3", b"keep")
        source = self.put("source.txt", b"new")
        nul = "\u0000"
        flight = {"id": "f", "label": "L", "size": 0, "path": str(victim) + nul, "tabModuleType": 1, "cameraMode": 3,
                  "createTime": 0, "dateTime": "", "photoNumber": 0, "copyState": 2}
        cases = [
            ("delete_file", "source", {"source": str(victim) + nul + ".tmp"}),
            ("write_wayline_file", "path", {"name": "A", "path": str(victim3) + nul, "data": "<kml/>"}),
            ("write_txt_file", "path", {"data": "x", "path": str(victim) + nul + ".tmp"}),
            ("write_bin_file", "path", {"buffer": [1], "path": str(victim) + nul + ".tmp", "flag": True}),
            ("copy_file_to_path", "to", {"from": str(source), "to": str(victim) + nul + ".tmp"}),
            ("copy_file_to_path", "from", {"from": str(source) + nul + "x", "to": str(victim)}),
            ("remove_file_dir", "path", {"path": str(self.scratch) + nul + "x"}),
            ("delete_dir", "source", {"source": str(self.scratch) + nul + "x"}),
            ("export_pos_file", "path", {"path": str(victim) + nul + ".csv", "data": [EXPORT_ROW]}),
            ("write_xml", "path", {"info": OPTICAL, "xmlType": 0, "path": str(victim) + nul + ".xml"}),
            ("handle_zip_file", "path", {"path": str(victim) + nul + ".zip"}),
            ("read_file_to_string", "path", {"path": str(victim) + nul + ".tmp"}),
            ("file_is_exist", "path", {"path": str(victim) + nul + ".tmp"}),
            ("save_flight", "flights", {"flights": [flight]}),
            ("add_copying_photos", "record", {"record": [{"path": str(victim) + nul, "camera": 1, "group_name": "g", "copy": False}]}),
        ]
        # A page sends a NUL as the JSON escape \u0000, as json.dumps writes it.
        calls = [(command, args) for command, _, args in cases]
        replies = self.invoke(calls)
        for (command, key, _), (ok, value) in zip(cases, replies):
            with self.subTest(command=command, key=key):
                self.assertFalse(ok, value)
                self.assertEqual(value, f"invalid args `{key}` for command `{command}`: the path holds a NUL character")
        self.assertEqual(victim.read_bytes(), b"keep")
        self.assertEqual(victim3.read_bytes(), b"keep")
        self.assertEqual(sorted(p.name for p in self.scratch.iterdir()), ["source.txt", "victim.txt", "victim3"])
        self.assertFalse((self.data / "userData" / "flights" / "f.json").exists())


class FileModeTest(InvokeCase):
    def test_rewritten_files_keep_their_mode_and_owner(self):
        os.umask(0o022)
        source = self.put("source.bin", b"new")
        writers = [
            ("write_txt_file", lambda path: {"data": "new", "path": str(path)}),
            ("write_bin_file", lambda path: {"buffer": [110, 101, 119], "path": str(path), "flag": True}),
            ("copy_file_to_path", lambda path: {"from": str(source), "to": str(path)}),
            ("write_xml", lambda path: {"info": OPTICAL, "xmlType": 0, "path": str(path)}),
            ("export_pos_file", lambda path: {"path": str(path), "data": [EXPORT_ROW]}),
        ]
        modes = [0o600, 0o755, 0o640]
        calls, targets = [], []
        for command, args in writers:
            for mode in modes:
                target = self.put(f"{command}-{mode:o}", b"old")
                os.chmod(target, mode)
                if os.geteuid() == 0:
                    os.chown(target, 4242, 4343)
                targets.append((command, mode, target))
                calls.append((command, args(target)))
            new = self.scratch / f"{command}-new"
            targets.append((command, None, new))
            calls.append((command, args(new)))
        # A file a user keeps beside the export under the name a fixed temporary would take.
        part = self.put(f"export_pos_file-{0o600:o}.part", b"mine")
        replies = self.invoke(calls)
        self.assertEqual(replies[:1], [(True, None)])
        for (command, mode, target), (ok, value) in zip(targets, replies):
            with self.subTest(command=command, mode=mode):
                self.assertTrue(ok, value)
                info = target.stat()
                self.assertNotEqual(target.read_bytes(), b"old")
                if mode is None:
                    self.assertEqual(info.st_mode & 0o7777, 0o644)
                    continue
                self.assertEqual(info.st_mode & 0o7777, mode)
                if os.geteuid() == 0:
                    self.assertEqual((info.st_uid, info.st_gid), (4242, 4343))
        self.assertEqual(part.read_bytes(), b"mine")
        leftovers = [p.name for p in self.scratch.iterdir() if p.name.endswith((".norva-tmp", ".part")) and p != part]
        self.assertEqual(leftovers, [])

    def test_a_new_copy_of_a_program_stays_executable(self):
        os.umask(0o022)
        program = self.put("tool.sh", b"#!/bin/sh\n")
        os.chmod(program, 0o755)
        self.assertEqual(self.call("copy_file_to_path", {"from": str(program), "to": str(self.scratch / "copy.sh")}),
                         (True, None))
        self.assertEqual((self.scratch / "copy.sh").stat().st_mode & 0o7777, 0o755)


class OpenerTest(InvokeCase):
    def test_openers_through_the_recording_double(self):
        record = self.root / "opened.jsonl"
        folder = self.scratch
        file = self.put("f.txt")
        replies = self.invoke([
            ("open_folder", {"path": str(folder)}),
            ("open_folder", {"path": str(file)}),
            ("open_folder", {"path": "--help"}),
            ("open_website", {"path": "https://example.org/x?y=1"}),
            ("open_website", {"path": "file:///etc/passwd"}),
            ("open_website", {"path": "javascript:alert(1)"}),
            ("open_folder", {"path": str(folder) + "\u0000x"}),
        ], env={"NORVA_OPENER_RECORD": str(record)})
        self.assertEqual(replies[:6], [(True, None)] * 6)
        self.assertEqual(replies[6], (False, "invalid args `path` for command `open_folder`: the path holds a NUL character"))
        opened = [json.loads(line) for line in record.read_text().splitlines()]
        self.assertEqual(opened, [
            {"program": "xdg-open", "argument": str(folder)},
            {"program": "xdg-open", "argument": "https://example.org/x?y=1"},
        ])


class DocumentOpenerTest(InvokeCase):
    """The help manual and the privacy policy in the user's language, below the program folder; a
    missing document or an opener that cannot be started is answered with its text."""

    def program_folder(self, documents):
        folder = self.root / "program"
        (folder / "resources" / "config").mkdir(parents=True)
        for relative in documents:
            (folder / relative).parent.mkdir(parents=True, exist_ok=True)
            (folder / relative).write_bytes(b"%PDF-1.4\n")
        settings = self.data / "userData" / "settings"
        settings.mkdir(parents=True)
        (settings / "settings.json").write_text(json.dumps({"language": "EN", "theme": "Dark", "skip_login": True}))
        return folder

    def test_documents_by_language_and_their_failures(self):
        program = self.program_folder(["resources/help/Help-EN.pdf"])
        record = self.root / "opened.jsonl"
        flags = ("--resources", str(program))
        replies = self.invoke([("open_help_file", {}), ("open_policy_file", {})],
                              env={"NORVA_OPENER_RECORD": str(record)}, flags=flags)
        help_path = program / "resources" / "help" / "Help-EN.pdf"
        policy_path = program / "resources" / "config" / "Policy-EN.pdf"
        # the answer is the path, which the page tells in its own language; the log line keeps its text
        self.assertEqual(replies, [(True, None), (False, str(policy_path))])
        self.assertEqual([json.loads(line) for line in record.read_text().splitlines()],
                         [{"program": "xdg-open", "argument": str(help_path)}])
        self.assertIn(f"隐私政策文档不存在: {policy_path}", self.log())

        # An opener that cannot be started: its reason reaches the page.
        unwritable = self.root / "no-such-folder" / "opened.jsonl"
        self.assertEqual(self.call("open_help_file", {}, env={"NORVA_OPENER_RECORD": str(unwritable)}, flags=flags),
                         (False, f"{help_path}: the opener record cannot be written"))
        self.assertIn("启动explorer失败: the opener record cannot be written", self.log())


if __name__ == "__main__":
    invoke.INVOKE = sys.argv[1]
    ARCHIVES = sys.argv[2]
    import unittest
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
