#!/usr/bin/python3
"""Where the CPU of a tagged import's ExifTools goes: norva's own stay-open stream of one chunk is
recorded from a real import, then replayed under valgrind, which counts the instructions ExifTool
runs (the same on a busy machine as on a quiet one). Printed: the instructions of starting ExifTool
for a chunk (Perl, ExifTool's code, and what the first write loads), of each photo and of the "-v"
report lines in it; and, of the start, what ExifTool loads to resolve each tag name of the stream:
besides its writer, the modules of every format and maker-note table that has a tag of that name.

    exiftool_cpu_split.py BUILD_DIR [PHOTOS_PER_LENS] [WIDTHxHEIGHT]

Needs valgrind. A run takes a few minutes.
"""
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from import_run import camera_plan, import_flight
from bench_tagged_import import EXIFTOOL, blocks_of, exiftool_wrapper, real_size_photos

VALGRIND = shutil.which("valgrind")


def instructions(command, stdin=None):
    done = subprocess.run([VALGRIND, "--tool=callgrind", "--callgrind-out-file=/dev/null", *command],
                          input=stdin, capture_output=True)
    found = re.search(rb"Collected : (\d+)", done.stderr)
    if done.returncode != 0 or not found:
        sys.exit(f"{command[0]} failed under valgrind: {done.stderr.decode(errors='replace')[-500:]}")
    return int(found.group(1))


def stream_of(blocks, out, verbose=True):
    """A stay-open stream writing the blocks into `out`, as norva writes them."""
    lines = []
    for target, arguments, source in blocks:
        lines += [f"-filename={out / target}", *arguments, source, *(["-v"] if verbose else []), "-execute"]
    return ("\n".join(lines + ["-stay_open", "false"]) + "\n").encode()


def run_stream(stream, out):
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir()
    return instructions([EXIFTOOL, "-stay_open", "true", "-@", "-"], stream)


# Lists, for each tag argument, the ExifTool modules that setting it loads.
MODULES_BY_TAG = r'''
use Image::ExifTool;
my $et = Image::ExifTool->new;
for my $arg (@ARGV) {
    my %before = %INC;
    my ($tag, $value) = $arg =~ /^-([^=]+?)#?=(.*)$/s or next;
    $et->SetNewValue($tag, $value);
    print join(" ", $tag, sort grep { !$before{$_} && m{^Image/ExifTool/} } keys %INC), "\n";
}
'''


def main():
    if not VALGRIND:
        sys.exit("valgrind is needed (apt-get install valgrind)")
    build = Path(sys.argv[1]).resolve()
    photos = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    size = sys.argv[3] if len(sys.argv) > 3 else "2400x1800"
    work = Path(tempfile.mkdtemp(prefix="norva_bench_cpu_"))
    try:
        plan = camera_plan(build, work, photos, "--write-pos")
        real_size_photos(plan["rows"], size)
        record = work / "record"
        import_flight(build, work, plan, env={"NORVA_EXIFTOOL_PATH": str(exiftool_wrapper(record, record=True))})
        blocks = blocks_of(sorted(record.glob("stream.*.args"))[0].read_text())
        if len(blocks) < 2:
            sys.exit("a chunk of at least two photos is needed (more photos per lens)")
        out = work / "out"
        bare = instructions([EXIFTOOL, "-ver"])
        one = run_stream(stream_of(blocks[:1], out), out)
        many = run_stream(stream_of(blocks, out), out)
        quiet = run_stream(stream_of(blocks, out, verbose=False), out)
        photo = (many - one) / (len(blocks) - 1)
        start = one - photo
        loaded = subprocess.run(["perl", "-e", MODULES_BY_TAG, "--", *blocks[0][1]], check=True, capture_output=True, text=True).stdout
        per_tag = [line.split() for line in loaded.splitlines()]
        modules = sorted({m for _, *found in per_tag for m in found})
        core = instructions(["perl", "-e", "use Image::ExifTool;"])
        with_modules = instructions(["perl", "-e", "use Image::ExifTool; " + " ".join(f"require '{m}';" for m in modules)])

        g = 1e9
        chunk = start + 50 * photo
        print(f"{len(blocks)} photos of one chunk, ExifTool {subprocess.run([EXIFTOOL, '-ver'], capture_output=True, text=True).stdout.strip()}; "
              f"instructions counted by valgrind")
        print(f"start of a session (Perl, ExifTool, what the first write loads): {start / g:.2f} G")
        print(f"  of which Perl and ExifTool's own code (exiftool -ver): {bare / g:.2f} G")
        print(f"  of which the {len(modules)} ExifTool modules that setting the tags loads (the writer, the tag lookup, "
              f"every table that has a tag of one of the names): {(with_modules - core) / g:.2f} G")
        print(f"each photo: {photo / 1e6:.1f} M, of which -v and its report lines {(many - quiet) / len(blocks) / 1e6:.2f} M")
        print(f"a chunk of 50 photos: {chunk / g:.2f} G, the start {100 * start / chunk:.0f}% of it")
        for tag, *found in per_tag:
            if found:
                print(f"  {tag}: {' '.join(Path(m).stem for m in found)}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
