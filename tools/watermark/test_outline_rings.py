#!/usr/bin/env python3
"""Checks outline_rings.py on a hand-made square: the Mercator projection into the unit
box, the outer rings only, the simplification and rounding, and the QML it prints, read
from GeoJSON and from a shapefile alike."""

import contextlib
import io
import os
import struct
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, HERE)

import outline_rings  # noqa: E402

SQUARE = os.path.join(HERE, "testdata", "square.geojson")

# The square 45-50 E, 38-42 N with a point on its west side at 40 N. In Mercator that
# point lies below the middle of the box (0.5073, not 0.5); the hole and the speck that
# rounding leaves without an area are not drawn.
EXPECTED = """    readonly property var rings: [
        [0, 0, 1, 0, 1, 1, 0, 1, 0, 0.5073]
    ]"""


def run(*args):
    out, err = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        outline_rings.main(list(args))
    return out.getvalue().rstrip("\n"), err.getvalue()


def write_shapefile(base, records):
    """A polygon shapefile and its .dbf: records are (ADM0_A3, [ring of (lon, lat)])."""
    contents = []
    for _, rings in records:
        points = [p for ring in rings for p in ring]
        parts, start = [], 0
        for ring in rings:
            parts.append(start)
            start += len(ring)
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        body = struct.pack("<i4d2i", 5, min(xs), min(ys), max(xs), max(ys), len(parts), len(points))
        body += struct.pack("<%di" % len(parts), *parts)
        body += b"".join(struct.pack("<2d", *p) for p in points)
        contents.append(body)
    shp = b"".join(struct.pack(">2i", i + 1, len(c) // 2) + c for i, c in enumerate(contents))
    header = struct.pack(">7i", 9994, 0, 0, 0, 0, 0, (100 + len(shp)) // 2) + struct.pack("<2i4d4d", 1000, 5, *([0.0] * 8))
    with open(base + ".shp", "wb") as f:
        f.write(header + shp)
    field = b"ADM0_A3".ljust(11, b"\0") + b"C" + b"\0" * 4 + bytes([3, 0]) + b"\0" * 14
    dbf = struct.pack("<4BIHH20x", 3, 126, 1, 1, len(records), 32 + 32 + 1, 1 + 3) + field + b"\r"
    dbf += b"".join(b" " + code.encode("ascii") for code, _ in records) + b"\x1a"
    with open(base + ".dbf", "wb") as f:
        f.write(dbf)


class OutlineRings(unittest.TestCase):
    def test_a_square_from_geojson(self):
        rings, report = run(SQUARE, "--tolerance", "0")
        self.assertEqual(rings, EXPECTED)
        self.assertIn("box: 38.0000-42.0000 N, 45.0000-50.0000 E (span 5.0000 degrees)", report)

    def test_the_same_square_from_a_shapefile(self):
        with tempfile.TemporaryDirectory() as folder:
            base = os.path.join(folder, "countries")
            outline = [(45, 42), (50, 42), (50, 38), (45, 38), (45, 40), (45, 42)]  # clockwise
            hole = [(46, 41), (46, 40), (47, 40), (47, 41), (46, 41)]  # counter-clockwise
            write_shapefile(base, [("ELS", [[(0, 0), (0, 1), (1, 1), (0, 0)]]), ("AZE", [outline, hole])])
            rings, _ = run(base + ".shp", "--tolerance", "0")
        self.assertEqual(rings, EXPECTED)

    def test_the_watermarks_box_gives_its_aspect(self):
        # The box of the QML: 38.3926-41.8905 N over 5.8513 degrees of longitude.
        _, report = run(SQUARE, "--box", "44.7", "38.3926", str(44.7 + 5.8513), "41.8905")
        self.assertIn("aspect 1.2783004", report)

    def test_simplifying_drops_points_that_change_nothing(self):
        ring = [(0, 0), (0.5, 0.0004), (1, 0), (1, 1), (0.5, 1.002), (0, 1)]
        self.assertEqual(outline_rings.simplify(ring, 0.001),
                         [(0, 0), (1, 0), (1, 1), (0.5, 1.002), (0, 1)])
        self.assertEqual(len(outline_rings.simplify(ring, 0)), 6)
        self.assertIsNone(outline_rings.simplify([(0.1, 0.1), (0.10001, 0.1), (0.1, 0.10002)], 0))

    def test_numbers_are_written_as_in_the_qml(self):
        self.assertEqual([outline_rings.number(v) for v in (0.0, 1.0, 0.128, 0.12806, -0.00001)],
                         ["0", "1", "0.128", "0.1281", "0"])

    def test_a_missing_country_is_an_error(self):
        with self.assertRaises(SystemExit), contextlib.redirect_stderr(io.StringIO()):
            outline_rings.main([SQUARE, "--country", "XYZ"])


if __name__ == "__main__":
    unittest.main()
