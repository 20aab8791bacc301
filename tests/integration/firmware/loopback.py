"""Starts the loopback server of tests/tools for a test run and reads its request log."""
import subprocess
from pathlib import Path


class LoopbackServer:
    def __init__(self, source_dir, root, workdir, cert=None, key=None):
        self.log = Path(workdir) / "requests.log"
        self.log.write_text("")
        command = ["/usr/bin/python3", str(Path(source_dir) / "tests/tools/loopback_server/loopback_server.py"),
                   "--root", str(root), "--log", str(self.log)]
        if cert:
            command += ["--cert", str(cert), "--key", str(key)]
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE)
        self.port = int(self.process.stdout.readline())

    def requests(self):
        return self.log.read_text().splitlines()

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()
