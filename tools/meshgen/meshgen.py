#!/usr/bin/env python3
"""Writes the game's low-poly meshes as Wavefront OBJ files.

Every model is a list of convex parts (lofts through cross-sections, boxes,
cylinders, cones, flat plates, low spheres), each with a colour. A part's faces
are turned to face away from the part's centre, so the parts can be described
without caring about winding. Faces carry no normals, so the engine shades them
flat. Vertex colours follow the position on each `v` line (x y z r g b); they
are kept light with darker details so a renderer's tint still gives the hue.

The camera looks down on the ship's plane: silhouettes are drawn in X (right)
and Z (forward, the nose), Y is the height.

Usage: meshgen.py [OUTPUT_DIR]   (default: assets/meshes beside this tool)
The same script writes the same bytes every time.
"""

import math
import os
import sys

# Palette: light body tones (tinted per template) and fixed details.
BODY = (1.0, 1.0, 1.0)
SHADE = (0.72, 0.74, 0.78)
DARK = (0.32, 0.34, 0.4)
GLASS = (0.35, 0.85, 1.0)
GLOW = (1.0, 0.75, 0.3)
RED = (1.0, 0.3, 0.25)
GOLD = (1.0, 0.85, 0.3)
SKIN = (1.0, 0.8, 0.62)
SUIT = (0.95, 0.5, 0.2)


class Part:
    def __init__(self, points, faces, color):
        self.points = points
        self.faces = faces
        self.color = color


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _newell(pts):
    nx = ny = nz = 0.0
    for i, p in enumerate(pts):
        q = pts[(i + 1) % len(pts)]
        nx += (p[1] - q[1]) * (p[2] + q[2])
        ny += (p[2] - q[2]) * (p[0] + q[0])
        nz += (p[0] - q[0]) * (p[1] + q[1])
    return (nx, ny, nz)


def _centre(pts):
    n = float(len(pts))
    return (sum(p[0] for p in pts) / n, sum(p[1] for p in pts) / n, sum(p[2] for p in pts) / n)


def _orient(part):
    """Turns every face of a convex part counter-clockwise seen from outside."""
    c = _centre(part.points)
    out = []
    for f in part.faces:
        pts = [part.points[i] for i in f]
        n = _newell(pts)
        d = _sub(_centre(pts), c)
        if n[0] * d[0] + n[1] * d[1] + n[2] * d[2] < 0:
            f = list(reversed(f))
        out.append(f)
    part.faces = out
    return part


def loft(sections, color=BODY):
    """A hull through cross-sections along Z.

    Each section is (z, [(x, y), ...]) with the same number of corners, or
    (z, (x, y)) for a single tip point at either end.
    """
    points, rings = [], []
    for z, shape in sections:
        if isinstance(shape[0], (int, float)):
            rings.append([len(points)])
            points.append((shape[0], shape[1], z))
        else:
            rings.append(list(range(len(points), len(points) + len(shape))))
            points.extend((x, y, z) for x, y in shape)
    faces = []
    for a, b in zip(rings, rings[1:]):
        if len(a) == 1:
            faces += [[a[0], b[i], b[(i + 1) % len(b)]] for i in range(len(b))]
        elif len(b) == 1:
            faces += [[a[i], a[(i + 1) % len(a)], b[0]] for i in range(len(a))]
        else:
            faces += [[a[i], a[(i + 1) % len(a)], b[(i + 1) % len(b)], b[i]] for i in range(len(a))]
    if len(rings[0]) > 1:
        faces.append(rings[0])
    if len(rings[-1]) > 1:
        faces.append(rings[-1])
    return _orient(Part(points, faces, color))


def ngon(n, rx, ry=None, phase=0.5, cx=0.0, cy=0.0):
    """An n-sided polygon with half-widths rx, ry, corners turned by `phase` steps."""
    ry = rx if ry is None else ry
    return [(cx + rx * math.sin(2 * math.pi * (i + phase) / n),
             cy + ry * math.cos(2 * math.pi * (i + phase) / n)) for i in range(n)]


def rect(hw, hh, cx=0.0, cy=0.0):
    return [(cx - hw, cy - hh), (cx + hw, cy - hh), (cx + hw, cy + hh), (cx - hw, cy + hh)]


