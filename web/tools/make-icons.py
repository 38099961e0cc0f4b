#!/usr/bin/env python3
"""Draws the home-screen icons (web/icons/icon-SIZE.png): an arrow-head ship
climbing over a dark field with a few stars. Run from anywhere; the output is
committed, so the build needs no image tools."""
import math
import os
import struct
import zlib

SIZES = (192, 512)
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icons")

BACKGROUND = (5, 7, 15)
GLOW = (40, 60, 160)
HULL = (210, 222, 255)
COCKPIT = (111, 134, 255)
FLAME = (255, 170, 60)
STARS = ((0.18, 0.2), (0.8, 0.15), (0.7, 0.72), (0.12, 0.78), (0.88, 0.5), (0.3, 0.48))


def inside(px, py, poly):
    """Even-odd test of a point against a polygon."""
    hit = False
    for i in range(len(poly)):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % len(poly)]
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def pixel(u, v):
    """Colour at (u, v) in [0, 1] with v down; the icon's safe zone is the middle 80%."""
    r = math.hypot(u - 0.5, v - 0.52)
    glow = max(0.0, 1 - r / 0.45) ** 2
    c = [BACKGROUND[i] + (GLOW[i] - BACKGROUND[i]) * glow for i in range(3)]
    for sx, sy in STARS:
        d = math.hypot(u - sx, v - sy)
        if d < 0.012:
            c = [255, 255, 255]
    hull = [(0.5, 0.2), (0.7, 0.72), (0.5, 0.62), (0.3, 0.72)]
    flame = [(0.44, 0.66), (0.5, 0.84), (0.56, 0.66), (0.5, 0.63)]
    cockpit = [(0.5, 0.34), (0.55, 0.5), (0.5, 0.54), (0.45, 0.5)]
    if inside(u, v, flame):
        c = list(FLAME)
    if inside(u, v, hull):
        c = list(HULL)
    if inside(u, v, cockpit):
        c = list(COCKPIT)
    return [int(max(0, min(255, x))) for x in c]


def png(size):
    rows = bytearray()
    samples = 3  # 3x3 samples per pixel smooth the edges
    for y in range(size):
        rows.append(0)
        for x in range(size):
            acc = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    p = pixel((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size)
                    acc = [a + b for a, b in zip(acc, p)]
            rows.extend(int(a / samples**2) for a in acc)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for s in SIZES:
        with open(os.path.join(OUT, "icon-%d.png" % s), "wb") as f:
            f.write(png(s))
