#!/usr/bin/env python3
"""Writes seed inputs for design_serial_fuzz: the program's own clipboard form of a design (an
80-byte header, then zstd frames of the colour card, the knots and, with a selection, its mask).
No tool writes this form to a file, so it is made here from its layout.
   design_serial_seeds.py OUT_FOLDER"""
import os
import struct
import subprocess
import sys

PALETTE = 256
NAME_UNITS = 100


def zstd(data):
    # The reader wants the frame to state its size, which zstd knows of a pipe only when told.
    return subprocess.run(["zstd", "-q", "-c", "-1", "--stream-size=%d" % len(data)], input=data,
                          stdout=subprocess.PIPE,
                          check=True).stdout


def card_block(colours, names):
    palette = bytearray()
    for i in range(PALETTE):
        r, g, b = colours[i] if i < len(colours) else (0, 0, 0)
        palette += bytes([b, g, r, 0])
    text = bytearray()
    for i in range(PALETTE):
        units = names[i].encode("utf-16-le") if i < len(names) else b""
        text += units + bytes(2 * NAME_UNITS - len(units))
    materials = bytes(4 * PALETTE)
    entries = bytearray()
    for i in range(PALETTE):
        r, g, b = colours[i] if i < len(colours) else (0, 0, 0)
        entries += struct.pack("<IiI", r | g << 8 | b << 16, 0, 0)
    return bytes(palette + text + materials + entries)


def design(width, height, bpp, pixels, colours, names, selection=None):
    card = zstd(card_block(colours, names))
    knots = zstd(pixels)
    mask, box = b"", (0, 0, 0, 0)
    if selection:
        box, mask_bytes = selection
        mask = zstd(mask_bytes)
    header = b"NLGD" + struct.pack("<I", 1)
    header += struct.pack("<iiiiiiiI", width, height, bpp, len(colours) if bpp == 8 else 0, 0,
                          3937, 3937, 1 if selection else 0)
    header += struct.pack("<iiii", *box)
    header += struct.pack("<QQQ", len(card), len(knots), len(mask))
    assert len(header) == 80
    return header + card + knots + mask


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    colours = [(150, 20, 30), (240, 230, 200), (20, 30, 90), (200, 160, 40)]
    names = ["لاکی", "شیری", "سرمه ای", "طلایی"]
    knots = bytes((x + y) % 4 for y in range(4) for x in range(6))
    with open(os.path.join(out, "design8"), "wb") as f:
        f.write(design(6, 4, 8, knots, colours, names))
    # A selection: box left, top, right, bottom with rows counted from the bottom.
    mask = bytes(1 if 1 <= x <= 3 and 1 <= y <= 2 else 0 for y in range(4) for x in range(6))
    with open(os.path.join(out, "selection8"), "wb") as f:
        f.write(design(6, 4, 8, knots, colours, names, ((1, 2, 3, 1), mask)))
    rgb = bytes(c for y in range(2) for x in range(3) for c in (x * 80, y * 120, 200))
    with open(os.path.join(out, "photo24"), "wb") as f:
        f.write(design(3, 2, 24, rgb, [], []))


if __name__ == "__main__":
    main()
