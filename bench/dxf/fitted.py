"""What dxf_fitted (bench/dxf/dxf_fitted.cpp) prints of the files it imports, for the scripts
beside it."""
import subprocess


def fitted(probe, paths):
    """The world (x, y, width, height), and per file its objects, each [class, left, top, right,
    bottom, and an arc's ellipse box and angles]."""
    out = subprocess.run([probe] + paths, check=True, capture_output=True, text=True).stdout.splitlines()
    world = tuple(map(float, out[0].split()[1:]))
    drawn = {}
    for line in out[1:]:
        words = line.split()
        if words[0] == "file":
            current = drawn.setdefault(words[1], [])
        else:
            current.append([words[0]] + list(map(float, words[1:])))
    return world, drawn
