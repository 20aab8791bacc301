#!/usr/bin/python3
"""get_camera_firmware on a large package from the loopback server, against curl -o, unzip and cp to
three folders; abort latency; the updater's signature check against minisign -V.

    bench/firmware/bench_firmware.py BUILD_DIR [SIZE_MB]

Prints each figure with its goal. Run by hand; nothing here is a test.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parents[1]
sys.path.insert(0, str(SOURCE / "tests/integration"))
sys.path.insert(0, str(SOURCE / "tests/tools/loopback_server"))
from invoke_lines import Invoke  # noqa: E402
from loopback import LoopbackServer  # noqa: E402


def make_package(path, size):
    block = os.urandom(1 << 20)
    import zipfile
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED, allowZip64=True) as z:
        with z.open("NV_2.1.bin", "w", force_zip64=True) as out:
            for i in range(size >> 20):
                out.write(block[i % 7:] + block[: i % 7])


def drive(path, camera):
    return {"camera": camera, "folders": [], "files": [], "drive": str(path), "name": path.name,
            "total": 0, "free": 0, "flight_folders": None, "flight_files": None}


def config_row():
    return {"label": "B", "model": "NORVAT587PRO", "storageType": 1, "cameraType": 3, "sensorWidth": 1.0, "sensorHeight": 1.0,
            "pixelWidth": 1, "pixelHeight": 1, "pixelSize": 1.0, "focalLength": 1.0, "sideFocalLength": 1.0,
            "lifeCycle": 1, "focalLength35mm": 1.0, "inWayline": True, "rule": 1, "writePos": True,
            "inCalculator": True, "cx": None, "cy": None}


def timed(command, **kw):
    start = time.monotonic()
    subprocess.run(command, check=True, **kw)
    return time.monotonic() - start


def max_rss_kb(invoke, lines, work):
    """Runs norva-invoke under /usr/bin/time; answers (seconds, max RSS in KiB)."""
    (work / "lines.jsonl").write_text("".join(json.dumps(line) + "\n" for line in lines))
    start = time.monotonic()
    with open(work / "lines.jsonl") as stdin:
        done = subprocess.run(["/usr/bin/time", "-f", "%M", invoke, "--data-dir", str(work / "data"), "--test-commands"],
                              stdin=stdin, capture_output=True, text=True, env={**os.environ, **ENV}, check=True)
    seconds = time.monotonic() - start
    return seconds, int(done.stderr.strip().splitlines()[-1]), done.stdout


def main():
    build, size_mb = Path(sys.argv[1]), int(sys.argv[2]) if len(sys.argv) > 2 else 500
    invoke = str(build / "bin/norva-invoke")
    work = Path(tempfile.mkdtemp(prefix="norva_bench_fw_"))
    server = None
    try:
        served = work / "served"
        served.mkdir()
        make_package(served / "fw.zip", size_mb << 20)
        server = LoopbackServer(served, work)
        measure(invoke, server, work)
    finally:
        if server:
            server.stop()
        shutil.rmtree(work, ignore_errors=True)


def measure(invoke, server, work):
    global ENV
    ENV = {"NORVA_SERVICE_BASE": f"http://127.0.0.1:{server.port}"}
    camera = work / "camera"
    disks = [camera / n for n in ("GPS", "LENS1", "LENS2", "LENS3")]
    for disk in disks:
        disk.mkdir(parents=True)
    attach = {"cmd": "test_attach_camera",
              "args": {"config": config_row(), "drives": [drive(d, i) for i, d in enumerate(disks)]}}
    fetch = {"cmd": "get_camera_firmware", "args": {"url": "/ok/fw.zip", "version": "2.1"}}

    # The tools a user would otherwise run, one after the other.
    url = f"http://127.0.0.1:{server.port}/ok/fw.zip"
    t_curl = timed(["curl", "-s", "-o", str(work / "c.zip"), url])
    t_unzip = timed(["unzip", "-q", "-o", str(work / "c.zip"), "-d", str(work / "u")])
    t_cp = sum(timed(["cp", str(work / "u/NV_2.1.bin"), str(d / "x.bin")]) for d in disks[1:])
    tools = t_curl + t_unzip + t_cp

    _, base_rss, _ = max_rss_kb(invoke, [attach], work)
    norva, rss, out = max_rss_kb(invoke, [attach, fetch], work)
    assert '"reply":2,"ok":true' in out, out
    print(f"norva {norva:.2f} s; curl {t_curl:.2f} + unzip {t_unzip:.2f} + cp x3 {t_cp:.2f} "
          f"= {tools:.2f} s; throughput ratio {tools / norva:.2f} (goal >= 0.9)")
    print(f"memory: max RSS {rss / 1024:.1f} MiB, {(rss - base_rss) / 1024:.1f} MiB above an idle run (goal < 20)")

    # Abort latency: the abort sent while the body streams, until the reply.
    latencies = []
    for _ in range(20):
        shutil.rmtree(work / "data" / "temp", ignore_errors=True)
        process = Invoke(invoke, work / "data", ENV)
        process.send(attach)
        number = process.send({"cmd": "get_camera_firmware", "args": {"url": "/drip/fw.zip", "version": "2.1"}})
        while not process.events("value-updated"):  # the body is streaming: the abort listener is up
            process.lines.append(json.loads(process.process.stdout.readline()))
        sent = time.monotonic()
        process.send({"emit": "abort_download", "payload": None})
        ok, _ = process.wait_reply(number)
        latencies.append(time.monotonic() - sent)
        process.finish()
        assert not ok
    p95 = statistics.quantiles(latencies, n=20)[-1]
    print(f"abort: median {statistics.median(latencies) * 1000:.0f} ms, p95 {p95 * 1000:.0f} ms (goal < 200)")

    verify = Path(invoke).parent / "minisign_verify_bench"
    if verify.exists():
        package = work / "u/NV_2.1.bin"
        subprocess.run(["minisign", "-G", "-W", "-p", str(work / "pk"), "-s", str(work / "sk")], check=True,
                       capture_output=True)
        subprocess.run(["minisign", "-S", "-s", str(work / "sk"), "-m", str(package), "-x", str(work / "sig")],
                       check=True, capture_output=True)
        t_minisign = min(timed(["minisign", "-V", "-q", "-p", str(work / "pk"), "-m", str(package), "-x",
                                str(work / "sig")]) for _ in range(3))
        t_norva = min(timed([str(verify), str(work / "pk"), str(work / "sig"), str(package)]) for _ in range(3))
        print(f"verify: norva {t_norva:.2f} s, minisign -V {t_minisign:.2f} s, ratio {t_minisign / t_norva:.2f} "
              "(goal >= 1)")


if __name__ == "__main__":
    main()
