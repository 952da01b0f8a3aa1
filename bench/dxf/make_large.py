#!/usr/bin/python3
"""Writes, with Debian's python3-ezdxf, a release 12 DXF drawing of about 52 MB (or of the size
given, in MB) as CAD users have them: 400 layers, lines, circles, arcs, texts, polylines of 40
vertices, one of 125,000 vertices, dimensions and block inserts. The DXF benchmark reads it when
QOR_DXF_BENCH_FILE names it; bench/dxf/first_import.sh imports it in fresh processes.

Usage: /usr/bin/python3 bench/dxf/make_large.py OUTPUT.dxf [MB]
"""
import math
import sys

import ezdxf

LAYERS = 400


def main(path, megabytes=52.0):
    doc = ezdxf.new("R12")
    doc.header["$DIMASZ"] = 2.5
    for i in range(LAYERS):
        doc.layers.new("LAYER_%03d" % i, dxfattribs={"color": 1 + i % 7})
    door = doc.blocks.new(name="DOOR", base_point=(1, 1))
    door.add_line((1, 1), (11, 1))
    door.add_arc((1, 1), 10, 0, 90)
    door.add_text("D", dxfattribs={"height": 1, "insert": (2, 2)})
    msp = doc.modelspace()
    # One long outline: a polyline whose cost must stay linear in its vertices.
    msp.add_polyline2d([(math.cos(k / 1000) * (k / 100), math.sin(k / 1000) * (k / 100)) for k in range(125000)],
                       dxfattribs={"layer": "LAYER_000"})
    i = 0
    size = 0
    while size < megabytes * 10**6:
        for _ in range(1000):
            layer = "LAYER_%03d" % (i % LAYERS)
            x, y = (i % 1000) * 20.0, (i // 1000) * 20.0
            attribs = {"layer": layer}
            msp.add_line((x, y), (x + 10, y + 5), dxfattribs=attribs)
            msp.add_circle((x + 5, y + 5), 2.5, dxfattribs=attribs)
            msp.add_arc((x + 5, y + 5), 4, 350, 10, dxfattribs=attribs)
            msp.add_text("Room %d" % i, dxfattribs={"layer": layer, "height": 1.8, "insert": (x, y + 12)})
            if i % 4 == 0:
                msp.add_polyline2d([(x + k % 7, y + k // 7) for k in range(40)], dxfattribs=attribs)
            if i % 10 == 0:
                msp.add_blockref("DOOR", (x, y), dxfattribs={"layer": layer, "xscale": 2, "yscale": 2,
                                                              "rotation": 90 * (i % 4)})
            if i % 50 == 0:
                dim = msp.add_linear_dim(base=(x + 10, y - 5), p1=(x, y), p2=(x + 10, y), dxfattribs=attribs)
                dim.render()
            i += 1
        # About 1150 bytes a pattern, polylines and inserts shared out, and 70 a vertex.
        size = i * 1150 + 125000 * 70
    doc.saveas(path)


if __name__ == "__main__":
    main(sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 52.0)
