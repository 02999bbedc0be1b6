#!/usr/bin/env python3
"""Times `quillet xml-diff --full` against `xmllint --stream --noout`, and
against Debian's `xmldiff` on a pair small enough for it.

From old.xml of generate_pair.py (in the shape asked for) it derives, with a
fixed seed:
  scattered.xml  old.xml with about 300 scattered changes: a value changed,
                 a child removed or a child inserted;
  shuffled.xml   old.xml's children in random order: every child moved, the
                 case that must not turn quadratic;
  small-old.xml, small-new.xml  the first children of old.xml, about 1 MB,
                 and the same with the scattered changes, for xmldiff.
Runs alternate, so all see the same machine load; medians of wall time and
peak resident memory are printed with the ratios.

Usage: full_compare.py [--quillet PATH] [--runs N] [--shape catalog|short] [--no-xmldiff] [DIR]
"""

import argparse
import os
import random
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from measure import measure  # noqa: E402


def split(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    # Declaration and root start tag, children one a line, root end tag.
    return lines[:2], lines[2:-2], lines[-2:]


def write(path, head, children, tail):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(head + children + tail))


def scatter(children, rng, changes):
    out = list(children)
    for _ in range(changes):
        at = rng.randrange(len(out))
        roll = rng.random()
        if roll < 0.6 and 'size="' in out[at]:
            out[at] = out[at].replace('size="', 'size="9', 1)
        elif roll < 0.6 and 'kind="' in out[at]:
            out[at] = out[at].replace('kind="', 'kind="z', 1)
        elif roll < 0.8:
            del out[at]
        else:
            out.insert(at, '  <item id="x%d" name="inserted"/>' % at)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir", nargs="?", default=os.path.join(HERE, "..", "out", "xmldiff-full"))
    parser.add_argument("--quillet", default=os.path.join(HERE, "..", "..", "build", "quillet"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--shape", choices=["catalog", "short"], default="catalog")
    parser.add_argument("--no-xmldiff", action="store_true")
    args = parser.parse_args()

    old = os.path.join(args.dir, "old.xml")
    if not os.path.exists(old):
        subprocess.run([sys.executable, os.path.join(HERE, "generate_pair.py"), args.dir, "--shape", args.shape],
                       check=True)
    rng = random.Random(7)
    head, children, tail = split(old)
    files = {name: os.path.join(args.dir, name)
             for name in ("scattered.xml", "shuffled.xml", "small-old.xml", "small-new.xml")}
    if not os.path.exists(files["scattered.xml"]):
        write(files["scattered.xml"], head, scatter(children, rng, 300), tail)
        shuffled = list(children)
        rng.shuffle(shuffled)
        write(files["shuffled.xml"], head, shuffled, tail)
        small, size = [], 0
        for line in children:
            if size > 1_000_000:
                break
            small.append(line)
            size += len(line) + 1
        write(files["small-old.xml"], head, small, tail)
        write(files["small-new.xml"], head, scatter(small, rng, 30), tail)

    full = [args.quillet, "xml-diff", "--full", "--key", "id"]
    pairs = {
        "scattered": (old, files["scattered.xml"]),
        "shuffled": (old, files["shuffled.xml"]),
    }
    commands = {}
    for label, (a, b) in pairs.items():
        commands["quillet --full, " + label] = full + [a, b]
        commands["xmllint --stream, " + label] = ["xmllint", "--stream", "--noout", a, b]
    small = (files["small-old.xml"], files["small-new.xml"])
    commands["quillet --full, 1 MB"] = full + list(small)
    if not args.no_xmldiff:
        commands["xmldiff, 1 MB"] = ["xmldiff", "--unique-attributes", "id"] + list(small)

    samples = {name: [] for name in commands}
    for _ in range(args.runs):
        for name, command in commands.items():
            wall, _, peak, code = measure(command)
            if code not in ((0, 1) if name.startswith("quillet") else (0,)):
                sys.exit("%s failed with exit status %d" % (name, code))
            samples[name].append((wall, peak))

    medians = {name: (statistics.median(v[0] for v in values), statistics.median(v[1] for v in values) / 1024)
               for name, values in samples.items()}
    for name, (wall, peak) in medians.items():
        print("%-32s wall %8.2f s   peak %8.1f MB" % (name, wall, peak))
    for label, (a, b) in pairs.items():
        q = medians["quillet --full, " + label]
        x = medians["xmllint --stream, " + label]
        inputs = (os.path.getsize(a) + os.path.getsize(b)) / 1e6
        print("%s: %.1f MB of input; wall quillet/xmllint %.2f; peak memory / input %.2f"
              % (label, inputs, q[0] / x[0], q[1] * 1.048576 / inputs))
    if "xmldiff, 1 MB" in medians:
        print("1 MB pair: wall xmldiff/quillet %.1f"
              % (medians["xmldiff, 1 MB"][0] / medians["quillet --full, 1 MB"][0]))


if __name__ == "__main__":
    main()