def box(centre, half, color=BODY):
    x, y, z = centre
    return loft([(z - half[2], rect(half[0], half[1], x, y)),
                 (z + half[2], rect(half[0], half[1], x, y))], color)


def plate(outline, y, thick, color=BODY):
    """A flat convex plate: `outline` is (x, z) corners in the ship's plane."""
    n = len(outline)
    points = [(x, y - thick, z) for x, z in outline] + [(x, y + thick, z) for x, z in outline]
    faces = [list(range(n)), list(range(n, 2 * n))]
    faces += [[i, (i + 1) % n, n + (i + 1) % n, n + i] for i in range(n)]
    return _orient(Part(points, faces, color))


def fin(outline, x, thick, color=BODY):
    """A vertical convex fin: `outline` is (y, z) corners in the plane at `x`."""
    n = len(outline)
    points = [(x - thick, y, z) for y, z in outline] + [(x + thick, y, z) for y, z in outline]
    faces = [list(range(n)), list(range(n, 2 * n))]
    faces += [[i, (i + 1) % n, n + (i + 1) % n, n + i] for i in range(n)]
    return _orient(Part(points, faces, color))


def cylinder_y(centre, r0, r1, height, sides=8, color=BODY):
    """A frustum standing on the ship's plane, radius r0 at the bottom, r1 at the top."""
    x, y, z = centre
    points = [(x + r0 * math.sin(2 * math.pi * (i + 0.5) / sides), y,
               z + r0 * math.cos(2 * math.pi * (i + 0.5) / sides)) for i in range(sides)]
    if r1 > 0:
        points += [(x + r1 * math.sin(2 * math.pi * (i + 0.5) / sides), y + height,
                    z + r1 * math.cos(2 * math.pi * (i + 0.5) / sides)) for i in range(sides)]
        faces = [list(range(sides)), list(range(sides, 2 * sides))]
        faces += [[i, (i + 1) % sides, sides + (i + 1) % sides, sides + i] for i in range(sides)]
    else:
        points.append((x, y + height, z))
        faces = [list(range(sides))] + [[i, (i + 1) % sides, sides] for i in range(sides)]
    return _orient(Part(points, faces, color))


def tube_z(x, y, z0, z1, r, sides=6, tip=None, color=BODY):
    """A prism along Z from z0 to z1, optionally ending in a point at z = tip."""
    sections = [(z0, ngon(sides, r, r, 0.5, x, y)), (z1, ngon(sides, r, r, 0.5, x, y))]
    if tip is not None:
        sections.append((tip, (x, y)))
    return loft(sections, color)


def sphere(centre, r, rings=4, sides=8, sy=1.0, color=BODY):
    """A low sphere (squashed in Y by `sy`) of `rings` bands."""
    x, y, z = centre
    points = [(x, y - r * sy, z)]
    for k in range(1, rings):
        a = math.pi * k / rings
        rr, yy = r * math.sin(a), -r * sy * math.cos(a)
        points += [(x + rr * math.sin(2 * math.pi * (i + 0.5 * k) / sides), y + yy,
                    z + rr * math.cos(2 * math.pi * (i + 0.5 * k) / sides)) for i in range(sides)]
    points.append((x, y + r * sy, z))
    top = len(points) - 1
    faces = [[0, 1 + (i + 1) % sides, 1 + i] for i in range(sides)]
    for k in range(rings - 2):
        a, b = 1 + k * sides, 1 + (k + 1) * sides
        for i in range(sides):
            faces.append([a + i, a + (i + 1) % sides, b + i])
            faces.append([a + (i + 1) % sides, b + (i + 1) % sides, b + i])
    last = 1 + (rings - 2) * sides
    faces += [[last + i, last + (i + 1) % sides, top] for i in range(sides)]
    return _orient(Part(points, faces, color))


def mirror(part):
    """The same part on the other side of the ship (X negated)."""
    points = [(-p[0], p[1], p[2]) for p in part.points]
    return _orient(Part(points, [list(f) for f in part.faces], part.color))


def pair(part):
    return [part, mirror(part)]


# ---------------------------------------------------------------- the models

