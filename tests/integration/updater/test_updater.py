#!/usr/bin/python3
"""The updater's check and installation through norva-invoke, against the loopback server over HTTPS
with a throwaway CA, packages signed with minisign and a recording installer.

Arguments: norva-invoke.
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parents[1]))
sys.path.insert(0, str(Path(__file__).parents[2] / "tools/loopback_server"))
from invoke_lines import Invoke  # noqa: E402
from loopback import LoopbackServer, make_throwaway_ca  # noqa: E402

INVOKE = None
WORK = None
HTTPS = None
CA = None
PACKAGE = bytes(range(256)) * 1200 + b"norva 5.6.0"
CHANNEL = 7

RECORDER = """#!/usr/bin/python3
import shutil, sys
from pathlib import Path
record = Path(sys.argv[1])
record.mkdir(parents=True, exist_ok=True)
(record / "argv").write_text("\\n".join(sys.argv[1:]))
shutil.copyfile(sys.argv[-1], record / "package")
sys.exit(int(sys.argv[2]) if len(sys.argv) > 3 else 0)
"""


def minisign(*args):
    subprocess.run(["minisign", *args], cwd=WORK, check=True, capture_output=True)


def make_packages(served):
    """Keys, packages and manifests; answers the Base64 of the trusted public key file."""
    served.mkdir()
    minisign("-G", "-W", "-p", "trusted.pub", "-s", "trusted.key")
    minisign("-G", "-W", "-p", "other.pub", "-s", "other.key")
    (WORK / "package.deb").write_bytes(PACKAGE)
    minisign("-S", "-s", "trusted.key", "-m", "package.deb", "-x", "prehashed.sig", "-t", "norva 5.6.0")
    minisign("-S", "-l", "-s", "trusted.key", "-m", "package.deb", "-x", "legacy.sig", "-t", "norva 5.6.0")
    minisign("-S", "-s", "other.key", "-m", "package.deb", "-x", "other.sig", "-t", "norva 5.6.0")
    signatures = {name: (WORK / f"{name}.sig").read_text() for name in ("prehashed", "legacy", "other")}
    lines = signatures["prehashed"].split("\n")
    lines[2] = "trusted comment: norva 9.9.9"
    signatures["comment"] = "\n".join(lines)

    (served / "norva_5.6.0.deb").write_bytes(PACKAGE)
    flipped = bytearray(PACKAGE)
    flipped[1000] ^= 1
    (served / "flipped.deb").write_bytes(bytes(flipped))

    def manifest(name, version="5.6.0", package="norva_5.6.0.deb", signature="prehashed", scheme="https"):
        url = f"{scheme}://127.0.0.1:{HTTPS.port}/ok/{package}"
        text = json.dumps({
            "version": version, "notes": "Faster copies", "pub_date": "2026-12-01T00:00:00Z",
            "platforms": {"linux-x86_64": {"url": url, "signature": base64.b64encode(signatures[signature].encode()).decode()}},
        })
        (served / f"{name}.json").write_text(text)

    manifest("prehashed")
    manifest("legacy", signature="legacy")
    manifest("flipped", package="flipped.deb")
    manifest("other", signature="other")
    manifest("comment", signature="comment")
    manifest("equal", version="5.5.1")
    manifest("http", scheme="http")
    manifest("missing", package="missing.deb")
    return base64.b64encode((WORK / "trusted.pub").read_bytes()).decode()


class Updater(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp(prefix="norva_updater_it_"))
        self.record = self.root / "record"
        recorder = self.root / "recorder.py"
        recorder.write_text(RECORDER)
        recorder.chmod(0o755)
        self.env = {"NORVA_UPDATE_PUBKEY": PUBKEY, "NORVA_UPDATE_CA_FILE": str(CA),
                    "NORVA_UPDATE_INSTALLER": f"{recorder} {self.record}"}

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def endpoint(self, manifest):
        return f"https://127.0.0.1:{HTTPS.port}/ok/{manifest}.json"

    def run_update(self, manifest, env=None):
        """check and download_and_install in one program run: (check reply, install reply, channel)."""
        environment = {**self.env, "NORVA_UPDATE_URL": self.endpoint(manifest), **(env or {})}
        invoke = Invoke(INVOKE, self.root / "data", environment, extra_args=())
        check = invoke.call("plugin:updater|check", {})
        install = invoke.call("plugin:updater|download_and_install", {"channel": f"__CHANNEL__:{CHANNEL}"})
        replies = invoke.wait_reply(check), invoke.wait_reply(install)
        invoke.finish()
        return replies[0], replies[1], invoke.channel(CHANNEL)

    def assert_nothing_installed(self):
        self.assertFalse(self.record.exists())
        update = self.root / "data" / "temp" / "update"
        self.assertEqual(list(update.iterdir()) if update.exists() else [], [])

    def test_a_newer_signed_package_reaches_the_installer(self):
        for manifest in ("prehashed", "legacy"):
            with self.subTest(manifest=manifest):
                shutil.rmtree(self.record, ignore_errors=True)
                check, install, messages = self.run_update(manifest)
                self.assertEqual(check, (True, {"version": "5.6.0", "body": "Faster copies",
                                                "date": "2026-12-01T00:00:00Z"}))
                self.assertEqual(install, (True, None))
                self.assertEqual((self.record / "package").read_bytes(), PACKAGE)
                argv = (self.record / "argv").read_text().split("\n")
                self.assertEqual(argv[0], str(self.record))
                self.assertEqual(Path(argv[1]).name, "norva_5.6.0.deb")
                self.assertFalse(Path(argv[1]).exists())  # removed once installed
                self.assertEqual(messages[0], {"event": "Started", "data": {"contentLength": len(PACKAGE)}})
                self.assertEqual(messages[-1], {"event": "Finished"})
                progress = messages[1:-1]
                self.assertTrue(progress)
                self.assertEqual({m["event"] for m in progress}, {"Progress"})
                self.assertEqual(sum(m["data"]["chunkLength"] for m in progress), len(PACKAGE))

    def test_what_fails_a_check_installs_nothing_and_names_the_step(self):
        cases = [
            # manifest, environment, check reply, install failure text
            ("flipped", {}, True, "update verification failed: signature check failed at the file signature"),
            ("other", {}, True, "update verification failed: signature check failed at the key id"),
            ("comment", {}, True, "update verification failed: signature check failed at the global signature"),
            ("equal", {}, None, "no update available"),
            ("http", {}, True, "update download failed: "),
            ("missing", {}, True, "update download failed: the server answered status 404"),
            ("prehashed", {"NORVA_UPDATE_CA_FILE": ""}, False, "update check failed: "),
            ("prehashed", {"NORVA_UPDATE_URL": ""}, False, "no update endpoint configured"),
            ("prehashed", {"NORVA_UPDATE_URL": f"http://127.0.0.1:{HTTPS.port}/ok/prehashed.json"}, False,
             "update check failed: "),
            ("prehashed", {"NORVA_UPDATE_PUBKEY": ""}, True, "update verification failed: no update public key configured"),
            ("prehashed", {"NORVA_UPDATE_INSTALLER": ""}, True, "update install failed: cannot install updates"),
            ("prehashed", {"NORVA_UPDATE_INSTALLER": "recorder.py x"}, True,
             "update install failed: the installer program is not an absolute path"),
        ]
        for manifest, env, offered, failure in cases:
            with self.subTest(manifest=manifest, env=env):
                requests = len(HTTPS.requests())
                check, install, _ = self.run_update(manifest, env)
                if offered is None:
                    self.assertEqual(check, (True, None))
                else:
                    self.assertEqual(check[0], offered, check)
                self.assertFalse(install[0])
                self.assertIn(failure, install[1])
                self.assert_nothing_installed()
                if manifest == "http":
                    self.assertNotIn("/ok/norva_5.6.0.deb", HTTPS.requests()[requests:])

    def test_a_failing_installer_fails_the_installation_with_its_status(self):
        recorder = self.root / "recorder.py"
        check, install, _ = self.run_update("prehashed", {"NORVA_UPDATE_INSTALLER": f"{recorder} {self.record} 3"})
        self.assertEqual(install, (False, "update install failed: the installer ended with status 3"))


def main():
    global INVOKE, WORK, HTTPS, CA, PUBKEY
    INVOKE = sys.argv[1]
    WORK = Path(tempfile.mkdtemp(prefix="norva_updater_server_"))
    CA, cert, key = make_throwaway_ca(WORK / "ca")
    served = WORK / "served"
    served.mkdir()
    HTTPS = LoopbackServer(served, WORK, cert, key)
    try:
        shutil.rmtree(served)
        PUBKEY = make_packages(served)
        result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    finally:
        HTTPS.stop()
        shutil.rmtree(WORK, ignore_errors=True)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
