"""Runs posemill as norva does: one process, arguments as a vector, standard output read to its
end. The program finds its offset table beside its executable, so each test places the program
(hard-linked, or copied) in a folder of its own next to the table it needs."""
import csv
import io
import os
import shutil
import subprocess
import tempfile


class Install:
    def __init__(self, posemill, offset_table=None):
        self.root = tempfile.mkdtemp(prefix="posemill-test-")
        self.program = os.path.join(self.root, "bin", "posemill")
        os.makedirs(os.path.dirname(self.program))
        try:
            os.link(posemill, self.program)
        except OSError:
            shutil.copy2(posemill, self.program)
        if offset_table is not None:
            os.makedirs(os.path.join(self.root, "bin", "config"))
            shutil.copy(offset_table, os.path.join(self.root, "bin", "config", "offset.csv"))
        self.work = os.path.join(self.root, "work")
        os.makedirs(self.work)

    def run(self, *args, cwd=None):
        return Run(subprocess.run([self.program, *args], cwd=cwd or self.work, capture_output=True,
                                  timeout=120))

    def log_lines(self):
        with open(os.path.join(self.work, "log.txt"), "rb") as f:
            return f.read().decode("utf-8").split("\r\n")[:-1]

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class Run:
    def __init__(self, completed):
        self.status = completed.returncode
        self.stdout = completed.stdout.decode("utf-8")
        self.stderr = completed.stderr.decode("utf-8", "replace")

    def table(self):
        return list(csv.reader(io.StringIO(self.stdout)))

    def records(self):
        return list(csv.DictReader(io.StringIO(self.stdout)))
