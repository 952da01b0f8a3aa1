#!/usr/bin/python3
"""Writes the DXF test files with Debian's python3-ezdxf (release 12 layout) and, beside each,
the entity counts that ezdxf reports for it, which the tests check the reader against.

Run from anywhere: /usr/bin/python3 tests/dxf/ezdxf/make_files.py
Each NAME.dxf gets NAME.counts: one line "layer|block NAME KIND COUNT" per kind present, names in
upper case (DXF compares layer names without case), VERTEX and ATTRIB counted inside their
POLYLINE and INSERT. The timestamps ezdxf writes are fixed so that a rerun gives the same files.
"""
import collections
import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def every_kind():
    """Every entity kind the reader keeps, several layers, a lower-case layer reference, blocks
    with a non-zero base point, inserts with attributes and scales, nested blocks, and a text
    above a line."""
    doc = ezdxf.new("R12")
    doc.header["$DIMASZ"] = 1.0
    doc.layers.new("WALLS", dxfattribs={"color": 3})
    doc.layers.new("Doors", dxfattribs={"color": 5})
    doc.layers.new("NOTES", dxfattribs={"color": 1})
    doc.layers.new("DIMS", dxfattribs={"color": 2})
    doc.layers.new("EMPTY")
    msp = doc.modelspace()
    # The outline: one wall written with a lower-case layer reference.
    msp.add_line((0, 0), (100, 0), dxfattribs={"layer": "WALLS"})
    msp.add_line((100, 0), (100, 60), dxfattribs={"layer": "walls"})
    msp.add_line((100, 60), (0, 60), dxfattribs={"layer": "Walls"})
    msp.add_line((0, 60), (0, 0), dxfattribs={"layer": "WALLS"})
    msp.add_circle((20, 40), 8, dxfattribs={"layer": "WALLS"})
    msp.add_arc((50, 40), 8, 350, 10, dxfattribs={"layer": "WALLS"})
    msp.add_arc((50, 40), 5, 10, 170, dxfattribs={"layer": "WALLS"})
    msp.add_polyline2d([(60, 10), (75, 25), (90, 10)], dxfattribs={"layer": "doors"})
    msp.add_polyline2d([(60, 30), (70, 30), (70, 50), (60, 50)], close=True, dxfattribs={"layer": "DOORS"})
    msp.add_solid([(5, 5), (15, 5), (10, 15)], dxfattribs={"layer": "WALLS"})
    # A text above a line: the import must keep it above.
    msp.add_text("UP", dxfattribs={"layer": "NOTES", "height": 4, "insert": (30, 20)})
    msp.add_line((30, 12), (45, 12), dxfattribs={"layer": "NOTES"})
    msp.add_point((1, 1), dxfattribs={"layer": "NOTES"})
    # The base is any point of the dimension line; ezdxf writes the definition point (group 10)
    # where the first extension line meets it, other writers where the second does.
    dim = msp.add_linear_dim(base=(100, -10), p1=(0, 0), p2=(100, 0), dxfattribs={"layer": "DIMS"})
    dim.render()
    dim = msp.add_radius_dim(center=(20, 40), radius=8, angle=45, dxfattribs={"layer": "DIMS"})
    dim.render()
    # A door block whose base point is its hinge, not the origin.
    door = doc.blocks.new("DOOR", base_point=(2, 3))
    door.add_line((2, 3), (12, 3))
    door.add_arc((2, 3), 10, 0, 90)
    door.add_attdef("NUMBER", (2, 0), dxfattribs={"height": 2})
    ref = msp.add_blockref("DOOR", (30, 0), dxfattribs={"layer": "DOORS"})
    ref.add_auto_attribs({"NUMBER": "1"})
    ref = msp.add_blockref("DOOR", (0, 30), dxfattribs={"layer": "DOORS", "xscale": 2, "yscale": 2})
    ref.add_auto_attribs({"NUMBER": "2"})
    # A block made of blocks.
    pair = doc.blocks.new("PAIR", base_point=(0, 0))
    pair.add_blockref("DOOR", (0, 0))
    pair.add_blockref("DOOR", (20, 0))
    msp.add_blockref("PAIR", (70, 65), dxfattribs={"layer": "DOORS"})
    return doc


