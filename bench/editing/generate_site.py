#!/usr/bin/env python3
"""Writes a site of generated HTML pages for the Find in Files benchmarks.

Usage: generate_site.py FOLDER [--files 5000] [--size 40000]

5,000 pages of about 40 KB (200 MB) in 50 folders, mostly ASCII with some
UTF-8 accented letters. Every tenth page links the old domain
"old-domain.example" twice, the string the benchmarks look for.
"""
import argparse
import os
import random

WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
         "incididunt ut labore et dolore magna aliqua café naïve über").split()


def page(rng, size, with_needle):
    head = ('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            '<title>Page</title>\n<link rel="stylesheet" href="/css/site.css">\n</head>\n<body>\n')
    parts = [head]
    length = len(head)
    while length < size - 200:
        line = '<p class="text">' + " ".join(rng.choice(WORDS) for _ in range(12)) + '</p>\n'
        parts.append(line)
        length += len(line.encode("utf-8"))
    if with_needle:
        parts.insert(len(parts) // 2, '<a href="https://old-domain.example/about">About</a>\n')
        parts.append('<footer><a href="https://old-domain.example/">Home</a></footer>\n')
    parts.append('</body>\n</html>\n')
    return "".join(parts)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--files", type=int, default=5000)
    parser.add_argument("--size", type=int, default=40000)
    args = parser.parse_args()
    rng = random.Random(17)
    for i in range(args.files):
        folder = os.path.join(args.folder, "section%02d" % (i % 50))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "page%04d.html" % i), "w", encoding="utf-8", newline="") as out:
            out.write(page(rng, args.size, i % 10 == 0))


if __name__ == "__main__":
    main()
