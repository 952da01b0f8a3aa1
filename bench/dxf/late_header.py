#!/usr/bin/python3
"""Whether a drawing's sections in another order give the drawing of the usual order, once
Inport DXF has fitted it into the view.

Writes, with Debian's python3-ezdxf, seeded drawings of walls, circles, arcs, texts, linear
dimensions and block inserts with an arrow size ($DIMASZ) of their own; each is written in the
usual order (HEADER, TABLES, BLOCKS, ENTITIES) and in a seeded order of its four sections.
dxf_fitted (bench/dxf/dxf_fitted.cpp) imports both as the editor does. Prints, over all files and
over those whose HEADER follows ENTITIES that follow BLOCKS, how many are drawn otherwise than in
the usual order by more than 7.8e-5 view units (or with other objects), and the farthest.

Usage: /usr/bin/python3 bench/dxf/late_header.py BUILD/bench/dxf/dxf_fitted FOLDER [FILES]
"""
import io
import os
import random
import sys

import ezdxf

from fitted import fitted

SECTIONS = ["HEADER", "TABLES", "BLOCKS", "ENTITIES"]


def drawing(rng):
    doc = ezdxf.new("R12")
    doc.header["$DIMASZ"] = rng.uniform(0.5, 3)
    for name in ("WALLS", "DIMS", "NOTES"):
        doc.layers.new(name)
    door = doc.blocks.new("DOOR", base_point=(1, 1))
    door.add_line((1, 1), (11, 1))
    door.add_arc((1, 1), 10, 0, 90)
    msp = doc.modelspace()
    for _ in range(rng.randint(2, 6)):
        x, y = rng.uniform(0, 100), rng.uniform(0, 100)
        kind = rng.choice(["line", "circle", "arc", "text", "dimension", "insert"])
        if kind == "line":
            msp.add_line((x, y), (rng.uniform(0, 100), rng.uniform(0, 100)), dxfattribs={"layer": "WALLS"})
        elif kind == "circle":
            msp.add_circle((x, y), rng.uniform(1, 10), dxfattribs={"layer": "WALLS"})
        elif kind == "arc":
            msp.add_arc((x, y), rng.uniform(1, 10), rng.uniform(0, 360), rng.uniform(0, 360),
                        dxfattribs={"layer": "WALLS"})
        elif kind == "text":
            msp.add_text("Room", dxfattribs={"layer": "NOTES", "height": rng.uniform(1, 3), "insert": (x, y)})
        elif kind == "insert":
            msp.add_blockref("DOOR", (x, y), dxfattribs={"layer": "WALLS", "rotation": rng.choice([0, 90, 180])})
        else:
            length = rng.uniform(5, 40)
            dim = msp.add_linear_dim(base=(x + length, y - rng.uniform(2, 10)), p1=(x, y), p2=(x + length, y),
                                     dxfattribs={"layer": "DIMS"})
            dim.render()
    # One dimension at least, whose arrows show the header's arrow size.
    dim = msp.add_linear_dim(base=(60, -10), p1=(0, 0), p2=(60, 0), dxfattribs={"layer": "DIMS"})
    dim.render()
    text = io.StringIO()
    doc.write(text)
    return text.getvalue()


def sections(text):
    """The file's sections by name, each from its SECTION group through its ENDSEC group."""
    lines = text.splitlines(keepends=True)
    found, start = {}, None
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i].strip(), lines[i + 1].strip()
        if code == "0" and value == "SECTION":
            start = i
        elif code == "0" and value == "ENDSEC":
            found[lines[start + 3].strip()] = "".join(lines[start:i + 2])
    return found


def main(probe, folder, count=540):
    os.makedirs(folder, exist_ok=True)
    pairs = []
    for seed in range(count):
        rng = random.Random(seed)
        parts = sections(drawing(rng))
        order = rng.sample(SECTIONS, 4)
        names = []
        for suffix, sequence in (("usual", SECTIONS), ("order", order)):
            path = os.path.join(folder, "seed%04d_%s.dxf" % (seed, suffix))
            with open(path, "w") as out:
                out.write("".join(parts[s] for s in sequence) + "  0\nEOF\n")
            names.append(path)
        late = order.index("BLOCKS") < order.index("ENTITIES") < order.index("HEADER")
        pairs.append((names[0], names[1], late))
    _, drawn = fitted(probe, [p for pair in pairs for p in pair[:2]])
    totals = {True: [0, 0, 0.0], False: [0, 0, 0.0]}
    for usual, ordered, late in pairs:
        # A TABLES section after the entities orders the layers by first use: the objects are
        # compared in an order of their own.
        key = lambda o: [o[0]] + [round(v, 3) for v in o[1:]]
        a, b = sorted(drawn[usual], key=key), sorted(drawn[ordered], key=key)
        same = len(a) == len(b) and all(x[0] == y[0] and len(x) == len(y) for x, y in zip(a, b))
        off = max((abs(u - v) for x, y in zip(a, b) for u, v in zip(x[1:], y[1:])), default=0.0) if same else 1e9
        total = totals[late]
        total[0] += 1
        total[1] += off > 7.8e-5
        total[2] = max(total[2], off)
    for late, label in ((True, "HEADER after ENTITIES after BLOCKS"), (False, "every other order")):
        files, differing, farthest = totals[late]
        print("%s: %d files, %d drawn otherwise than in the usual order, farthest %s" % (
            label, files, differing, "other objects" if farthest >= 1e9 else "%.2g view units" % farthest))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 540)
