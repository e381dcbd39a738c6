#!/usr/bin/env python3
"""Writes the textures of the inrun scenery below the archive folder given
as the first argument; the second names the folder where the build's font
tool wrote the digits font ("digits.xml" and its pages, DejaVu Sans Bold):

    Textures/snow.png                    fine-grained snow, tiling
    Textures/track-winter.png            the icy twin track; u along it,
    Textures/track-ceramic.png           v across it (0 right edge, 1 left)
    Textures/track-summer.png
    Textures/fbanner.png                 the banner under the take-off
    Textures/fbanner-logo.png            the logo in its top 3/16
    Textures/gate-bg.png                 the gate number plate (tinted)
    Textures/gate-0.png .. gate-9.png    the digits, white on clear
    Textures/distance-winter.png         the 4 x 4 atlas of spruce twigs
    Textures/inrun-light-on.png          a lit and an unlit light strip
    Textures/inrun-light-off.png
    Textures/lightmap.png                soft tiling shading, near white
    Textures/lightmap-soft.png
    Textures/start-light-shine.png       the start light's glow on the track
    Textures/concrete.png, metal.png, plastic.png, wood3.png

All are our own designs; every image is a power of two wide and high, and
the same inputs give the same bytes.
"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import write_png  # noqa: E402
from texture_tools import Canvas, clamp, hash01, mix, read_png  # noqa: E402


def save(folder, name, canvas):
    write_png(os.path.join(folder, "Textures", name), canvas.width, canvas.height, canvas.to_bytes())


def surface(size, base, variation, cells, octaves, seed, speckle=0.0):
    """A tiling surface: base colour varied by noise (and fine speckles)."""
    def pixel(x, y, n):
        s = (hash01(x, y, seed + 7) - 0.5) * speckle
        return tuple(clamp(c + (n - 0.5) * variation + s) for c in base) + (1.0,)

    return Canvas.noise_painted(size, cells, octaves, seed, pixel)


def snow():
    return surface(128, (0.93, 0.95, 0.99), 0.10, 4, 4, 11, 0.06)


def track(kind):
    size = 128
    if kind == "winter":
        base, groove = (0.9, 0.93, 0.98), (0.62, 0.7, 0.82)
    elif kind == "ceramic":
        base, groove = (0.78, 0.79, 0.8), (0.35, 0.37, 0.4)
    else:
        base, groove = (0.86, 0.86, 0.84), (0.55, 0.56, 0.55)

    def pixel(x, y, n):
        v = (y + 0.5) / size
        u = (x + 0.5) / size
        # Two grooves, one for each ski, across v.
        depth = 0.0
        for centre in (0.27, 0.73):
            depth = max(depth, clamp(1.0 - abs(v - centre) / 0.11) ** 0.5)
        colour = mix(base, groove, depth)
        if kind == "ceramic":
            # Rows of ceramic teeth along the track, dark slots between.
            tooth = (u * 16.0) % 1.0
            if depth > 0.3 and tooth < 0.18:
                colour = mix(colour, (0.2, 0.2, 0.22), 0.7)
        elif kind == "summer":
            # Bristles: fine streaks along u.
            colour = mix(colour, (0.7, 0.7, 0.68), 0.25 * hash01(0, y, 31))
        else:
            colour = mix(colour, (1.0, 1.0, 1.0), 0.3 * clamp(hash01(x // 8, y, 37) - 0.6))
        return tuple(clamp(c + 0.08 * (n - 0.5)) for c in colour) + (1.0,)

    return Canvas.noise_painted(size, 8, 3, 23, pixel)


def banner():
    size = 128

    def pixel(x, y):
        v = (y + 0.5) / size
        colour = (0.08, 0.2, 0.55)
        if 0.42 < v < 0.58:
            colour = (0.93, 0.94, 0.96)
        elif 0.36 < v < 0.64:
            colour = (0.85, 0.1, 0.12)
        return colour + (1.0,)

    return Canvas.painted(size, size, pixel)


# Blocky letters of the logo, 5 x 7 cells each.
LETTERS = {
    "H": ["X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "4": ["...X.", "..XX.", ".X.X.", "X..X.", "XXXXX", "...X.", "...X."],
}


def logo():
    size = 512
    band = size * 3 // 16
    canvas = Canvas(size, size)
    # A red plate with rounded ends across the band.
    for y in range(4, band - 4):
        for x in range(8, size - 8):
            r = (band - 8) / 2.0
            cy = band / 2.0
            dx = max(0.0, max(8 + r - (x + 0.5), (x + 0.5) - (size - 8 - r)))
            d = math.hypot(dx, y + 0.5 - cy)
            canvas.blend(x, y, (0.82, 0.08, 0.1), clamp(r - d + 0.5))
    cell = 8
    text = "HVR4"
    width = len(text) * 6 * cell - cell
    left = (size - width) // 2
    top = (band - 7 * cell) // 2
    for i, letter in enumerate(text):
        for row, line in enumerate(LETTERS[letter]):
            for column, mark in enumerate(line):
                if mark == "X":
                    for y in range(cell):
                        for x in range(cell):
                            canvas.put(left + (i * 6 + column) * cell + x, top + row * cell + y,
                                       (1.0, 1.0, 1.0, 1.0))
    # A ski jumper's arc under the letters.
    for k in range(200):
        t = k / 199.0
        canvas.disc(left + t * width, top + 7 * cell + 4 + 6 * math.sin(t * math.pi), 1.6, (1.0, 0.85, 0.2))
    return canvas


def gate_plate():
    size = 64
    canvas = Canvas(size, size)
    for y in range(size):
        for x in range(size):
            dx = max(0.0, abs(x + 0.5 - size / 2) - (size / 2 - 8))
            dy = max(0.0, abs(y + 0.5 - size / 2) - (size / 2 - 8))
            d = math.hypot(dx, dy)
            edge = clamp((d - 4.5) / 2.0)
            grey = 1.0 - 0.25 * edge
            canvas.blend(x, y, (grey, grey, grey), clamp(7.5 - d + 0.5))
    return canvas


def read_digit_font(folder):
    """The coverage of each digit: (width, height, [alpha rows]) by digit."""
    with open(os.path.join(folder, "digits.xml"), encoding="utf-8-sig") as source:
        text = source.read()
    pages = {}
    digits = {}
    for code in range(48, 58):
        match = re.search(r'<char id="%d">\s*<sprite ([^/]*)/>' % code, text)
        attributes = dict(re.findall(r'(\w+)="([^"]*)"', match.group(1)))
        page = attributes["file"].split("\\")[-1]
        if page not in pages:
            pages[page] = read_png(os.path.join(folder, page))
        width, _, pixels = pages[page]
        u1, v1 = int(float(attributes["u1"]) + 0.5), int(float(attributes["v1"]) + 0.5)
        u2, v2 = int(float(attributes["u2"]) + 0.5), int(float(attributes["v2"]) + 0.5)
        rows = [[pixels[((v1 + y) * width + u1 + x) * 4 + 3] / 255.0 for x in range(u2 - u1)]
                for y in range(v2 - v1)]
        digits[code - 48] = (u2 - u1, v2 - v1, rows)
    return digits


def sample(rows, width, height, fx, fy):
    """Bilinear coverage at a point of the glyph (0 outside)."""
    x0 = int(math.floor(fx - 0.5))
    y0 = int(math.floor(fy - 0.5))
    tx = fx - 0.5 - x0
    ty = fy - 0.5 - y0

    def at(x, y):
        return rows[y][x] if 0 <= x < width and 0 <= y < height else 0.0

    top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx
    bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx
    return top + (bottom - top) * ty


def digit_tile(glyph, size, fill, stretch, colour=(1.0, 1.0, 1.0)):
    """A digit centred in a square tile, filling `fill` of its height, its
    width widened by `stretch` (for a tile drawn narrower than high)."""
    width, height, rows = glyph
    canvas = Canvas(size, size)
    scale = size * fill / height
    drawn_width = width * scale * stretch
    left = (size - drawn_width) / 2.0
    top = (size - height * scale) / 2.0
    for y in range(size):
        for x in range(size):
            cover = sample(rows, width, height, (x + 0.5 - left) / (scale * stretch), (y + 0.5 - top) / scale)
            if cover > 0.0:
                canvas.put(x, y, colour + (clamp(cover),))
    return canvas


def twig_atlas():
    size = 256
    cell = size // 4
    canvas = Canvas(size, size)
    for row in range(4):
        for column in range(4):
            seed = row * 4 + column
            x0 = column * cell
            y0 = row * cell
            # A spruce twig along u: the stem from the foot (left) to the tip.
            stem_y = y0 + cell / 2.0 + (hash01(seed, 1, 5) - 0.5) * 6
            tip = x0 + cell - 4 - hash01(seed, 2, 5) * 8
            canvas.line(x0 + 2, stem_y, tip, stem_y + (hash01(seed, 3, 5) - 0.5) * 6, 2.2, (0.36, 0.24, 0.13))
            # Needles on side shoots, shorter towards the tip.
            for k in range(9):
                t = (k + 1) / 10.0
                x = x0 + 2 + t * (tip - x0 - 2)
                reach = (1.0 - t) * cell * 0.38 + 3
                for side in (-1, 1):
                    angle = 0.8 + hash01(seed, k * 2 + (side > 0), 9) * 0.4
                    ex = x + math.cos(angle) * reach * 0.6
                    ey = stem_y + side * math.sin(angle) * reach
                    green = (0.08 + 0.06 * hash01(seed, k, 11), 0.3 + 0.12 * hash01(seed, k, 13), 0.12)
                    canvas.line(x, stem_y, ex, ey, 2.6, green)
                    # A little snow on the shoots.
                    canvas.line(x, stem_y - 0.5, (x + ex) / 2, (stem_y + ey) / 2 - 0.5, 1.0, (0.95, 0.97, 1.0), 0.5)
    return canvas


def inrun_light(on):
    width, height = 128, 32

    def pixel(x, y):
        u = (x + 0.5) / width
        v = (y + 0.5) / height
        across = abs(v - 0.5) * 2.0
        # u 0 .. 0.5 and 0.5 .. 1 are the strip's two ends, 0.5 its middle.
        along = min(u, 1.0 - u) * 2.0
        if on:
            core = clamp(1.0 - across / 0.35) * clamp(along / 0.4)
            glow = clamp(1.0 - across) ** 2 * clamp(along / 0.9) ** 0.5
            return (1.0, 0.97, 0.88, clamp(core + 0.6 * glow))
        housing = clamp((0.9 - across) / 0.1) * clamp(along / 0.15)
        lens = clamp((0.45 - across) / 0.1) * clamp((along - 0.2) / 0.1)
        return mix((0.45, 0.46, 0.48), (0.85, 0.86, 0.84), lens) + (housing,)

    return Canvas.painted(width, height, pixel)


def lightmap(soft):
    depth = 0.16 if soft else 0.24

    def pixel(x, y, n):
        value = 1.0 - depth * n ** 1.5
        return (value, value, value, 1.0)

    return Canvas.noise_painted(256, 2 if soft else 4, 4, 41 if soft else 43, pixel)


def start_shine():
    width, height = 128, 64

    def pixel(x, y):
        u = (x + 0.5) / width / 0.8  # the ribbon uses u 0 .. 0.8
        across = abs((y + 0.5) / height - 0.5) * 2.0
        return (1.0, 0.95, 0.8, clamp(1.0 - u) ** 1.5 * clamp(1.0 - across) ** 2)

    return Canvas.painted(width, height, pixel)


def wood():
    def pixel(x, y, n):
        # Planks across v with grain along u.
        plank = (y // 32) % 2
        grain = 0.5 + 0.5 * math.sin((y + 6.0 * n) * 1.3 + plank * 2.0)
        seam = 1.0 if y % 32 == 0 else 0.0
        base = mix((0.62, 0.45, 0.28), (0.5, 0.34, 0.2), grain * 0.6)
        return tuple(clamp(c * (1.0 - 0.5 * seam) + (n - 0.5) * 0.1) for c in base) + (1.0,)

    return Canvas.noise_painted(128, 4, 3, 61, pixel)


def metal():
    size = 128

    def pixel(x, y):
        value = 0.76 + hash01(0, y, 71) * 0.08 + hash01(x // 16, y, 73) * 0.04
        return (value, value, value + 0.02, 1.0)

    return Canvas.painted(size, size, pixel)


def main():
    folder = sys.argv[1]
    digits_folder = sys.argv[2]
    os.makedirs(os.path.join(folder, "Textures"), exist_ok=True)
    save(folder, "snow.png", snow())
    for kind in ("winter", "ceramic", "summer"):
        save(folder, "track-%s.png" % kind, track(kind))
    save(folder, "fbanner.png", banner())
    save(folder, "fbanner-logo.png", logo())
    save(folder, "gate-bg.png", gate_plate())
    digits = read_digit_font(digits_folder)
    for digit in range(10):
        # The plate's digit quad is 0.7 as wide as high.
        save(folder, "gate-%d.png" % digit, digit_tile(digits[digit], 64, 0.86, 1.0 / 0.7))
    save(folder, "distance-winter.png", twig_atlas())
    save(folder, "inrun-light-on.png", inrun_light(True))
    save(folder, "inrun-light-off.png", inrun_light(False))
    save(folder, "lightmap.png", lightmap(False))
    save(folder, "lightmap-soft.png", lightmap(True))
    save(folder, "start-light-shine.png", start_shine())
    save(folder, "concrete.png", surface(128, (0.66, 0.66, 0.63), 0.16, 8, 4, 51, 0.08))
    save(folder, "metal.png", metal())
    save(folder, "plastic.png", surface(64, (0.92, 0.92, 0.92), 0.04, 4, 2, 57, 0.02))
    save(folder, "wood3.png", wood())


if __name__ == "__main__":
    main()
