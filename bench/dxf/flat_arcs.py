#!/usr/bin/python3
"""How far the ink of arcs and circles that an insert's zero scale flattens lies from ezdxf's
geometry, once Inport DXF has fitted the drawing into the view.

Writes, with Debian's python3-ezdxf, seeded files of a 100-unit square and arcs and circles in
blocks inserted at a zero x or y scale, some turned, and some inserted again in a block that an
outer insert places (the zero scale in either insert, the other one's scales any, negative ones
too), each on a layer of its own inside the square; and the files of the reports: an arc of radius
10 from 10 to 170 degrees at scales (0, 1), upright and turned 90 degrees, and a circle of radius
10 and an arc from 0 to 360 degrees at scales (0, 1) turned 30 degrees. dxf_fitted
(bench/dxf/dxf_fitted.cpp) imports each file as the editor does; the points ezdxf's insert matrices
give the record, taken every 1/100 degree, are mapped into the view by the square. A record drawn
as a line is off by the farther of its ends from the ends of the segment the points cover; one
drawn as an arc by the farthest of its ink's points (every 1/4 degree) from that segment, or the
farthest side of its ink's box from the points' box where that is farther. Prints each report
file's ink and points, then per kind how many are off by more than 0.5 and 0.01 view units, and
the farthest.

Usage: /usr/bin/python3 bench/dxf/flat_arcs.py BUILD/bench/dxf/dxf_fitted FOLDER [FILES]
"""
import math
import os
import random
import sys

import ezdxf

from fitted import fitted


def flattened(rng):
    """An insert's scales, one of them 0, and a turn."""
    scale = rng.choice([1, -1]) * rng.uniform(0.2, 2)
    scales = (0, scale) if rng.random() < 0.5 else (scale, 0)
    turn = rng.choice([0, 90, 180, 270, rng.uniform(0, 360)])
    return scales, turn


def write(path, records):
    """records: (kind, radius, start, end, insertion point, scales, turn[, outer]), outer the
    (insertion point, scales, turn) of an insert of a block that holds the record's insert. Returns
    per record the box of ezdxf's points and the ends of the segment they cover, in the drawing's
    units."""
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    doc.layers.new("SQUARE")
    for a, b in [((0, 0), (100, 0)), ((100, 0), (100, 100)), ((100, 100), (0, 100)), ((0, 100), (0, 0))]:
        msp.add_line(a, b, dxfattribs={"layer": "SQUARE"})
    points = []
    for i, (kind, radius, start, end, at, scales, turn, *outer) in enumerate(records):
        block = doc.blocks.new("B%d" % i)
        if kind == "circle":
            block.add_circle((0, 0), radius)
        else:
            block.add_arc((0, 0), radius, start, end)
        doc.layers.new("A%d" % i)
        inserts = [(msp, "B%d" % i, at, scales, turn)]
        if outer:
            holder = doc.blocks.new("O%d" % i)
            inserts = [(holder, "B%d" % i, at, scales, turn), (msp, "O%d" % i) + tuple(outer[0])]
        if kind == "circle":
            angles = [k / 100 for k in range(36001)]
        else:
            extent = (end - start) % 360 or 360
            angles = [start + extent * k / (100 * extent) for k in range(int(100 * extent) + 1)] + [start + extent]
        placed = [ezdxf.math.Vec3(radius * math.cos(math.radians(a)), radius * math.sin(math.radians(a)), 0)
                  for a in angles]
        for space, name, where, (xscale, yscale), rotation in inserts:
            ref = space.add_blockref(name, where, dxfattribs={"layer": "A%d" % i if space is msp else "0"})
            # ezdxf's checks would take a zero scale back to 1.
            for attribute, value in (("xscale", xscale), ("yscale", yscale), ("rotation", rotation)):
                ref.dxf.unprotected_set(attribute, value)
            placed = list(ref.matrix44().transform_vertices(placed))
        points.append(covered(placed))
    doc.saveas(path)
    return points


def covered(points):
    """The box of points and, were they on one line, the ends of the segment they cover: the
    first and last along the box's longer side."""
    xs, ys = [p.x for p in points], [p.y for p in points]
    box = (min(xs), min(ys), max(xs), max(ys))
    along = xs if box[2] - box[0] >= box[3] - box[1] else ys
    low, high = along.index(min(along)), along.index(max(along))
    return box, ((xs[low], ys[low]), (xs[high], ys[high]))


def from_segment(point, ends):
    """How far point lies from the segment between ends."""
    (ax, ay), (bx, by) = ends
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0 if length == 0 else max(0, min(1, ((point[0] - ax) * dx + (point[1] - ay) * dy) / length))
    return math.dist(point, (ax + t * dx, ay + t * dy))


