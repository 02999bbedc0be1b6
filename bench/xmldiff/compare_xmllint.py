#!/usr/bin/env python3
"""Times `quillet xml-diff` against `xmllint --stream --noout` on the same pair.

xmllint's strict streaming parse of both files is the floor for a conformant
parser here. The goals: at most 1.0 times its wall time on the "short" pair
(1.2 million children of about 46 bytes), at most 0.6 on the "catalog" pair,
and a peak memory no larger than the two files. For context, a pugixml DOM
load of both files (bench/xmldiff/pugixml_load, built when libpugixml-dev is
present) runs beside them: a parser that only builds a tree and checks far
less. Runs alternate, so all see the same machine load; medians of wall
time, CPU time (user + system) and peak resident memory are printed with
the ratios.

Usage: compare_xmllint.py [--quillet PATH] [--pugixml PATH] [--runs N] [--shape catalog|short] [DIR]
DIR holds old.xml and new.xml (written by generate_pair.py in that shape
when missing).
"""

import argparse
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from measure import measure  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir", nargs="?", default=os.path.join(HERE, "..", "out", "xmldiff"))
    parser.add_argument("--quillet", default=os.path.join(HERE, "..", "..", "build", "quillet"))
    parser.add_argument("--pugixml", default=os.path.join(HERE, "..", "..", "build", "bench", "xmldiff",
                                                          "pugixml_load"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--shape", choices=["catalog", "short"], default="catalog")
    args = parser.parse_args()

    old = os.path.join(args.dir, "old.xml")
    new = os.path.join(args.dir, "new.xml")
    if not (os.path.exists(old) and os.path.exists(new)):
        subprocess.run([sys.executable, os.path.join(HERE, "generate_pair.py"), args.dir, "--shape", args.shape],
                       check=True)
    size_mb = (os.path.getsize(old) + os.path.getsize(new)) / 1e6

    commands = {
        "quillet xml-diff": [args.quillet, "xml-diff", old, new],
        "xmllint --stream": ["xmllint", "--stream", "--noout", old, new],
    }
    if os.path.exists(args.pugixml):
        commands["pugixml DOM"] = [args.pugixml, old, new]
    samples = {name: [] for name in commands}
    for run in range(args.runs):
        for name, command in commands.items():
            wall, cpu, peak, code = measure(command)
            expected = (0, 1) if name.startswith("quillet") else (0,)
            if code not in expected:
                sys.exit("%s failed with exit status %d" % (name, code))
            samples[name].append((wall, cpu, peak))

    print("files: %s, %s (%.1f MB together), %d runs each" % (old, new, size_mb, args.runs))
    medians = {}
    for name, values in samples.items():
        wall = statistics.median(v[0] for v in values)
        cpu = statistics.median(v[1] for v in values)
        peak = statistics.median(v[2] for v in values) / 1024
        medians[name] = (wall, cpu, peak)
        print("%-18s wall %6.2f s   cpu %6.2f s   peak %7.1f MB" % (name, wall, cpu, peak))
    q = medians["quillet xml-diff"]
    x = medians["xmllint --stream"]
    print("ratio quillet/xmllint: wall %.2f, cpu %.2f" % (q[0] / x[0], q[1] / x[1]))
    if "pugixml DOM" in medians:
        p = medians["pugixml DOM"]
        print("ratio quillet/pugixml: wall %.2f, cpu %.2f" % (q[0] / p[0], q[1] / p[1]))
    print("peak memory %.1f MB of %.1f MB of input (goal <= 1.0): %.2f" % (q[2], size_mb, q[2] / size_mb))

if __name__ == "__main__":
    main()