def ship():
    hull = loft([(-0.7, [(-0.2, -0.08), (0.2, -0.08), (0.24, 0.06), (0.1, 0.16), (-0.1, 0.16), (-0.24, 0.06)]),
                 (0.25, [(-0.17, -0.07), (0.17, -0.07), (0.2, 0.05), (0.08, 0.14), (-0.08, 0.14), (-0.2, 0.05)]),
                 (1.05, (0.0, 0.0))])
    canopy = loft([(-0.15, ngon(6, 0.09, 0.06, 0.5, 0, 0.15)), (0.35, ngon(6, 0.07, 0.05, 0.5, 0, 0.13)),
                   (0.6, (0.0, 0.1))], GLASS)
    wing = plate([(0.15, 0.25), (0.95, -0.5), (1.0, -0.68), (0.85, -0.72), (0.15, -0.55)], 0.0, 0.035)
    stripe = plate([(0.55, -0.18), (0.88, -0.47), (0.88, -0.57), (0.55, -0.36)], 0.04, 0.01, RED)
    tip = tube_z(0.95, 0.0, -0.7, -0.15, 0.045, 4, 0.0, SHADE)
    nacelle = tube_z(0.24, -0.02, -0.85, -0.1, 0.1, 6, 0.1, SHADE)
    flame = loft([(-0.87, ngon(6, 0.07, 0.07, 0.5, 0.24, -0.02)), (-0.95, ngon(6, 0.04, 0.04, 0.5, 0.24, -0.02))], GLOW)
    tail = fin([(0.05, -0.7), (0.38, -0.8), (0.4, -0.62), (0.1, -0.25)], 0.0, 0.03, SHADE)
    return [hull, canopy, tail] + pair(wing) + pair(stripe) + pair(tip) + pair(nacelle) + pair(flame)


def dart():
    spike = loft([(-0.75, [(0, -0.08), (0.12, 0), (0, 0.1), (-0.12, 0)]),
                  (0.1, [(0, -0.1), (0.16, 0), (0, 0.13), (-0.16, 0)]),
                  (1.15, (0.0, 0.0))])
    fin_ = plate([(0.1, 0.35), (0.85, -0.9), (0.7, -0.95), (0.1, -0.55)], 0.0, 0.025, SHADE)
    eye = loft([(0.15, ngon(4, 0.05, 0.04, 0, 0, 0.1)), (0.55, (0.0, 0.08))], RED)
    jet = tube_z(0.0, 0.0, -0.9, -0.74, 0.07, 4, None, GLOW)
    return [spike, eye, jet] + pair(fin_)


def rammer():
    wedge = loft([(-0.7, [(-0.55, -0.2), (0.55, -0.2), (0.45, 0.3), (-0.45, 0.3)]),
                  (0.1, [(-0.5, -0.18), (0.5, -0.18), (0.35, 0.2), (-0.35, 0.2)]),
                  (0.5, [(-0.3, -0.12), (0.3, -0.12), (0.22, 0.05), (-0.22, 0.05)])])
    spike = loft([(0.45, ngon(6, 0.14, 0.1, 0.5, 0, -0.04)), (1.25, (0.0, -0.04))], SHADE)
    horn = loft([(0.2, ngon(4, 0.06, 0.05, 0.5, 0.4, 0.0)), (0.75, (0.52, 0.0))], SHADE)
    slit = box((0.0, 0.24, -0.05), (0.3, 0.03, 0.06), RED)
    jet = box((0.0, 0.05, -0.74), (0.35, 0.12, 0.04), GLOW)
    return [wedge, spike, slit, jet] + pair(horn)


def gunship():
    hull = loft([(-0.6, [(-0.55, -0.12), (0.55, -0.12), (0.6, 0.05), (0.3, 0.2), (-0.3, 0.2), (-0.6, 0.05)]),
                 (0.35, [(-0.45, -0.1), (0.45, -0.1), (0.5, 0.04), (0.25, 0.18), (-0.25, 0.18), (-0.5, 0.04)]),
                 (0.7, [(-0.15, -0.06), (0.15, -0.06), (0.18, 0.02), (0.08, 0.08), (-0.08, 0.08), (-0.18, 0.02)])])
    pod = tube_z(0.88, 0.0, -0.7, 0.45, 0.17, 6, 0.75, SHADE)
    pod_glow = tube_z(0.88, 0.0, -0.78, -0.7, 0.11, 6, None, GLOW)
    strut = box((0.66, 0.0, -0.05), (0.1, 0.04, 0.25), DARK)
    dome = cylinder_y((0.0, 0.18, -0.05), 0.2, 0.12, 0.12, 8, DARK)
    barrel = tube_z(0.0, 0.24, 0.05, 0.65, 0.04, 4, None, DARK)
    window = box((0.0, 0.16, 0.45), (0.12, 0.03, 0.08), GLASS)
    return [hull, dome, barrel, window] + pair(pod) + pair(pod_glow) + pair(strut)