def arc_ink(x, y, width, height, start, extent):
    """The points of a drawn arc's ellipse from its start through its extent, y down."""
    steps = max(1, int(abs(extent) * 4))
    for k in range(steps + 1):
        angle = math.radians(start + extent * k / steps)
        yield x + width / 2 * (1 + math.cos(angle)), y + height / 2 * (1 - math.sin(angle))


def random_records(rng):
    records = []
    for _ in range(3):
        scales, turn = flattened(rng)
        records.append(("arc", rng.uniform(2, 15), rng.uniform(0, 360), rng.uniform(0, 360),
                        (rng.uniform(32, 68), rng.uniform(32, 68)), scales, turn))
    scales, turn = flattened(rng)
    records.append(("circle", rng.uniform(2, 15), 0, 0, (rng.uniform(32, 68), rng.uniform(32, 68)), scales, turn))
    # Added after the records above, so that those stay the same for each seed.
    for kind in ("circle", "arc", "circle"):
        flat, other = flattened(rng), ((rng.choice([1, -1]) * rng.uniform(0.3, 1.5),
                                        rng.choice([1, -1]) * rng.uniform(0.3, 1.5)), rng.uniform(0, 360))
        inner, outer = (flat, other) if rng.random() < 0.5 else (other, flat)
        records.append((kind, rng.uniform(2, 10), rng.uniform(0, 360), rng.uniform(0, 360),
                        (rng.uniform(-5, 5), rng.uniform(-5, 5)), inner[0], inner[1],
                        ((rng.uniform(40, 60), rng.uniform(40, 60)), outer[0], outer[1])))
    scales, turn = flattened(rng)
    records.append(("circle", rng.uniform(2, 15), 0, 0, (rng.uniform(32, 68), rng.uniform(32, 68)), scales, turn))
    return records


def main(probe, folder, count=400):
    os.makedirs(folder, exist_ok=True)
    cases = [("report_upright", [("arc", 10, 10, 170, (50, 50), (0, 1), 0)]),
             ("report_turned", [("arc", 10, 10, 170, (50, 50), (0, 1), 90)]),
             ("report_circle_turned", [("circle", 10, 0, 0, (50, 50), (0, 1), 30)]),
             ("report_whole_arc_turned", [("arc", 10, 0, 360, (50, 50), (0, 1), 30)])]
    for seed in range(count):
        cases.append(("seed%04d" % seed, random_records(random.Random(seed))))
    expected = {}
    paths = []
    for name, records in cases:
        path = os.path.join(folder, name + ".dxf")
        expected[path] = (records, write(path, records))
        paths.append(path)
    (wx, wy, ww, wh), drawn = fitted(probe, paths)
    left, top, sx, sy = wx + 0.05 * ww, wy + 0.05 * wh, 0.9 * ww / 100, 0.9 * wh / 100
    offs = {}
    for path in paths:
        records, points = expected[path]
        objects = drawn[path][4:]
        if len(objects) != len(records):
            print("%s: %d objects for %d records" % (path, len(objects), len(records)))
            continue
        for record, ((x0, y0, x1, y1), ends), (kind, *ink) in zip(records, points, objects):
            segment = [left + x0 * sx, top + (100 - y1) * sy, left + x1 * sx, top + (100 - y0) * sy]
            ends = [(left + x * sx, top + (100 - y) * sy) for x, y in ends]
            if kind == "DrawLine":
                drawn_ends = (ink[4:6], ink[6:8])
                off = min(max(math.dist(drawn_ends[0], a), math.dist(drawn_ends[1], b))
                          for a, b in (ends, ends[::-1]))
            else:
                off = max(abs(a - b) for a, b in zip(ink, segment))
                if kind == "DrawArc":
                    off = max([off] + [from_segment(p, ends) for p in arc_ink(*ink[4:10])])
            offs.setdefault(record[0] + (", nested" if len(record) > 7 else ""), []).append(off)
            if os.path.basename(path).startswith("report"):
                print("%s: %s ink x %.2f-%.2f y %.2f-%.2f, points x %.2f-%.2f y %.2f-%.2f, off %.3f" % (
                    os.path.basename(path), kind, ink[0], ink[2], ink[1], ink[3], segment[0], segment[2],
                    segment[1], segment[3], off))
    for kind, values in sorted(offs.items()):
        print("%s: %d, off by more than 0.5: %d, by more than 0.01: %d, farthest %.2g view units" % (
            kind, len(values), sum(v > 0.5 for v in values), sum(v > 0.01 for v in values), max(values)))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 400)
