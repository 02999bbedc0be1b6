#!/usr/bin/env python3
"""Times `quillet xml-format` and `quillet xml-query` against xmllint on one file.

Pretty-printing is compared with `xmllint --format`, which parses into a tree
and writes it back; the query with `xmllint --xpath`. Both tools write to
/dev/null. Runs alternate, so all see the same machine load; medians of wall
time, CPU time (user + system) and peak resident memory are printed with the
ratios quillet / xmllint, and the peak memory against the file's size.

Usage: compare_xmllint.py [--quillet PATH] [--runs N] [--megabytes M] [--seed S] [FILE]
FILE (default bench/out/xml/records-M.xml) is written when missing: records
on one line, each with attributes, text, a nested list, and now and then a
comment, mixed content or a CDATA section, so every kind of markup is met.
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
WORDS = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa"]


def generate(path, megabytes, seed):
    rng = random.Random(seed)
    target = megabytes * 1000 * 1000
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<catalog xmlns="urn:bench" xmlns:x="urn:extra">')
        written = 0
        n = 0
        while written < target:
            n += 1
            parts = ['<record id="%d" kind=\'%s\'>' % (n, rng.choice(WORDS)),
                     "<name>%s &amp; %s</name>" % (rng.choice(WORDS), rng.choice(WORDS)),
                     "<tags>" + "".join("<tag x:v=\"%d\"/>" % rng.randrange(1000) for _ in range(rng.randrange(1, 4)))
                     + "</tags>"]
            roll = rng.random()
            if roll < 0.1:
                parts.append("<!-- note %d -->" % n)
            elif roll < 0.2:
                parts.append("<p>Some <b>mixed</b> text &#233;</p>")
            elif roll < 0.25:
                parts.append("<code><![CDATA[a < b]]></code>")
            parts.append("</record>")
            chunk = "".join(parts)
            out.write(chunk)
            written += len(chunk)
        out.write("</catalog>\n")


def compare(title, ours, theirs, runs, size):
    samples = {"quillet": [], "xmllint": []}
    for _ in range(runs):
        for name, command in (("quillet", ours), ("xmllint", theirs)):
            wall, cpu, peak, code = measure(command)
            if code not in (0, 1):
                sys.exit("%s failed with exit status %d: %s" % (name, code, " ".join(command)))
            samples[name].append((wall, cpu, peak))
    print(title)
    medians = {}
    for name, rows in samples.items():
        wall = statistics.median(r[0] for r in rows)
        cpu = statistics.median(r[1] for r in rows)
        peak = statistics.median(r[2] for r in rows) * 1024
        medians[name] = (wall, cpu, peak)
        print("  %-8s wall %7.3f s  cpu %7.3f s  peak %7.1f MB (%.2f x the file)"
              % (name, wall, cpu, peak / 1e6, peak / size))
    ours_m, theirs_m = medians["quillet"], medians["xmllint"]
    print("  ratio    wall %.2f  cpu %.2f  peak %.2f" % (ours_m[0] / theirs_m[0], ours_m[1] / theirs_m[1],
                                                       ours_m[2] / theirs_m[2]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file", nargs="?")
    parser.add_argument("--quillet", default=os.path.join(HERE, "..", "..", "build", "quillet"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--megabytes", type=int, default=10)
    parser.add_argument("--seed", type=int, default=25)
    args = parser.parse_args()
    path = args.file or os.path.join(HERE, "..", "out", "xml", "records-%d.xml" % args.megabytes)
    if not os.path.exists(path):
        generate(path, args.megabytes, args.seed)
    size = os.path.getsize(path)
    print("%s: %.1f MB, %d runs each" % (path, size / 1e6, args.runs))
    compare("pretty print", [args.quillet, "xml-format", path], ["xmllint", "--format", path], args.runs, size)
    compare("count(//*)", [args.quillet, "xml-query", "count(//*)", path],
            ["xmllint", "--xpath", "count(//*)", path], args.runs, size)
    compare("attribute predicate", [args.quillet, "xml-query", "count(//d:record[@kind='eta'])", path],
            ["xmllint", "--xpath", "count(//*[local-name()='record'][@kind='eta'])", path], args.runs, size)


if __name__ == "__main__":
    main()
