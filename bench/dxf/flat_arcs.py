#!/usr/bin/python3
"""How far the ink of arcs and circles that an insert's zero scale flattens lies from ezdxf's
geometry, once Inport DXF has fitted the drawing into the view.

Writes, with Debian's python3-ezdxf, seeded files of a 100-unit square and arcs and circles in
blocks inserted at a zero x or y scale, some turned, each on a layer of its own inside the square,
and the two files of the report: an arc of radius 10 from 10 to 170 degrees at scales (0, 1),
upright and turned 90 degrees. dxf_fitted (bench/dxf/dxf_fitted.cpp) imports each file as the
editor does; the points ezdxf's insert matrix gives the record, taken every 1/100 degree, are
mapped into the view by the square. Prints each report file's ink and points, then per kind how
many are off by more than 0.5 and 0.01 view units, and the farthest.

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
    """records: (kind, radius, start, end, insertion point, scales, turn). Returns ezdxf's points of
    each record in the drawing's units."""
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    doc.layers.new("SQUARE")
    for a, b in [((0, 0), (100, 0)), ((100, 0), (100, 100)), ((100, 100), (0, 100)), ((0, 100), (0, 0))]:
        msp.add_line(a, b, dxfattribs={"layer": "SQUARE"})
    points = []
    for i, (kind, radius, start, end, at, scales, turn) in enumerate(records):
        block = doc.blocks.new("B%d" % i)
        record = block.add_circle((0, 0), radius) if kind == "circle" else block.add_arc((0, 0), radius, start, end)
        doc.layers.new("A%d" % i)
        ref = msp.add_blockref("B%d" % i, at, dxfattribs={"layer": "A%d" % i})
        # ezdxf's checks would take a zero scale back to 1.
        for name, value in (("xscale", scales[0]), ("yscale", scales[1]), ("rotation", turn)):
            ref.dxf.unprotected_set(name, value)
        if kind == "circle":
            angles = [k / 100 for k in range(36001)]
        else:
            extent = (end - start) % 360 or 360
            angles = [start + extent * k / (100 * extent) for k in range(int(100 * extent) + 1)] + [start + extent]
        local = [ezdxf.math.Vec3(radius * math.cos(math.radians(a)), radius * math.sin(math.radians(a)), 0)
                 for a in angles]
        points.append(list(ref.matrix44().transform_vertices(local)))
        del record
    doc.saveas(path)
    return points


def random_records(rng):
    records = []
    for _ in range(3):
        scales, turn = flattened(rng)
        records.append(("arc", rng.uniform(2, 15), rng.uniform(0, 360), rng.uniform(0, 360),
                        (rng.uniform(32, 68), rng.uniform(32, 68)), scales, turn))
    scales, turn = flattened(rng)
    records.append(("circle", rng.uniform(2, 15), 0, 0, (rng.uniform(32, 68), rng.uniform(32, 68)), scales, turn))
    return records


def main(probe, folder, count=400):
    os.makedirs(folder, exist_ok=True)
    cases = [("report_upright", [("arc", 10, 10, 170, (50, 50), (0, 1), 0)]),
             ("report_turned", [("arc", 10, 10, 170, (50, 50), (0, 1), 90)])]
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
    offs = {"arc": [], "circle": []}
    for path in paths:
        records, points = expected[path]
        objects = drawn[path][4:]
        if len(objects) != len(records):
            print("%s: %d objects for %d records" % (path, len(objects), len(records)))
            continue
        for record, record_points, (kind, *ink) in zip(records, points, objects):
            xs = [left + p.x * sx for p in record_points]
            ys = [top + (100 - p.y) * sy for p in record_points]
            segment = [min(xs), min(ys), max(xs), max(ys)]
            off = max(abs(a - b) for a, b in zip(ink, segment))
            offs[record[0]].append(off)
            if os.path.basename(path).startswith("report"):
                print("%s: %s ink x %.1f-%.1f y %.1f-%.1f, points x %.1f-%.1f y %.1f-%.1f, off %.3f" % (
                    os.path.basename(path), kind, ink[0], ink[2], ink[1], ink[3], segment[0], segment[2],
                    segment[1], segment[3], off))
    for kind, values in offs.items():
        print("%s: %d, off by more than 0.5: %d, by more than 0.01: %d, farthest %.2g view units" % (
            kind, len(values), sum(v > 0.5 for v in values), sum(v > 0.01 for v in values), max(values)))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 400)