def turret():
    base = cylinder_y((0.0, -0.3, 0.0), 0.9, 0.7, 0.3, 8, SHADE)
    ring = cylinder_y((0.0, 0.0, 0.0), 0.6, 0.55, 0.08, 8, DARK)
    head = cylinder_y((0.0, 0.08, -0.05), 0.45, 0.3, 0.28, 6)
    barrel = tube_z(0.0, 0.22, 0.2, 1.0, 0.08, 6, None, DARK)
    muzzle = tube_z(0.0, 0.22, 1.0, 1.08, 0.11, 6, None, RED)
    eye = box((0.0, 0.37, -0.15), (0.12, 0.03, 0.08), RED)
    feet = [box((0.75 * math.sin(a), -0.28, 0.75 * math.cos(a)), (0.16, 0.04, 0.16), DARK)
            for a in (math.pi / 4, 3 * math.pi / 4, 5 * math.pi / 4, 7 * math.pi / 4)]
    return [base, ring, head, barrel, muzzle, eye] + feet


def missileboat():
    hull = loft([(-1.2, [(-0.25, -0.12), (0.25, -0.12), (0.3, 0.05), (0.15, 0.18), (-0.15, 0.18), (-0.3, 0.05)]),
                 (0.6, [(-0.25, -0.12), (0.25, -0.12), (0.3, 0.05), (0.15, 0.18), (-0.15, 0.18), (-0.3, 0.05)]),
                 (1.3, (0.0, 0.0))])
    bridge = loft([(-0.9, rect(0.14, 0.08, 0, 0.24)), (-0.4, rect(0.12, 0.06, 0, 0.22))], SHADE)
    glass = box((0.0, 0.3, -0.45), (0.09, 0.02, 0.04), GLASS)
    rack = box((0.52, 0.0, -0.15), (0.2, 0.1, 0.65), SHADE)
    arm = box((0.3, 0.0, -0.15), (0.06, 0.05, 0.4), DARK)
    tubes = [tube_z(0.45 + dx, 0.12, -0.7, 0.45, 0.05, 4, None, RED) for dx in (0.0, 0.14)]
    jet = tube_z(0.0, 0.02, -1.3, -1.2, 0.16, 6, None, GLOW)
    parts = [hull, bridge, glass, jet] + pair(rack) + pair(arm)
    for t in tubes:
        parts += pair(t)
    return parts


def carrier():
    deck = loft([(-1.5, [(-1.2, -0.2), (1.2, -0.2), (1.35, 0.05), (1.0, 0.22), (-1.0, 0.22), (-1.35, 0.05)]),
                 (1.0, [(-1.0, -0.2), (1.0, -0.2), (1.15, 0.05), (0.85, 0.2), (-0.85, 0.2), (-1.15, 0.05)]),
                 (1.7, [(-0.4, -0.12), (0.4, -0.12), (0.5, 0.02), (0.3, 0.1), (-0.3, 0.1), (-0.5, 0.02)])])
    runway = plate([(-0.22, -1.3), (0.22, -1.3), (0.22, 1.2), (-0.22, 1.2)], 0.23, 0.01, DARK)
    tower = loft([(-0.9, rect(0.28, 0.18, 0.75, 0.35)), (-0.1, rect(0.22, 0.15, 0.75, 0.32))], SHADE)
    bridge_glass = box((0.75, 0.5, -0.12), (0.18, 0.03, 0.05), GLASS)
    hangar = loft([(-1.3, rect(0.3, 0.22, 1.55, -0.02)), (0.6, rect(0.26, 0.2, 1.5, -0.02)),
                   (0.95, rect(0.12, 0.1, 1.45, -0.02))], SHADE)
    gun = cylinder_y((1.45, 0.2, 0.2), 0.16, 0.1, 0.12, 6, DARK)
    barrel = tube_z(1.45, 0.28, 0.25, 0.7, 0.035, 4, None, DARK)
    engines = [tube_z(x, 0.0, -1.7, -1.5, 0.16, 6, None, GLOW) for x in (-0.6, 0.0, 0.6)]
    lights = [box((0.0, 0.25, z), (0.05, 0.01, 0.05), RED) for z in (-1.0, -0.4, 0.2, 0.8)]
    return [deck, runway, tower, bridge_glass] + pair(hangar) + pair(gun) + pair(barrel) + engines + lights


