#!/usr/bin/env python3
"""Sorting a reference file as the user meets it: whole processes, beside GNU sort.

    bench/sort-vs-gnu.py [--build DIR] [--before DIR] [--mb MB] [--runs N] [--order NAME] [--keep]

A reference file is generated (bench/generate-refs from examples/refs.ref; 106 MB hold about
250,000 references) and two commands run, each the best of N runs:

    LC_ALL=C sort -t TAB -k1,1 LINES -o OUT   the same references as one line each: the author
                                              line, a tab, the whole reference (its line breaks
                                              as 0x01 bytes)
    citavox-cli sort FILE OUT.ref             the whole job: the map checked, every reference
                                              read and keyed, sorted, written beside OUT.ref,
                                              forced to the disk and renamed

The file's map is made before the first timed run, as it is for a file the user has opened. The
ratio is citavox-cli's time over GNU sort's (1.0: as fast). Processor times (user + system) are
those of the best run. With --before, the citavox-cli of another build (an earlier version) runs
in the same conditions too. The machine's load average is printed before and after.
"""

import argparse
import os
import shutil
import subprocess
import tempfile

from wholeprocess import best_of, programs

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def lines_of(path, out):
    """Writes each reference of `path` as one line: its author line, a tab, the reference."""
    data = open(path, "rb").read()
    with open(out, "wb") as f:
        for block in data.split(b"\r\n\r\n"):
            if not block.strip():
                continue
            lines = block.split(b"\r\n")
            author = lines[1] if len(lines) > 1 else b""
            f.write(author + b"\t" + block.replace(b"\r\n", b"\x01") + b"\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--before", help="a build of an earlier version to time as well")
    parser.add_argument("--mb", type=int, default=106)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--order", default="author")
    parser.add_argument("--keep", action="store_true", help="keep the generated files")
    args = parser.parse_args()

    cli, generator = programs(args.build, "citavox-cli", "generate-refs")
    work = tempfile.mkdtemp(prefix="citavox-sort-bench-")
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"))
    try:
        path = os.path.join(work, "refs.ref")
        subprocess.run([generator, os.path.join(ROOT, "examples", "refs.ref"), path,
                        str(args.mb)], check=True)
        lines = os.path.join(work, "refs.txt")
        lines_of(path, lines)
        sorted_ref = os.path.join(work, "sorted.ref")
        sort = [cli, "sort", path, sorted_ref, "--order", args.order]
        subprocess.run(sort, stdout=subprocess.DEVNULL, check=True, env=env)  # makes the map
        count = os.path.getsize(os.path.splitext(path)[0] + ".map") // 6
        print("load average %.2f %.2f %.2f" % os.getloadavg())
        gnu = best_of(args.runs, ["sort", "-t", "\t", "-k1,1", lines, "-o",
                                  os.path.join(work, "sorted.txt")],
                      dict(os.environ, LC_ALL="C"))
        ours = best_of(args.runs, sort, env)
        before = None
        if args.before:
            before = best_of(args.runs, [os.path.join(args.before, "bin", "citavox-cli")] + sort[1:],
                             env)
        size = os.path.getsize(path)

        def figure(name, t):
            return (f"{name:>12} {t[0] * 1000:7.0f} ms  {size / t[0] / 1e6:6.1f} MB/s"
                    f"  user {t[1] * 1000:6.0f} ms  system {t[2] * 1000:5.0f} ms")

        print(f"{size / 1e6:.0f} MB, {count} references, order {args.order}")
        print(figure("GNU sort", gnu))
        print(figure("citavox-cli", ours))
        if before:
            print(figure("before", before))
            print(f"before: {before[0] / gnu[0]:.2f} times as long as GNU sort")
        print(f"citavox-cli takes {ours[0] / gnu[0]:.2f} times as long as GNU sort")
        print("load average %.2f %.2f %.2f" % os.getloadavg())
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
