#!/usr/bin/env python3
"""Writes a pair of large XML files for the xml-diff benchmark.

File 1 ("old.xml") holds about 1.2 million root children, mostly flat
<item id objid name kind size/> elements, with some nested groups, comments,
processing instructions, CDATA sections and prefixed names. File 2
("new.xml") holds the same children shuffled, with every id and objid
changed and about 1 % of the other values changed, so a comparison with the
default ignore list reports about 1 % of file 1's children.

Usage: generate_pair.py [OUTDIR] [--children N] [--seed S]
"""

import argparse
import os
import random

KINDS = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"]


def make_children(count, rng):
    """Returns the root children as lists of tokens, so ids can be redrawn."""
    children = []
    for n in range(count):
        roll = rng.random()
        if roll < 0.90:
            children.append(("item", n, "name-%07d" % n, rng.choice(KINDS), rng.randrange(1, 10**6)))
        elif roll < 0.93:
            children.append(("group", n, "group-%07d" % n, rng.randrange(2, 5)))
        elif roll < 0.95:
            children.append(("comment", n))
        elif roll < 0.97:
            children.append(("pi", n, rng.choice(KINDS)))
        elif roll < 0.98:
            children.append(("cdata", n))
        else:
            children.append(("prefixed", n, "name-%07d" % n, rng.choice(KINDS)))
    return children


def render(child, ids, changed):
    """One root child as text; `ids` gives (id, objid), `changed` alters a value."""
    kind = child[0]
    uid, objid = ids
    if kind == "item":
        _, n, name, k, size = child
        if changed:
            size += 1
        return '<item id="%d" objid="obj-%d" name="%s" kind="%s" size="%d"/>' % (uid, objid, name, k, size)
    if kind == "group":
        _, n, name, members = child
        if changed:
            name += "x"
        inner = "".join('<item id="%d" objid="obj-%d" name="%s-%d" kind="member" size="%d"/>'
                        % (uid * 10 + m, objid * 10 + m, name, m, m) for m in range(members))
        return '<group id="%d" name="%s">%s</group>' % (uid, name, inner)
    if kind == "comment":
        return "<!-- note %d -->" % child[1]
    if kind == "pi":
        return '<?render mode="%s" n="%d"?>' % (child[2], child[1])
    if kind == "cdata":
        return "<![CDATA[raw <text> & more %d]]>" % child[1]
    _, n, name, k = child
    if changed:
        k += "x"
    return '<p:item p:id="%d" q:objid="obj-%d" q:name="%s" p:kind="%s"/>' % (uid, objid, name, k)


def write(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        out.write('<catalog xmlns:p="urn:example:p" xmlns:q="urn:example:q">\n')
        for line in lines:
            out.write("  ")
            out.write(line)
            out.write("\n")
        out.write("</catalog>\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("outdir", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "out", "xmldiff"))
    parser.add_argument("--children", type=int, default=1_200_000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    children = make_children(args.children, rng)
    os.makedirs(args.outdir, exist_ok=True)

    old_ids = [(n + 1, n + 1) for n in range(len(children))]
    write(os.path.join(args.outdir, "old.xml"), (render(c, i, False) for c, i in zip(children, old_ids)))

    offset = 10 * len(children)
    new_lines = [render(c, (i[0] + offset, i[1] + 2 * offset), rng.random() < 0.01)
                 for c, i in zip(children, old_ids)]
    rng.shuffle(new_lines)
    write(os.path.join(args.outdir, "new.xml"), new_lines)

    for name in ("old.xml", "new.xml"):
        path = os.path.join(args.outdir, name)
        print("%s: %.1f MB" % (path, os.path.getsize(path) / 1e6))


if __name__ == "__main__":
    main()
