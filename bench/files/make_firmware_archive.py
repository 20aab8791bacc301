#!/usr/bin/python3
"""Writes a firmware-like archive of about SIZE_MB megabytes unpacked: a few large images of mixed
random and repetitive blocks, a folder of small configuration files, deflated.

usage: make_firmware_archive.py OUT.zip [SIZE_MB]
"""
import os
import random
import sys
import zipfile

out = sys.argv[1]
size_mb = int(sys.argv[2]) if len(sys.argv) > 2 else 500
rng = random.Random(7)
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
    archive.writestr("firmware/", b"")
    archive.writestr("firmware/config/", b"")
    for i in range(200):
        archive.writestr(f"firmware/config/part_{i:03d}.ini", f"[part]\nid={i}\nvalue={rng.random()}\n" * 20)
    images = 5
    for i in range(images):
        with archive.open(f"firmware/image_{i}.bin", "w", force_zip64=True) as entry:
            for block in range(size_mb // images):
                entry.write(os.urandom(1 << 19) + bytes([block % 256]) * (1 << 19))
