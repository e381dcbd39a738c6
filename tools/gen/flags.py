"""Writes the nation flags below the archive folder given as the first argument,
one design per code of the country table given as the second argument
(Language/countries.xml, "CC-<code>" ids):

  Textures/flag-<code>2.png  64 x 32: the cloth texture of the 3-D flags (u runs
                             from the pole, v down). "sui" and "nep" are named
                             without the "2" and are shaped: a square at the
                             pole and a double pennant, transparent around.
  Textures/no-flag.png       64 x 32: a plain white flag with a grey hem, for
                             nations without a texture.
  Sprites/flag-<code>.png    64 x 64: the same design squeezed into the square
                             that the flag sprites sample and draw 1.5 : 1.

The designs are the nations' real flags in their simple form (flag_designs.py):
stripes, crosses, discs, stars and triangles in their colours; emblems are left
out or drawn as a plain shape.
"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import flag_designs  # noqa: E402
import png  # noqa: E402

SHAPED = {"sui": "square", "nep": "pennant"}
# Width over height of the designs: the sprites draw them 1.5 : 1, and the
# 3-D flags are cloths of about that shape.
ASPECT = 1.5


def read_codes(countries):
    with open(countries, encoding="utf-8-sig") as source:
        text = source.read()
    return sorted(set(code.lower() for code in re.findall(r'id="CC-([A-Za-z]+)"', text)))


class Design:
    """A nation's flag as a function of (u, v) in 0..1 (u from the pole, v down)
    to RGB."""

    def __init__(self, code):
        self.code = code
        if code not in flag_designs.DESIGNS:
            raise SystemExit("flags.py: no design for the nation code " + code.upper())

    def colour(self, u, v, aspect):
        # The square flag is drawn in the square part of the cloth.
        x = u * aspect
        if SHAPED.get(self.code) == "square":
            aspect = 1.0
        return flag_designs.colour_of(self.code, x, v, aspect)


def inside_shape(shape, u, v, aspect):
    """Whether (u, v) lies on a shaped flag of that width over height."""
    if shape == "square":
        return u * aspect < 1.0
    # Two stacked pennants, each pointing away from the pole.
    if v < 0.55:
        return u < 0.9 * (1.0 - v / 0.55)
    return u < 0.75 * (1.0 - (v - 0.55) / 0.45)


def render(design, width, height, aspect, shape=None):
    """The design at width x height texels. Texels whose centre differs from a
    neighbour's lie on an edge and are averaged from 2 x 2 samples."""

    def sample(u, v):
        if shape is not None and not inside_shape(shape, u, v, aspect):
            return None
        return design.colour(u, v, aspect)

    centres = [[sample((x + 0.5) / width, (y + 0.5) / height) for x in range(width)] for y in range(height)]
    pixels = bytearray()
    for y in range(height):
        row = centres[y]
        above = centres[y - 1] if y > 0 else row
        below = centres[y + 1] if y + 1 < height else row
        for x in range(width):
            centre = row[x]
            if (centre == above[x] and centre == below[x] and centre == row[max(x - 1, 0)]
                    and centre == row[min(x + 1, width - 1)]):
                pixels += bytes(centre + (255,)) if centre is not None else b"\0\0\0\0"
                continue
            r = g = b = covered = 0
            for oy in (0.25, 0.75):
                for ox in (0.25, 0.75):
                    colour = sample((x + ox) / width, (y + oy) / height)
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        covered += 1
            if covered:
                pixels += bytes((r // covered, g // covered, b // covered, covered * 255 // 4))
            else:
                pixels += b"\0\0\0\0"
    return pixels


def no_flag():
    width, height = 64, 32
    return width, height, png.framed_image(width, height, (245, 245, 245, 255), (170, 170, 170, 255), 2)


def texture_name(code):
    return "flag-%s.png" % code if code in SHAPED else "flag-%s2.png" % code


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: flags.py <archive folder> <countries.xml>")
    textures = os.path.join(sys.argv[1], "Textures")
    sprites = os.path.join(sys.argv[1], "Sprites")
    os.makedirs(textures, exist_ok=True)
    os.makedirs(sprites, exist_ok=True)
    for code in read_codes(sys.argv[2]):
        design = Design(code)
        shape = SHAPED.get(code)
        png.write_png(os.path.join(textures, texture_name(code)), 64, 32, render(design, 64, 32, ASPECT, shape))
        png.write_png(os.path.join(sprites, "flag-%s.png" % code), 64, 64, render(design, 64, 64, ASPECT, shape))
    width, height, pixels = no_flag()
    png.write_png(os.path.join(textures, "no-flag.png"), width, height, pixels)


if __name__ == "__main__":
    main()