def boss():
    core = loft([(-1.6, ngon(8, 0.7, 0.35)), (-0.2, ngon(8, 0.95, 0.5)), (0.9, ngon(8, 0.6, 0.32)),
                 (1.4, ngon(8, 0.25, 0.15))])
    eye = sphere((0.0, 0.32, 0.45), 0.26, 3, 8, 0.6, RED)
    wing = plate([(0.7, 0.3), (2.6, -0.9), (2.7, -1.6), (2.3, -1.4), (0.7, -1.3)], 0.0, 0.08, SHADE)
    blade = plate([(2.3, -1.0), (2.9, 0.3), (2.75, -1.2)], 0.02, 0.05, RED)
    mandible = loft([(0.0, ngon(4, 0.2, 0.13, 0.5, 0.6, -0.05)), (2.0, (0.5, -0.05))], SHADE)
    cannon = tube_z(1.6, 0.12, -0.6, 0.6, 0.09, 6, None, DARK)
    cannon_tip = tube_z(1.6, 0.12, 0.6, 0.7, 0.12, 6, None, RED)
    spine = fin([(0.3, -1.5), (0.85, -1.3), (0.5, 0.2)], 0.0, 0.05, DARK)
    engines = [tube_z(x, 0.0, -1.8, -1.55, 0.2, 6, None, GLOW) for x in (-0.4, 0.4)]
    parts = [core, eye, spine] + engines
    for p in (wing, blade, mandible, cannon, cannon_tip):
        parts += pair(p)
    return parts


def bullet_player():
    body = loft([(-0.15, ngon(4, 0.035, 0.025, 0)), (0.05, ngon(4, 0.05, 0.035, 0)), (0.18, (0.0, 0.0))])
    return [body]


def bullet_enemy():
    return [sphere((0.0, 0.0, 0.0), 0.15, 3, 6)]


def missile():
    body = tube_z(0.0, 0.0, -0.25, 0.12, 0.05, 6, 0.27, BODY)
    head = tube_z(0.0, 0.0, 0.12, 0.15, 0.052, 6, None, RED)
    flame = tube_z(0.0, 0.0, -0.3, -0.25, 0.035, 6, None, GLOW)
    fin_ = plate([(0.04, -0.12), (0.13, -0.25), (0.04, -0.25)], 0.0, 0.012, SHADE)
    fin_up = fin([(0.04, -0.12), (0.13, -0.25), (0.04, -0.25)], 0.0, 0.012, SHADE)
    return [body, head, flame, fin_up] + pair(fin_)


def coin():
    rim = cylinder_y((0.0, -0.05, 0.0), 0.35, 0.35, 0.1, 12, GOLD)
    face = cylinder_y((0.0, 0.05, 0.0), 0.24, 0.2, 0.02, 12, (1.0, 0.95, 0.6))
    back = cylinder_y((0.0, -0.05, 0.0), 0.24, 0.2, -0.02, 12, (1.0, 0.95, 0.6))
    return [rim, face, back]


def human():
    # Seen from above: a figure waving for pickup, head towards +Z, arms up.
    head = sphere((0.0, 0.1, 0.32), 0.11, 3, 6, 1.0, SKIN)
    body = loft([(-0.12, rect(0.1, 0.07, 0, 0.08)), (0.18, rect(0.12, 0.08, 0, 0.08))], SUIT)
    arm = loft([(0.12, rect(0.035, 0.035, 0.14, 0.1)), (0.42, rect(0.03, 0.03, 0.26, 0.1))], SUIT)
    hand = box((0.27, 0.1, 0.45), (0.04, 0.04, 0.04), SKIN)
    leg = loft([(-0.42, rect(0.04, 0.04, 0.09, 0.06)), (-0.1, rect(0.045, 0.045, 0.05, 0.07))], DARK)
    return [head, body] + pair(arm) + pair(hand) + pair(leg)


