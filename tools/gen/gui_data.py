"""Writes the GUI's pictures, sounds and the wind meter's model.

usage: gui_data.py <archive gen folder> <scratch folder>

  Sprites/hvr-logo.png     256 x 49: the small product logo, "HVR4" in slanted
                           strokes with a ski-jump curve under it, white (the
                           logo element tints it).
  3DModels/windmeter.xml   the wind meter's arrow: a flat, lit arrow along +x
                           through the origin, 0.9 long, in the y = 0 plane.
  <scratch>/statsbg.png    1024 x 1024: the background of the result and
                           statistics pages (the build turns it into
                           Sprites/statsbg.jpg).
  <scratch>/highlight.wav  a short soft tick and
  <scratch>/down.wav       a short lower click (the build encodes them as
                           Sounds/highlight.ogg and Sounds/down.ogg).

The same inputs always give the same bytes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402
import models  # noqa: E402
from meshkit import write_model  # noqa: E402
from wave_tools import RATE, write_wave  # noqa: E402

SAMPLES = 4


def segment_distance(x, y, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - a[0]) * dx + (y - a[1]) * dy) / length))
    px, py = a[0] + t * dx - x, a[1] + t * dy - y
    return math.sqrt(px * px + py * py)


# The letters as strokes on a 20 x 30 cell, y down, before the slant.
LETTERS = {
    "H": [((2, 2), (2, 28)), ((18, 2), (18, 28)), ((2, 15), (18, 15))],
    "V": [((1, 2), (10, 28)), ((10, 28), (19, 2))],
    "R": [((2, 2), (2, 28)), ((2, 2), (12, 2)), ((12, 2), (17, 5)), ((17, 5), (17, 11)), ((17, 11), (12, 15)),
          ((12, 15), (2, 15)), ((10, 15), (18, 28))],
    "4": [((14, 28), (14, 2)), ((14, 2), (1, 20)), ((1, 20), (19, 20))],
}


def logo():
    width, height = 256, 49
    strokes = []
    for index, letter in enumerate("HVR4"):
        x0 = 16 + index * 30
        for a, b in LETTERS[letter]:
            strokes.append(((a[0] + x0, a[1] + 4), (b[0] + x0, b[1] + 4)))
    # The jump: an inrun curve and a landing hill under the text.
    curve = [(150 + 10 * i, 8 + 0.22 * (10 * i) ** 1.15) for i in range(0, 10)]
    jump = list(zip(curve, curve[1:]))
    pixels = png.new_image(width, height)
    step = 1.0 / SAMPLES
    for ty in range(height):
        for tx in range(width):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    y = ty + (sy + 0.5) * step
                    # Slanted text: shift right with height.
                    x = tx + (sx + 0.5) * step + (y - 34) * 0.25
                    if any(segment_distance(x, y, a, b) <= 2.6 for a, b in strokes):
                        hits += 1
                    elif any(segment_distance(tx + (sx + 0.5) * step, y, a, b) <= 1.2 for a, b in jump):
                        hits += 1
            if hits:
                png.set_pixel(pixels, width, tx, ty, (255, 255, 255, int(round(255 * hits / SAMPLES ** 2))))
    return width, height, pixels


def background():
    size = 1024
    pixels = bytearray(size * size * 4)
    for y in range(size):
        t = y / (size - 1)
        for x in range(size):
            # A deep blue gradient with soft diagonal bands.
            band = 0.5 + 0.5 * math.sin((x + y) * 0.012)
            r = 10 + 18 * (1 - t) + 6 * band
            g = 22 + 34 * (1 - t) + 8 * band
            b = 54 + 70 * (1 - t) + 14 * band
            i = (y * size + x) * 4
            pixels[i:i + 4] = bytes((int(r), int(g), int(b), 255))
    return size, pixels


def tone(path, frequency, milliseconds, decay, volume):
    count = RATE * milliseconds // 1000
    samples = []
    for n in range(count):
        t = n / RATE
        envelope = math.exp(-t * decay) * min(1.0, n / 40.0)
        samples.append(volume * envelope * (math.sin(2 * math.pi * frequency * t) +
                                            0.3 * math.sin(2 * math.pi * 2 * frequency * t)))
    write_wave(path, samples)


def wind_arrow():
    """A flat arrow along +x (tip at 0.45, tail at -0.45), 0.04 thick."""
    batch = models.Batch([("id", "arrow"), ("fvf", "0x52"), ("type", "normal"), ("material", models.MATERIAL)])
    outline = [(-0.45, -0.06), (0.15, -0.06), (0.15, -0.17), (0.45, 0.0), (0.15, 0.17), (0.15, 0.06),
               (-0.45, 0.06)]
    half = 0.02
    colour = "0xffffc040"
    vid = 0
    # Top and bottom faces as fans over the shaft and the head.
    for y, direction in ((half, (0, 1, 0)), (-half, (0, -1, 0))):
        ids = []
        for x, z in outline:
            batch.vertex(vid, (x, y, z), diffuse=colour)
            ids.append(vid)
            vid += 1
        shaft = (ids[0], ids[1], ids[5], ids[6])
        batch.quad(shaft, direction)
        batch.faces.append(models.outward(batch.positions, (ids[2], ids[3], ids[4]), direction))
    # The rim.
    for k in range(len(outline)):
        a, b = outline[k], outline[(k + 1) % len(outline)]
        normal = (b[1] - a[1], 0, -(b[0] - a[0]))
        ids = []
        for (x, z), y in ((a, half), (b, half), (b, -half), (a, -half)):
            batch.vertex(vid, (x, y, z), diffuse=colour)
            ids.append(vid)
            vid += 1
        batch.quad(ids, normal)
    return ("The wind meter's arrow: along +x, lit, orange.", [batch])


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root, scratch = sys.argv[1], sys.argv[2]
    for folder in (os.path.join(root, "Sprites"), os.path.join(root, "3DModels"), scratch):
        os.makedirs(folder, exist_ok=True)
    width, height, pixels = logo()
    png.write_png(os.path.join(root, "Sprites", "hvr-logo.png"), width, height, pixels)
    comment, batches = wind_arrow()
    write_model(os.path.join(root, "3DModels", "windmeter.xml"), comment, batches)
    size, pixels = background()
    png.write_png(os.path.join(scratch, "statsbg.png"), size, size, pixels)
    tone(os.path.join(scratch, "highlight.wav"), 1760.0, 45, 90.0, 0.35)
    tone(os.path.join(scratch, "down.wav"), 660.0, 90, 45.0, 0.5)


if __name__ == "__main__":
    main()
