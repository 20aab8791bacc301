"""Starts loopback_server.py for a test run and reads its request log; makes a throwaway CA for its
HTTPS mode."""
import subprocess
from pathlib import Path

SERVER = Path(__file__).parent / "loopback_server.py"


def make_throwaway_ca(folder):
    """A certificate authority and a server certificate for 127.0.0.1 signed by it, made with openssl
    in `folder`; answers the paths (ca.pem, server.pem, server.key)."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)

    def openssl(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True, capture_output=True)

    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", "ca.key",
            "-out", "ca.pem", "-days", "2", "-subj", "/CN=norva throwaway test CA",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", "server.key",
            "-out", "server.csr", "-subj", "/CN=127.0.0.1")
    (folder / "server.ext").write_text("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                       "extendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "server.pem", "-days", "2", "-extfile", "server.ext")
    return folder / "ca.pem", folder / "server.pem", folder / "server.key"


class LoopbackServer:
    def __init__(self, root, workdir, cert=None, key=None):
        self.log = Path(workdir) / f"requests-{'https' if cert else 'http'}.log"
        self.log.write_text("")
        command = ["/usr/bin/python3", str(SERVER), "--root", str(root), "--log", str(self.log)]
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