def ring():
    # A flat ring of radius 1 in the ship's plane, seen only from above: one
    # face up per segment, so a sky full of them stays cheap to draw.
    n, r0, r1 = 16, 0.86, 1.0
    points, faces = [], []
    for i in range(n):
        a = 2 * math.pi * i / n
        points += [(r0 * math.sin(a), 0.0, r0 * math.cos(a)), (r1 * math.sin(a), 0.0, r1 * math.cos(a))]
    for i in range(n):
        j = (i + 1) % n
        # Counter-clockwise seen from above (+Y) in the file's right-handed space.
        faces.append([2 * i, 2 * j, 2 * j + 1, 2 * i + 1])
    part = Part(points, faces, BODY)
    for f in part.faces:
        if _newell([part.points[k] for k in f])[1] < 0:
            f.reverse()
    return [part]


def beam():
    # A unit beam along +Z (z from -0.5 to 0.5, 1 across), as a unit box collider reaches.
    return [loft([(-0.5, ngon(6, 0.5)), (0.5, ngon(6, 0.5))])]


def splitter():
    # Three darts' noses bound in a ring: it reads as something that comes apart.
    core = sphere((0.0, 0.0, 0.0), 0.42, 3, 6, 0.7)
    parts = [core, sphere((0.0, 0.22, 0.0), 0.14, 2, 6, 0.8, RED)]
    for k in range(3):
        a = 2 * math.pi * k / 3
        sx, sz = math.sin(a), math.cos(a)
        parts.append(_spoke(sx, sz))
    return parts


def _spoke(sx, sz):
    # A flat blade from the core outwards along (sx, sz), seen from above.
    w = 0.12
    px, pz = -sz * w, sx * w
    outline = [(0.3 * sx + px, 0.3 * sz + pz), (0.95 * sx, 0.95 * sz), (0.3 * sx - px, 0.3 * sz - pz)]
    return plate(outline, 0.0, 0.06, SHADE)


def shieldship():
    # A gunship behind a curved plate: the plate faces +Z, the way it turns to face the ship.
    hull = loft([(-0.7, [(-0.45, -0.12), (0.45, -0.12), (0.5, 0.05), (0.25, 0.2), (-0.25, 0.2), (-0.5, 0.05)]),
                 (0.3, [(-0.4, -0.1), (0.4, -0.1), (0.45, 0.04), (0.2, 0.18), (-0.2, 0.18), (-0.45, 0.04)])])
    dome = cylinder_y((0.0, 0.18, -0.2), 0.2, 0.12, 0.12, 8, DARK)
    engines = [tube_z(x, 0.0, -0.85, -0.7, 0.12, 6, None, GLOW) for x in (-0.3, 0.3)]
    plates = []
    for k in range(5):
        a0, a1 = math.radians(-70 + 28 * k), math.radians(-70 + 28 * (k + 1))
        r0, r1 = 1.15, 1.35
        outline = [(r0 * math.sin(a0), r0 * math.cos(a0) - 0.25), (r1 * math.sin(a0), r1 * math.cos(a0) - 0.25),
                   (r1 * math.sin(a1), r1 * math.cos(a1) - 0.25), (r0 * math.sin(a1), r0 * math.cos(a1) - 0.25)]
        plates.append(plate(outline, 0.0, 0.16, GLASS if k == 2 else SHADE))
    arm = box((0.0, 0.0, 0.55), (0.08, 0.05, 0.3), DARK)
    return [hull, dome, arm] + engines + plates


def minelayer():
    # A flat hauler with an open mine bay at its stern.
    hull = loft([(-0.9, [(-0.6, -0.15), (0.6, -0.15), (0.65, 0.1), (-0.65, 0.1)]),
                 (0.5, [(-0.55, -0.15), (0.55, -0.15), (0.6, 0.1), (-0.6, 0.1)]),
                 (1.0, [(-0.2, -0.08), (0.2, -0.08), (0.22, 0.05), (-0.22, 0.05)])])
    bay = box((0.0, 0.12, -0.5), (0.35, 0.02, 0.3), DARK)
    mines = [sphere((x, 0.18, -0.5), 0.12, 2, 6, 1.0, RED) for x in (-0.18, 0.18)]
    cab = box((0.0, 0.16, 0.45), (0.18, 0.06, 0.15), GLASS)
    pods = pair(tube_z(0.72, 0.0, -0.9, 0.4, 0.13, 6, 0.6, SHADE))
    jets = pair(tube_z(0.72, 0.0, -1.0, -0.9, 0.09, 6, None, GLOW))
    return [hull, bay, cab] + mines + pods + jets


