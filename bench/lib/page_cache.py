"""Evicting a benchmark's own files from the page cache, so that each run reads them from the disk
as a user's first read would, without touching the cache of anything else on the machine."""
import os
from pathlib import Path


def evict(*roots):
    """Writes back and drops the cached pages of every file under the roots (files or folders)."""
    for root in map(Path, roots):
        files = [root] if root.is_file() else [p for p in root.rglob("*") if p.is_file() and not p.is_symlink()]
        for path in files:
            fd = os.open(path, os.O_RDONLY)
            try:
                os.fdatasync(fd)  # dirty pages are not dropped
                os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
            finally:
                os.close(fd)
