#!/usr/bin/env python3
"""Derives the outline rings of the mail list's map watermark (AzMapWatermark.qml).

Reads a country's polygons from public boundary data (a GeoJSON file, or an ESRI
shapefile with its .dbf beside it), projects the outer rings with Mercator into the unit
map box (x from the west edge, 0, to the east edge, 1; y from the north edge, 0, to the
south edge, 1), simplifies them, rounds to 4 decimals and prints the QML property
`rings` to standard output. The map box and the width-to-height ratio that the QML
`aspect` must hold are written to standard error.

    python3 outline_rings.py ne_10m_admin_0_countries.shp > rings.txt

Only the standard library is used. See README.md for the data and the options.
"""

import argparse
import json
import math
import os
import struct
import sys

DECIMALS = 4


# --- reading --------------------------------------------------------------------------------

def _matches(properties, country):
    wanted = country.casefold()
    for key in ("ADM0_A3", "ISO_A3", "SOV_A3", "ADMIN", "NAME", "NAME_LONG", "name", "iso_a3"):
        value = properties.get(key)
        if isinstance(value, str) and value.strip().casefold() == wanted:
            return True
    return False


def read_geojson(path, country):
    """The outer rings, as lists of (lon, lat), of the matching features' polygons."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    features = data.get("features", []) if data.get("type") == "FeatureCollection" else [data]
    rings = []
    for feature in features:
        if not _matches(feature.get("properties") or {}, country):
            continue
        geometry = feature.get("geometry") or {}
        kind = geometry.get("type")
        if kind == "Polygon":
            polygons = [geometry["coordinates"]]
        elif kind == "MultiPolygon":
            polygons = geometry["coordinates"]
        else:
            continue
        for polygon in polygons:
            if polygon:  # the first ring is the outline, the others are holes
                rings.append([(float(p[0]), float(p[1])) for p in polygon[0]])
    return rings


def _read_dbf(path):
    with open(path, "rb") as f:
        data = f.read()
    count, header_length, record_length = struct.unpack("<IHH", data[4:12])
    fields = []
    offset = 32
    while data[offset] != 0x0D:
        name = data[offset:offset + 11].split(b"\0", 1)[0].decode("ascii")
        length = data[offset + 16]
        fields.append((name, length))
        offset += 32
    records = []
    for i in range(count):
        start = header_length + i * record_length
        record = data[start:start + record_length]
        values = {}
        position = 1  # after the deletion flag
        for name, length in fields:
            values[name] = record[position:position + length].decode("utf-8", "replace").strip()
            position += length
        records.append(values)
    return records


def _signed_area(ring):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1])) / 2


def read_shapefile(path, country):
    """The outer rings of the matching records: clockwise parts (holes turn the other way)."""
    attributes = _read_dbf(os.path.splitext(path)[0] + ".dbf")
    with open(path, "rb") as f:
        data = f.read()
    rings = []
    offset = 100
    index = 0
    while offset + 8 <= len(data):
        _, words = struct.unpack(">ii", data[offset:offset + 8])
        content = data[offset + 8:offset + 8 + 2 * words]
        offset += 8 + 2 * words
        record = attributes[index] if index < len(attributes) else {}
        index += 1
        shape_type = struct.unpack("<i", content[:4])[0]
        if shape_type not in (5, 15, 25) or not _matches(record, country):
            continue  # polygons only (plain, Z, M)
        parts_count, points_count = struct.unpack("<ii", content[36:44])
        parts = list(struct.unpack("<%di" % parts_count, content[44:44 + 4 * parts_count]))
        base = 44 + 4 * parts_count
        points = [struct.unpack("<dd", content[base + 16 * i:base + 16 * i + 16]) for i in range(points_count)]
        for start, end in zip(parts, parts[1:] + [points_count]):
            ring = points[start:end]
            if _signed_area(ring) < 0:
                rings.append(ring)
    return rings


# --- projecting and simplifying ---------------------------------------------------------------

def mercator(lat):
    return math.log(math.tan(math.pi / 4 + math.radians(lat) / 2))


def extent(rings):
    lons = [p[0] for ring in rings for p in ring]
    lats = [p[1] for ring in rings for p in ring]
    return min(lons), min(lats), max(lons), max(lats)


def project(ring, box):
    west, south, east, north = box
    top, bottom = mercator(north), mercator(south)
    return [((lon - west) / (east - west), (top - mercator(lat)) / (top - bottom)) for lon, lat in ring]


def _distance(p, a, b):
    (x, y), (x0, y0), (x1, y1) = p, a, b
    dx, dy = x1 - x0, y1 - y0
    if dx == 0 and dy == 0:
        return math.hypot(x - x0, y - y0)
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def _douglas_peucker(points, tolerance):
    keep = [False] * len(points)
    keep[0] = keep[-1] = True
    stack = [(0, len(points) - 1)]
    while stack:
        first, last = stack.pop()
        far, far_distance = None, tolerance
        for i in range(first + 1, last):
            d = _distance(points[i], points[first], points[last])
            if d > far_distance:
                far, far_distance = i, d
        if far is not None:
            keep[far] = True
            stack += [(first, far), (far, last)]
    return [p for p, k in zip(points, keep) if k]


def simplify(ring, tolerance):
    """Douglas-Peucker on a closed ring, then rounding; repeated points and the closing
    point go. None when fewer than three points are left."""
    if ring and ring[0] == ring[-1]:
        ring = ring[:-1]
    if len(ring) < 3:
        return None
    if tolerance > 0:
        # Split the ring at its point farthest from the first, so both halves are open lines.
        far = max(range(len(ring)), key=lambda i: math.hypot(ring[i][0] - ring[0][0], ring[i][1] - ring[0][1]))
        ring = _douglas_peucker(ring[:far + 1], tolerance)[:-1] + _douglas_peucker(ring[far:] + ring[:1], tolerance)[:-1]
    out = []
    for x, y in ring:
        point = (round(x, DECIMALS) + 0.0, round(y, DECIMALS) + 0.0)
        if not out or out[-1] != point:
            out.append(point)
    while len(out) > 1 and out[-1] == out[0]:
        out.pop()
    return out if len(out) >= 3 else None


# --- printing -------------------------------------------------------------------------------

def number(value):
    text = ("%.*f" % (DECIMALS, value)).rstrip("0").rstrip(".")
    return "0" if text in ("", "-0") else text


def qml_rings(rings, pairs_per_line=16):
    lines = ["    readonly property var rings: ["]
    for r, ring in enumerate(rings):
        numbers = [number(v) for point in ring for v in point]
        step = 2 * pairs_per_line
        chunks = [", ".join(numbers[i:i + step]) for i in range(0, len(numbers), step)]
        text = ",\n         ".join(chunks)
        lines.append("        [" + text + ("]," if r < len(rings) - 1 else "]"))
    lines.append("    ]")
    return "\n".join(lines)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("source", help="GeoJSON (.geojson, .json) or shapefile (.shp) of countries")
    parser.add_argument("--country", default="AZE", help="ADM0_A3 / ISO_A3 code or name (default AZE)")
    parser.add_argument("--tolerance", type=float, default=0.0015,
                        help="simplification in units of the map box (default 0.0015; 0 keeps every point)")
    parser.add_argument("--box", type=float, nargs=4, metavar=("WEST", "SOUTH", "EAST", "NORTH"),
                        help="the map box in degrees (default: the extent of the country's outer rings)")
    args = parser.parse_args(argv)

    reader = read_shapefile if args.source.lower().endswith(".shp") else read_geojson
    rings = reader(args.source, args.country)
    if not rings:
        parser.error("no polygons of %r in %s" % (args.country, args.source))
    box = tuple(args.box) if args.box else extent(rings)
    west, south, east, north = box
    if not (east > west and -85 < south < north < 85):
        parser.error("the map box %r is empty or beyond Mercator's reach" % (box,))
    projected = [simplify(project(ring, box), args.tolerance) for ring in rings]
    projected = [ring for ring in projected if ring]

    aspect = math.radians(east - west) / (mercator(north) - mercator(south))
    sys.stderr.write("box: %.4f-%.4f N, %.4f-%.4f E (span %.4f degrees); aspect %.7f; %d rings, %d points\n"
                     % (south, north, west, east, east - west, aspect, len(projected),
                        sum(len(r) for r in projected)))
    print(qml_rings(projected))
    return 0


if __name__ == "__main__":
    sys.exit(main())