def mine():
    # A slow spiked ball, larger than a bullet so it reads as an obstacle.
    ball = sphere((0.0, 0.0, 0.0), 0.28, 3, 8)
    spikes = []
    for k in range(6):
        a = 2 * math.pi * k / 6
        sx, sz = math.sin(a), math.cos(a)
        spikes.append(plate([(0.22 * sx - 0.07 * sz, 0.22 * sz + 0.07 * sx), (0.5 * sx, 0.5 * sz),
                             (0.22 * sx + 0.07 * sz, 0.22 * sz - 0.07 * sx)], 0.0, 0.06, DARK))
    light = sphere((0.0, 0.2, 0.0), 0.09, 2, 6, 1.0, RED)
    return [ball, light] + spikes


def spinner():
    # A disc with three curved arms: it turns as it fires its spiral.
    disc = cylinder_y((0.0, -0.1, 0.0), 0.55, 0.45, 0.2, 10, SHADE)
    hub = cylinder_y((0.0, 0.1, 0.0), 0.25, 0.18, 0.1, 8, RED)
    parts = [disc, hub]
    for k in range(3):
        a = 2 * math.pi * k / 3
        pts = []
        for t in (0.0, 0.5, 1.0):
            r = 0.5 + 0.45 * t
            b = a + 0.6 * t
            pts.append((r * math.sin(b), r * math.cos(b)))
        w = 0.1
        outline = [(pts[0][0] - w * math.cos(a), pts[0][1] + w * math.sin(a)), pts[1], pts[2],
                   (pts[0][0] + w * math.cos(a), pts[0][1] - w * math.sin(a))]
        parts.append(plate(outline, 0.0, 0.07, BODY))
    return parts


def station():
    # Boss of world two: a ring station round a core, with turret mounts at its rim.
    core = cylinder_y((0.0, -0.2, 0.0), 1.0, 0.8, 0.5, 8)
    cap = cylinder_y((0.0, 0.3, 0.0), 0.55, 0.35, 0.18, 8, GLASS)
    parts = [core, cap]
    n = 10
    for k in range(n):
        a0, a1 = 2 * math.pi * k / n, 2 * math.pi * (k + 1) / n
        r0, r1 = 2.0, 2.45
        outline = [(r0 * math.sin(a0), r0 * math.cos(a0)), (r1 * math.sin(a0), r1 * math.cos(a0)),
                   (r1 * math.sin(a1), r1 * math.cos(a1)), (r0 * math.sin(a1), r0 * math.cos(a1))]
        parts.append(plate(outline, 0.0, 0.2, SHADE if k % 2 else BODY))
    for k in range(4):
        a = 2 * math.pi * k / 4 + math.pi / 4
        sx, sz = math.sin(a), math.cos(a)
        parts.append(plate([(0.9 * sx - 0.12 * sz, 0.9 * sz + 0.12 * sx), (2.05 * sx - 0.12 * sz, 2.05 * sz + 0.12 * sx),
                            (2.05 * sx + 0.12 * sz, 2.05 * sz - 0.12 * sx), (0.9 * sx + 0.12 * sz, 0.9 * sz - 0.12 * sx)],
                           0.0, 0.1, DARK))
    for x in (-0.5, 0.5):
        parts.append(box((x, 0.0, -1.3), (0.12, 0.08, 0.25), GLOW))
    parts.append(box((0.0, 0.36, 0.0), (0.08, 0.02, 0.45), RED))
    return parts


