#!/usr/bin/env python3
"""Draws the toolbar's pictures as 16-colour (4-bit) BMP files.

Each image has a released look (raised bevel) and a pressed look (sunken
bevel, glyph one pixel down and right). Run from the project's root:
    python3 scripts/make-toolbar-pictures.py
"""
import struct
from pathlib import Path

# The standard 16-colour palette.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
# Glyph letters -> palette index; "." is the button face.
INK = {'.': 7, 'K': 0, 'W': 15, 'G': 8, 'Y': 11, 'O': 3, 'B': 4, 'R': 1, 'C': 6, 'N': 12}

GLYPHS = {
    'FileNew': """
..KKKKKKKK......
..KWWWWWWKK.....
..KWWWWWWKWK....
..KWWWWWWKKKK...
..KWWWWWWWWWK...
..KWWWWWWWWWK...
..KWWWWWWWWWK...
..KWWWWWWWWWK...
..KWWWWWWWWWK...
..KWWWWWWWWWK...
..KWWWWWWWWWK...
..KWWWWWWWWWK...
..KWWWWWWWWWK...
..KKKKKKKKKKK...
""",
    'FileOpen': """
................
.........KKK....
........K...K.K.
.............KK.
.KKK........KKK.
KYWYKKKKKK......
KWYWYWYWYK......
KYWYWYWYWK......
KWYWYKKKKKKKKKKK
KYWYKOOOOOOOOOK.
KWYKOOOOOOOOOK..
KYKOOOOOOOOOK...
KKOOOOOOOOOK....
KKKKKKKKKKK.....
""",
    'Cut': """
....K.....K.....
....K.....K.....
....K.....K.....
....KK...KK.....
.....K...K......
.....KK.KK......
......KKK.......
.......K........
......NKN.......
....NNN.NNN.....
...N..N.N..N....
...N..N.N..N....
...N..N.N..N....
....NN...NN.....
""",
    'Copy': """
KKKKKK..........
KWWWWKK.........
KWKKWKWK........
KWWWWKKKK.......
KWKKKKKKKKK.....
KWWWWKWWWWKK....
KWKKKKWKKWKWK...
KWWWWKWWWWKKKK..
KWKKKKWKKKKKWK..
KWWWWKWWWWWWWK..
KKKKKKWKKKKKWK..
.....KWWWWWWWK..
.....KWKKKKKWK..
.....KKKKKKKKK..
""",
    'Paste': """
....KKKK........
.KKKKWWKKKK.....
KOOKWKKWKOOK....
KOKKKKKKKKOK....
KOKOOOOOOKOK....
KOKKKKKKKKOK....
KOOOOKKKKKKKK...
KOOOOKWWWWWKWK..
KOOOOKWKKKWKKKK.
KOOOOKWWWWWWWWK.
KOOOOKWKKKKKKWK.
KOOOOKWWWWWWWWK.
.KKKKKWKKKKKKWK.
.....KKKKKKKKKK.
""",
}


def draw(glyph, width, height, pressed):
    face = INK['.']
    px = [[face] * width for _ in range(height)]
    rows = [r for r in glyph.strip('\n').split('\n')]
    gx = (width - len(rows[0])) // 2 + (1 if pressed else 0)
    gy = (height - len(rows)) // 2 + (1 if pressed else 0)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch != '.' and 0 <= gy + y < height and 0 <= gx + x < width:
                px[gy + y][gx + x] = INK[ch]
    light, shadow, dark = INK['W'], INK['G'], INK['K']
    if pressed:
        light, dark = dark, light
        shadow = INK['G']
    for x in range(width):
        px[0][x] = light if not pressed else dark
        px[height - 1][x] = dark if not pressed else light
    for y in range(height):
        px[y][0] = light if not pressed else dark
        px[y][width - 1] = dark if not pressed else light
    if not pressed:
        for x in range(1, width - 1):
            px[height - 2][x] = shadow
        for y in range(1, height - 1):
            px[y][width - 2] = shadow
    else:
        for x in range(1, width - 1):
            px[1][x] = shadow
        for y in range(1, height - 1):
            px[y][1] = shadow
    return px


def write_bmp(path, px):
    height, width = len(px), len(px[0])
    row_bytes = ((width * 4 + 31) // 32) * 4
    data = bytearray()
    for row in reversed(px):
        line = bytearray()
        for x in range(0, width, 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < width else 0
            line.append((hi << 4) | lo)
        line.extend(b'\0' * (row_bytes - len(line)))
        data.extend(line)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 4, 0, len(data), 3780, 3780, 16, 0)
    path.write_bytes(header + info + palette + bytes(data))


def main():
    out = Path('resources/toolbar')
    out.mkdir(parents=True, exist_ok=True)
    sizes = {'FileNew': (24, 25), 'FileOpen': (24, 24), 'Cut': (25, 25), 'Copy': (25, 25), 'Paste': (25, 25)}
    for name, glyph in GLYPHS.items():
        up_w, down_w = sizes[name]
        write_bmp(out / f'{name}Up.bmp', draw(glyph, up_w, 22, False))
        write_bmp(out / f'{name}Dn.bmp', draw(glyph, down_w, 22, True))


if __name__ == '__main__':
    main()
