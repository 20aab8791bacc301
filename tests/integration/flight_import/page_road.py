"""The copy of a camera flight as the page builds it: the program's listing of the camera (the
"readFlightFiles" event of a running norva-invoke), turned by the page's own code
(page_copy_rows.ts) into the rows and records that the copy's calls take."""
import json
import subprocess
from pathlib import Path

HERE = Path(__file__).resolve().parent
PAGE_NOW = 1714529471000  # the page's clock, in ms: it goes into the flight's id


def page_copy(session, vite_node, target, now, camera, mode):
    """The rows and records of a copy of the first flight the session lists into `target`.
    camera: {"sn", "model"} as the page knows the camera; mode: its lens mode (3 five lenses)."""
    payload = session.wait_event("readFlightFiles")[0]["payload"]
    mounts = [e["payload"]["drive"] for e in session.events("handleDrives")]
    request = {"payload": payload, "mounts": mounts, "target": str(target), "now": now, "camera": camera,
               "drone": "M300", "mode": mode}
    built = subprocess.run([str(vite_node), str(HERE / "page_copy_rows.ts")], input=json.dumps(request).encode(),
                           capture_output=True, cwd=HERE.parent.parent.parent / "web")
    if built.returncode != 0:
        raise AssertionError("the page could not build the copy: " + built.stderr.decode(errors="replace"))
    out = json.loads(built.stdout)
    return out["rows"], out["records"]
