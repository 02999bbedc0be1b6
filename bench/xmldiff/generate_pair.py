#!/usr/bin/env python3
"""Writes a pair of large XML files for the xml-diff benchmark.

Shape "catalog" (about 112 MB a file): file 1 ("old.xml") holds about 1.2
million root children, mostly flat <item id objid name kind size/> elements,
with some nested groups, comments, processing instructions, CDATA sections
and prefixed names.

Shape "short" (about 55 MB a file): 1.2 million children of about 46 bytes,
<item id="…" objid="…" name="…" kind="…"/>, where parsing rather than the
comparison takes the time.

File 2 ("new.xml") holds the same children shuffled, with every id and objid
changed and about 1 % of the other values changed, so a comparison with the
default ignore list reports about 1 % of file 1's children.

Usage: generate_pair.py [OUTDIR] [--shape catalog|short] [--children N] [--seed S]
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


DIGITS = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"


def short_id(n, width):
    """n in base 62, `width` digits."""
    text = ""
    for _ in range(width):
        text = DIGITS[n % 62] + text
        n //= 62
    return text


def make_short_children(count, rng):
    return [(short_id(rng.randrange(62 ** 3), 3), rng.choice(DIGITS[:8])) for _ in range(count)]


def render_short(child, ids, changed):
    name, kind = child
    uid, objid = ids
    if changed:
        kind = "z"
    return '<item id="%s" objid="%s" name="%s" kind="%s"/>' % (short_id(uid, 2), short_id(objid, 2), name, kind)


def write(path, lines, indent="  "):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        out.write('<catalog xmlns:p="urn:example:p" xmlns:q="urn:example:q">\n')
        for line in lines:
            out.write(indent)
            out.write(line)
            out.write("\n")
        out.write("</catalog>\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("outdir", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "out", "xmldiff"))
    parser.add_argument("--shape", choices=["catalog", "short"], default="catalog")
    parser.add_argument("--children", type=int, default=1_200_000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    short = args.shape == "short"
    children = (make_short_children if short else make_children)(args.children, rng)
    draw = render_short if short else render
    os.makedirs(args.outdir, exist_ok=True)

    old_ids = [(n + 1, n + 1) for n in range(len(children))]
    indent = "" if short else "  "
    write(os.path.join(args.outdir, "old.xml"), (draw(c, i, False) for c, i in zip(children, old_ids)), indent)

    offset = 10 * len(children)
    new_lines = [draw(c, (i[0] + offset, i[1] + 2 * offset), rng.random() < 0.01)
                 for c, i in zip(children, old_ids)]
    rng.shuffle(new_lines)
    write(os.path.join(args.outdir, "new.xml"), new_lines, indent)

    for name in ("old.xml", "new.xml"):
        path = os.path.join(args.outdir, name)
        print("%s: %.1f MB" % (path, os.path.getsize(path) / 1e6))


if __name__ == "__main__":
    main()
