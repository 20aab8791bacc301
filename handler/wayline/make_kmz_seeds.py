#!/usr/bin/python3
"""Writes the KMZ reading fuzz seeds into fuzz_corpus/kmz (run from anywhere)."""
import zipfile
from pathlib import Path

OUT = Path(__file__).resolve().parent / "fuzz_corpus" / "kmz"


def make(name, entries, method=zipfile.ZIP_STORED):
    with zipfile.ZipFile(OUT / name, "w", method) as package:
        for entry, data in entries:
            package.writestr(entry, data)


OUT.mkdir(parents=True, exist_ok=True)
make("ours", [("wpmz/", b""), ("wpmz/template.kml", b"<kml/>")])
make("parent", [("../x.kml", b"p"), ("/abs/y.kml", b"a")])
make("deflated", [("doc.kml", b"k" * 300)], zipfile.ZIP_DEFLATED)
make("upper", [("doc.KML", b"x")])
(OUT / "plain").write_bytes(b"not a zip")