def cycle():
    """Blocks that insert themselves, directly and through another block."""
    doc = ezdxf.new("R12")
    a = doc.blocks.new("A", base_point=(0, 0))
    a.add_line((0, 0), (10, 0))
    a.add_blockref("B", (0, 10))
    b = doc.blocks.new("B", base_point=(0, 0))
    b.add_circle((0, 0), 2)
    b.add_blockref("A", (10, 0))
    b.add_blockref("B", (5, 5))
    doc.modelspace().add_blockref("A", (0, 0))
    return doc


def crlf():
    """A small drawing with the line ends of a Windows writer."""
    doc = ezdxf.new("R12")
    doc.layers.new("PARTS", dxfattribs={"color": 4})
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "parts"})
    msp.add_circle((5, 5), 2, dxfattribs={"layer": "PARTS"})
    msp.add_text("Size 3\"", dxfattribs={"height": 1.8, "insert": (0, 8)})
    return doc


def turned():
    """A door block inserted upright, turned a quarter, turned an eighth and enlarged, mirrored
    and turned half, and turned with unequal scales; its text has a character of the code page
    (written in Windows-1252) and one outside it (written as a \\U+ escape)."""
    doc = ezdxf.new("R12")
    door = doc.blocks.new(name="DOOR", base_point=(0, 0))
    door.add_line((0, 0), (40, 0))
    door.add_line((0, 0), (0, 10))
    door.add_arc((0, 0), 40, 0, 90)
    door.add_circle((30, 5), 4)
    door.add_text("T\u00fcr \u2192", dxfattribs={"height": 5, "insert": (2, 2)})
    msp = doc.modelspace()
    msp.add_blockref("DOOR", (0, 0))
    msp.add_blockref("DOOR", (100, 0), dxfattribs={"rotation": 90})
    msp.add_blockref("DOOR", (200, 0), dxfattribs={"rotation": 45, "xscale": 1.5, "yscale": 1.5})
    msp.add_blockref("DOOR", (300, 0), dxfattribs={"rotation": 180, "xscale": -1})
    msp.add_blockref("DOOR", (400, 0), dxfattribs={"rotation": 30, "xscale": 2, "yscale": 1})
    return doc


def house(x, y):
    """A house of 8.35 x 6.2 units with its lower left corner at (x, y): walls, a door with its
    swing, a column, a room's name, a window block and the front wall's dimension. Site plans lie
    thousands of units from their origin; the import must draw them as it draws them at (0, 0)."""
    doc = ezdxf.new("R12")
    for name in ("WALLS", "DOORS", "NOTES", "DIMS"):
        doc.layers.new(name)
    window = doc.blocks.new("WINDOW", base_point=(0, 0))
    window.add_line((0, 0), (1.2, 0))
    msp = doc.modelspace()

    def at(px, py):
        return (x + px, y + py)

    corners = [(0, 0), (8.35, 0), (8.35, 6.2), (0, 6.2), (0, 0)]
    for start, end in zip(corners, corners[1:]):
        msp.add_line(at(*start), at(*end), dxfattribs={"layer": "WALLS"})
    msp.add_line(at(1.05, 0), at(1.05, 0.9), dxfattribs={"layer": "WALLS"})
    msp.add_arc(at(0.15, 0), 0.9, 0, 90, dxfattribs={"layer": "DOORS"})
    msp.add_circle(at(4.2, 3.1), 0.15, dxfattribs={"layer": "WALLS"})
    msp.add_text("Kitchen", dxfattribs={"layer": "NOTES", "height": 0.3, "insert": at(5.1, 4.4)})
    msp.add_blockref("WINDOW", at(3.4, 6.2), dxfattribs={"layer": "WALLS"})
    dim = msp.add_linear_dim(base=at(0, -1), p1=at(0, 0), p2=at(8.35, 0), dxfattribs={"layer": "DIMS"})
    dim.render()
    return doc