def wreck():
    # Scenery: a broken hull lying on its side, ribs showing.
    hull = loft([(-1.2, [(-0.5, 0.0), (0.5, 0.0), (0.4, 0.35), (-0.4, 0.35)]),
                 (0.6, [(-0.45, 0.0), (0.45, 0.0), (0.35, 0.3), (-0.35, 0.3)]),
                 (1.1, [(-0.1, 0.0), (0.1, 0.0), (0.05, 0.1), (-0.05, 0.1)])])
    ribs = [box((0.0, 0.2, z), (0.55, 0.22, 0.04), DARK) for z in (-1.6, -1.9)]
    fin_ = fin([(0.0, -1.0), (0.6, -1.2), (0.55, -0.7)], 0.0, 0.05, SHADE)
    return [hull, fin_] + ribs


def pylon():
    # Scenery: a tall lattice mast with a lamp.
    parts = [cylinder_y((0.0, 0.0, 0.0), 0.35, 0.3, 0.15, 6, DARK)]
    parts.append(cylinder_y((0.0, 0.15, 0.0), 0.14, 0.06, 2.2, 4))
    parts.append(box((0.0, 1.6, 0.0), (0.5, 0.04, 0.05), SHADE))
    parts.append(sphere((0.0, 2.4, 0.0), 0.12, 2, 6, 1.0, GLOW))
    return parts


def ice():
    # Scenery: a cluster of ice shards.
    parts = []
    for (x, z, h, r) in ((0.0, 0.0, 1.4, 0.35), (0.45, 0.25, 0.9, 0.25), (-0.35, 0.35, 0.7, 0.22),
                         (0.2, -0.4, 0.6, 0.2)):
        parts.append(cylinder_y((x, 0.0, z), r, 0.02, h, 5))
    return parts


MODELS = [
    ("ship", "the player's ship: swept wings, glass canopy, twin engines", ship),
    ("dart", "fodder enemy: a thin arrow with two fins", dart),
    ("rammer", "ramming enemy: a blunt wedge behind a long spike", rammer),
    ("gunship", "shooting enemy: a wide hull with two side pods and a dorsal gun", gunship),
    ("turret", "ground turret: a squat base with a long barrel", turret),
    ("missileboat", "missile enemy: a long hull with a launch rack on each side", missileboat),
    ("carrier", "boss of level 4: a wide flight deck with a tower and hangars", carrier),
    ("boss", "final boss: a heavy core with bladed wings and mandibles", boss),
    ("bullet_player", "the ship's bullet: a slim spike", bullet_player),
    ("bullet_enemy", "an enemy bullet: a round ball", bullet_enemy),
    ("missile", "a homing missile with four fins", missile),
    ("coin", "a coin: a disc flat on the ship's plane", coin),
    ("human", "a human to rescue, waving, seen from above", human),
    ("ring", "a flat ring for blast and rescue waves", ring),
    ("beam", "a six-sided beam for the laser", beam),
    ("splitter", "splitting enemy: a core with three blades that fly apart as darts", splitter),
    ("shieldship", "shielded gunship: a hull behind a curved front plate", shieldship),
    ("minelayer", "mine-laying enemy: a flat hauler with an open mine bay", minelayer),
    ("mine", "a slow drifting mine: a spiked ball", mine),
    ("spinner", "spiral-firing enemy: a disc with three curved arms", spinner),
    ("station", "boss of world two: a ring station round a glass-capped core", station),
    ("wreck", "world-two scenery: a broken hull with ribs showing", wreck),
    ("pylon", "world-two scenery: a tall mast with a lamp", pylon),
    ("ice", "world-two scenery: a cluster of ice shards", ice),
]


def _fmt(v):
    s = "%.4f" % v
    return "0.0000" if s == "-0.0000" else s


def write_obj(name, description, parts):
    lines = ["# %s: %s." % (name, description),
             "# Written by tools/meshgen/meshgen.py; edit the tool, not this file.",
             "o %s" % name]
    faces = []
    base = 1
    for part in parts:
        r, g, b = part.color
        for p in part.points:
            lines.append("v %s %s %s %s %s %s" % (_fmt(p[0]), _fmt(p[1]), _fmt(p[2]), _fmt(r), _fmt(g), _fmt(b)))
        faces += ["f " + " ".join(str(base + i) for i in f) for f in part.faces]
        base += len(part.points)
    return "\n".join(lines + faces) + "\n"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "meshes")
    os.makedirs(out, exist_ok=True)
    for name, description, build in MODELS:
        with open(os.path.join(out, name + ".obj"), "w", newline="\n") as f:
            f.write(write_obj(name, description, build()))


if __name__ == "__main__":
    main()
