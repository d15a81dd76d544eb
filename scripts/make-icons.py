#!/usr/bin/env python3
"""Draws the program's icons and writes them as .ico files.

The 30 choices of the "icon" setting (resources 119 to 148: the tray icon and
the icon of every notification popup) and the two badge icons that replace a
drawn severity badge (resources 216 and 224). Popups load their icons at four
times their size, so every file holds sizes up to 256 pixels; the two largest
are PNG-compressed, as Windows allows, the rest are plain 32-bit images.

The shapes are signed-distance functions, so every size is drawn directly
with one pixel of anti-aliasing instead of being scaled from another. Only
the standard library is needed:

    python3 scripts/make-icons.py app/main/icons
"""

import math
import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 128, 256)
PNG_FROM = 128


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def lighter(colour, amount):
    return tuple(round(c + (255 - c) * amount) for c in colour)


def darker(colour, amount):
    return tuple(round(c * (1 - amount)) for c in colour)


# Signed distances in unit coordinates (0..1 over the icon), negative inside.

def rounded_box(x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def distance(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return distance


def circle(cx, cy, radius):
    return lambda x, y: math.hypot(x - cx, y - cy) - radius


def capsule(ax, ay, bx, by, radius):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def distance(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - radius
    return distance


def polyline(points, radius):
    parts = [capsule(*points[i], *points[i + 1], radius) for i in range(len(points) - 1)]
    return lambda x, y: min(part(x, y) for part in parts)


def convex_polygon(points):
    """Clockwise points in screen coordinates (y down)."""
    edges = []
    for i, (ax, ay) in enumerate(points):
        bx, by = points[(i + 1) % len(points)]
        length = math.hypot(bx - ax, by - ay)
        edges.append((ax, ay, (by - ay) / length, -(bx - ax) / length))

    def distance(x, y):
        # The largest distance to an edge line; exact inside and near edges,
        # which is all the one-pixel anti-aliasing needs.
        return max((x - ax) * nx + (y - ay) * ny for ax, ay, nx, ny in edges)
    return distance


def render(layers, size):
    """Layers of (distance function, colour) drawn bottom up; RGBA rows."""
    pixel = 1.0 / size
    rows = []
    for py in range(size):
        row = bytearray()
        y = (py + 0.5) * pixel
        for px in range(size):
            x = (px + 0.5) * pixel
            r = g = b = a = 0.0
            for distance, colour in layers:
                coverage = 0.5 - distance(x, y) / pixel
                if coverage <= 0.0:
                    continue
                if coverage > 1.0:
                    coverage = 1.0
                keep = 1.0 - coverage
                r = colour[0] * coverage + r * keep
                g = colour[1] * coverage + g * keep
                b = colour[2] * coverage + b * keep
                a = coverage + a * keep
            if a > 0.0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png_image(rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def dib_image(rows, size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):
        for i in range(0, len(row), 4):
            r, g, b, a = row[i:i + 4]
            pixels += bytes((b, g, r, a))
    # The AND mask is ignored for 32-bit images with alpha, but must exist.
    mask_row = ((size + 31) // 32) * 4
    return header + bytes(pixels) + bytes(mask_row * size)


def write_ico(path, layers):
    images = []
    for size in SIZES:
        rows = render(layers, size)
        images.append((size, png_image(rows, size) if size >= PNG_FROM else dib_image(rows, size)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, data in images:
        side = 0 if size == 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as out:
        out.write(directory + entries + b"".join(data for _, data in images))


WHITE = (250, 250, 250)
CLIP = (80, 80, 80)
HUES = [hex_colour(h) for h in (
    "0066CC",  # blue
    "00897B",  # teal
    "2E9E4F",  # green
    "7CB342",  # lime
    "F2A900",  # amber
    "EF6C00",  # orange
    "C4292B",  # red
    "D81B60",  # pink
    "7A4FD1",  # violet
    "546E7A",  # slate
)]


def clipboard(board, paper, lines, clip, scale=1.0):
    """A clipboard: board, sheet with three lines of text, and the clip."""
    def at(v):
        return 0.5 + (v - 0.5) * scale
    return [
        (rounded_box(at(0.16), at(0.12), at(0.84), at(0.94), 0.09 * scale), board),
        (rounded_box(at(0.25), at(0.24), at(0.75), at(0.86), 0.04 * scale), paper),
        (rounded_box(at(0.33), at(0.40), at(0.67), at(0.45), 0.025 * scale), lines),
        (rounded_box(at(0.33), at(0.53), at(0.67), at(0.58), 0.025 * scale), lines),
        (rounded_box(at(0.33), at(0.66), at(0.57), at(0.71), 0.025 * scale), lines),
        (rounded_box(at(0.35), at(0.05), at(0.65), at(0.20), 0.045 * scale), clip),
    ]


def choice_layers(index):
    family, hue = divmod(index, 10)
    if family == 0:
        # Coloured board, white sheet.
        colour = HUES[hue]
        return clipboard(colour, WHITE, (150, 150, 150), CLIP)
    if family == 1:
        # Dark board, the text lines in colour.
        colour = HUES[hue]
        return clipboard((43, 43, 43), WHITE, colour, (150, 150, 150))
    # A tile in colour with a white clipboard on it; the last (the default
    # choice 29) is the program's blue.
    colour = HUES[(hue + 1) % 10]
    tile = [(rounded_box(0.04, 0.04, 0.96, 0.96, 0.2), colour)]
    return tile + clipboard(WHITE, lighter(colour, 0.85), colour, darker(colour, 0.35), scale=0.78)


def badge_done():
    green = hex_colour("2E9E4F")
    return [
        (circle(0.5, 0.5, 0.46), WHITE),
        (circle(0.5, 0.5, 0.40), green),
        (polyline([(0.30, 0.52), (0.44, 0.66), (0.71, 0.37)], 0.055), WHITE),
    ]


def badge_update():
    violet = hex_colour("7A4FD1")
    return [
        (circle(0.5, 0.5, 0.46), WHITE),
        (circle(0.5, 0.5, 0.40), violet),
        (capsule(0.5, 0.42, 0.5, 0.72, 0.06), WHITE),
        (convex_polygon([(0.5, 0.24), (0.70, 0.47), (0.30, 0.47)]), WHITE),
    ]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "app/main/icons"
    os.makedirs(folder, exist_ok=True)
    for index in range(30):
        write_ico(os.path.join(folder, "choice%02d.ico" % index), choice_layers(index))
    write_ico(os.path.join(folder, "badge-done.ico"), badge_done())
    write_ico(os.path.join(folder, "badge-update.ico"), badge_update())


if __name__ == "__main__":
    main()
