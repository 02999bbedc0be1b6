#!/usr/bin/env python3
"""Writes a pair of XML files whose root children repeat an attribute base name.

Attributes such as n0:x and n1:x share the base name x, and when their
values are equal too, pairs of attributes rather than attributes decide
whether two children are equal, so a key lookup cannot. These shapes are the
hard case for `quillet xml-diff`; two files of about 1.3 MB each:

  wide    about 100 children of 1000 attributes n0:x ... n999:x with values
          drawn from 100, so every child holds each value about 10 times.
  narrow  about 36,000 children of 2 or 3 attributes n0:x n1:x [n2:x], a
          quarter of them with two equal values.
  ids     about 28,000 children <c xml:id id name/>: with the default ignore
          list both ids are blanked, so every child repeats the pair (id, "").

File 2 ("new.xml") holds file 1's children shuffled, their attributes
shuffled across the prefixes, and about a fifth of them with a value
changed. Time them like the normal pair:

  generate_hostile.py --shape wide ../out/xmldiff-wide
  compare_xmllint.py --runs 3 ../out/xmldiff-wide

Usage: generate_hostile.py [OUTDIR] [--shape wide|narrow|ids] [--seed S]
"""

import argparse
import os
import random

SHAPES = {
    # children, attributes per child (low, high), distinct values, share with a repeated value
    "wide": (108, (1000, 1000), 100, 1.0),
    "narrow": (36_000, (2, 3), 5000, 0.25),
    "ids": (28_000, (1, 1), 28_000, 0.0),
}


def make_children(shape, rng):
    """Each child is the list of its attribute values, one per prefix (ids: its name)."""
    count, (low, high), values, repeated = SHAPES[shape]
    children = []
    for _ in range(count):
        size = rng.randint(low, high)
        child = [rng.randrange(values) for _ in range(size)]
        if size > 1 and rng.random() < repeated:
            child[1] = child[0]
        children.append(child)
    return children


def near_copy(child, values, rng):
    copy = list(child)
    rng.shuffle(copy)
    if rng.random() < 0.2:
        copy[rng.randrange(len(copy))] = rng.randrange(values)
    return copy


def render(shape, child, n):
    if shape == "ids":
        return '<c xml:id="a%d" id="%d" name="n%d"/>' % (n, n, child[0])
    return "<c%s/>" % "".join(' n%d:x="%d"' % (i, value) for i, value in enumerate(child))


def write(path, shape, children, prefixes):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<root')
        for i in range(prefixes):
            out.write(' xmlns:n%d="urn:n%d"' % (i, i))
        out.write(">\n")
        for n, child in enumerate(children):
            out.write("  %s\n" % render(shape, child, n))
        out.write("</root>\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("outdir", nargs="?",
                        default=os.path.join(os.path.dirname(__file__), "..", "out", "xmldiff-hostile"))
    parser.add_argument("--shape", choices=sorted(SHAPES), default="wide")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    children = make_children(args.shape, rng)
    prefixes = 0 if args.shape == "ids" else max(len(child) for child in children)
    values = SHAPES[args.shape][2]
    copies = [near_copy(child, values, rng) for child in children]
    rng.shuffle(copies)

    os.makedirs(args.outdir, exist_ok=True)
    write(os.path.join(args.outdir, "old.xml"), args.shape, children, prefixes)
    write(os.path.join(args.outdir, "new.xml"), args.shape, copies, prefixes)
    for name in ("old.xml", "new.xml"):
        path = os.path.join(args.outdir, name)
        print("%s: %.2f MB" % (path, os.path.getsize(path) / 1e6))


if __name__ == "__main__":
    main()