def furnished(x, y):
    """The house's walls in two blocks and five chairs, each block at its own origin and inserted
    where the house lies at (x, y): the model space holds only inserts."""
    doc = ezdxf.new("R12")
    for name in ("WALLS", "CHAIRS"):
        doc.layers.new(name)
    outer = doc.blocks.new("OUTER", base_point=(0, 0))
    corners = [(0, 0), (8.35, 0), (8.35, 6.2), (0, 6.2), (0, 0)]
    for start, end in zip(corners, corners[1:]):
        outer.add_line(start, end)
    inner = doc.blocks.new("INNER", base_point=(1.05, 0))
    inner.add_line((1.05, 0), (1.05, 0.9))
    inner.add_arc((0.15, 0), 0.9, 0, 90)
    chair = doc.blocks.new("CHAIR", base_point=(0.2, 0.2))
    chair.add_polyline2d([(0, 0), (0.4, 0), (0.4, 0.4), (0, 0.4)], close=True)
    chair.add_circle((0.2, 0.2), 0.1)
    msp = doc.modelspace()
    msp.add_blockref("OUTER", (x, y), dxfattribs={"layer": "WALLS"})
    msp.add_blockref("INNER", (x + 1.05, y), dxfattribs={"layer": "WALLS"})
    for px, py in [(2, 2), (3, 2), (4, 2), (2, 4), (3, 4)]:
        msp.add_blockref("CHAIR", (x + px, y + py), dxfattribs={"layer": "CHAIRS"})
    return doc


def entities_first(name):
    """Moves the ENTITIES section of NAME.dxf before its BLOCKS section: the format does not fix
    the sections' order, and the reader takes either."""
    path = os.path.join(HERE, name + ".dxf")
    with open(path, "rt", encoding="cp1252", newline="") as file:
        lines = file.read().split("\n")
    sections, current = [], []
    for i in range(0, len(lines) - 1, 2):
        current += lines[i:i + 2]
        if lines[i].strip() == "0" and lines[i + 1].strip() in ("ENDSEC", "EOF"):
            sections.append(current)
            current = []
    names = [section[3].strip() if len(section) > 3 else "" for section in sections]
    blocks, entities = names.index("BLOCKS"), names.index("ENTITIES")
    sections[blocks], sections[entities] = sections[entities], sections[blocks]
    with open(path, "wt", encoding="cp1252", newline="") as file:
        rest = lines[len(lines) - len(lines) % 2:]
        file.write("\n".join(line for section in sections for line in section) + "\n" + "\n".join(rest))


def counts(doc):
    """(section, name, kind) -> count as ezdxf reports them."""
    found = collections.Counter()

    def add(section, name, entity):
        found[(section, name.upper(), entity.dxftype())] += 1
        if entity.dxftype() == "POLYLINE":
            found[(section, name.upper(), "VERTEX")] += len(entity.vertices)
        elif entity.dxftype() == "INSERT":
            found[(section, name.upper(), "ATTRIB")] += len(entity.attribs)
        for key in [k for k, v in found.items() if v == 0]:
            del found[key]

    for entity in doc.modelspace():
        add("layer", entity.dxf.layer, entity)
    for block in doc.blocks:
        if block.is_any_layout:
            continue
        for entity in block:
            add("block", block.name, entity)
    return found


def write(name, doc, newline="\n"):
    # Characters outside the code page are written as \\U+XXXX escapes, as ezdxf saves them.
    with open(os.path.join(HERE, name + ".dxf"), "wt", encoding="cp1252", errors="dxfreplace", newline=newline) as out:
        doc.write(out)
    with open(os.path.join(HERE, name + ".counts"), "wt") as out:
        for (section, owner, kind), count in sorted(counts(doc).items()):
            out.write(f"{section} {owner} {kind} {count}\n")


# Fixed creation and writing stamps and handles: a rerun writes the same bytes.
ezdxf.options.write_fixed_meta_data_for_testing = True
write("every_kind", every_kind())
write("cycle", cycle())
write("crlf", crlf(), newline="\r\n")
write("turned", turned())
write("house", house(0, 0))
write("house_far", house(16383.3, 16383.3))
write("furnished", furnished(0, 0))
write("furnished_late", furnished(512345.67, 5432109.87))
entities_first("furnished_late")
