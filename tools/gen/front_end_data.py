"""Writes the front end's pictures and the intro music.

usage: front_end_data.py <archive gen folder> <scratch folder> <lettering font folder>

  Sprites/quillaron.png  512 x 128: the maker's name "QUILLARON" over a thin
                         swoosh, centred on texel (255, 49), white to gold.
  Sprites/hvr.png        512 x 128: the product name "HVR4" centred on texel
                         (255, 49), white to ice blue, with a dark rim.
  <scratch>/menubg.png,
  <scratch>/loadingbg.png
                         1024 x 1024: winter scenes (night sky, snowy ridges,
                         a ski jump; the loading picture at dusk); the build
                         turns them into Sprites/menubg.jpg and
                         Sprites/loadingbg.jpg.
  <scratch>/intro.wav    about 12 s of soft synthesised chords, encoded by the
                         build as Sounds/intro.ogg.

The lettering comes from the bitmap font that hvr4-font rasterised through
FreeType from DejaVu Sans Bold into <lettering font folder> ("letters.xml"
and its "letters-0.png"). The same inputs always give the same bytes.
"""

import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402
from texture_tools import read_png  # noqa: E402
from wave_tools import RATE, write_wave  # noqa: E402


def read_font(folder):
    with open(os.path.join(folder, "letters.xml"), "rb") as source:
        text = source.read().decode("utf-8-sig").rstrip("\0")
    size = float(re.search(r'<font[^>]*size="([0-9.]+)"', text).group(1))
    glyphs = {}
    for match in re.finditer(r'<char id="(\d+)"[^>]*>\s*<sprite ([^>]*)/>', text):
        attributes = dict(re.findall(r'(\w+)="([^"]*)"', match.group(2)))
        glyphs[chr(int(match.group(1)))] = {k: float(v) for k, v in attributes.items() if k != "file"}
    width, height, pixels = read_png(os.path.join(folder, "letters-0.png"))
    return size, glyphs, (width, height, pixels)


def coverage_mask(font, text, spacing):
    """The text's alpha as rows of floats, tightly cropped, and its size."""
    size, glyphs, (page_width, _, page) = font
    placed = []
    pen = 0.0
    for character in text:
        glyph = glyphs[character]
        placed.append((pen, glyph))
        pen += glyph["w"] + spacing
    width = int(math.ceil(pen - spacing)) + 4
    height = int(size) + 4
    mask = [[0.0] * width for _ in range(height)]
    for x0, glyph in placed:
        u1, v1 = int(glyph["u1"] + 0.5), int(glyph["v1"] + 0.5)
        u2, v2 = int(glyph["u2"] + 0.5), int(glyph["v2"] + 0.5)
        left = int(round(x0 - glyph["hx"])) + 2
        top = int(round(-glyph["hy"])) + 2
        for v in range(v1, v2):
            for u in range(u1, u2):
                alpha = page[(v * page_width + u) * 4 + 3] / 255.0
                x, y = left + u - u1, top + v - v1
                if 0 <= x < width and 0 <= y < height:
                    mask[y][x] = max(mask[y][x], alpha)
    return mask, width, height


def scaled(mask, width, height, factor_x, factor_y):
    """Bilinear resampling of a mask."""
    new_width, new_height = int(width * factor_x), int(height * factor_y)
    out = [[0.0] * new_width for _ in range(new_height)]
    for y in range(new_height):
        sy = min(height - 1.001, max(0.0, (y + 0.5) / factor_y - 0.5))
        y0 = int(sy)
        fy = sy - y0
        for x in range(new_width):
            sx = min(width - 1.001, max(0.0, (x + 0.5) / factor_x - 0.5))
            x0 = int(sx)
            fx = sx - x0
            top = mask[y0][x0] * (1 - fx) + mask[y0][x0 + 1] * fx
            bottom = mask[y0 + 1][x0] * (1 - fx) + mask[y0 + 1][x0 + 1] * fx
            out[y][x] = top * (1 - fy) + bottom * fy
    return out, new_width, new_height


def logo(font, text, spacing, target_height, top_colour, bottom_colour, rim, swoosh):
    image_width, image_height = 512, 128
    mask, width, height = coverage_mask(font, text, spacing)
    factor = target_height / float(height)
    factor_x = min(factor, 500.0 / width)
    mask, width, height = scaled(mask, width, height, factor_x, factor)
    # The middle of the lettering on texel (255, 49).
    left = 255 - width // 2
    top = 49 - height // 2
    pixels = png.new_image(image_width, image_height)
    for y in range(image_height):
        for x in range(image_width):
            mx, my = x - left, y - top
            alpha = mask[my][mx] if 0 <= mx < width and 0 <= my < height else 0.0
            # A dark rim: the mask grown by two texels.
            edge = 0.0
            if rim:
                for dy in (-2, 0, 2):
                    for dx in (-2, 0, 2):
                        nx, ny = mx + dx, my + dy
                        if 0 <= nx < width and 0 <= ny < height:
                            edge = max(edge, mask[ny][nx])
            t = min(1.0, max(0.0, my / float(max(1, height))))
            colour = [top_colour[i] * (1 - t) + bottom_colour[i] * t for i in range(3)]
            if swoosh:
                # A thin arc under the name, like a flight curve.
                cx = (x - 255) / 250.0
                curve = 92 - 10 * (1 - cx * cx)
                distance = abs(y - curve)
                if abs(cx) <= 1.0 and distance < 2.0:
                    fade = 1.0 - abs(cx) ** 4
                    a = (1.0 - distance / 2.0) * fade
                    if a > alpha:
                        alpha = a
                        colour = list(bottom_colour)
            total = max(alpha, edge * 0.85)
            if total <= 0.0:
                continue
            shade = alpha / total if total > 0 else 0
            rgb = tuple(int(round(c * shade)) for c in colour)
            png.set_pixel(pixels, image_width, x, y, rgb + (int(round(255 * total)),))
    return image_width, image_height, pixels


def noise(x, seed):
    """Smooth 1-D value noise from a few sines."""
    return (math.sin(x * 0.013 + seed) * 0.5 + math.sin(x * 0.031 + seed * 2.1) * 0.3 +
            math.sin(x * 0.071 + seed * 3.7) * 0.2)


def winter_scene(dusk):
    size = 1024
    pixels = bytearray(size * size * 4)
    ridges = [(560 + 70 * noise(x, 1.0), 640 + 50 * noise(x, 4.0), 740 + 30 * noise(x, 7.0)) for x in range(size)]
    stars = set()
    state = 12345
    for _ in range(700):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        sx = state % size
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        sy = state % 560
        stars.add((sx, sy))
    for y in range(size):
        for x in range(size):
            t = y / (size - 1.0)
            if dusk:
                sky = (40 + 120 * t, 30 + 60 * t, 70 + 40 * t)
            else:
                sky = (6 + 14 * t, 12 + 30 * t, 34 + 60 * t)
            r, g, b = sky
            if (x, y) in stars and not dusk:
                r, g, b = 200, 210, 235
            far, middle, near = ridges[x]
            if y > far:
                r, g, b = (70, 80, 110) if not dusk else (90, 80, 110)
            if y > middle:
                shade = 0.55 + 0.2 * math.sin(x * 0.02 + y * 0.01)
                r, g, b = 150 * shade, 165 * shade, 200 * shade
            if y > near:
                shade = 0.8 + 0.15 * math.sin((x - y) * 0.015)
                r, g, b = 205 * shade, 215 * shade, 235 * shade
            # A ski jump: the inrun falling from the upper left, the
            # take-off table, then the landing hill.
            jx = (x - 180) / 500.0
            if 0.0 <= jx <= 1.0:
                inrun = 560 + 260 * jx * jx
                if abs(y - inrun) < 4 and jx < 0.62:
                    r, g, b = 30, 34, 48
            i = (y * size + x) * 4
            pixels[i:i + 4] = bytes((int(min(255, r)), int(min(255, g)), int(min(255, b)), 255))
    return size, pixels


def chord_music(path):
    seconds = 12.0
    count = int(RATE * seconds)
    # Four chords, three seconds each (A minor, F, C, G), with a soft bell.
    chords = [(220.0, 261.63, 329.63), (174.61, 220.0, 261.63), (130.81, 196.0, 261.63), (196.0, 246.94, 293.66)]
    samples = []
    for n in range(count):
        t = n / RATE
        index = min(3, int(t / 3.0))
        local = t - index * 3.0
        envelope = min(1.0, local / 0.4) * math.exp(-local * 0.35)
        value = 0.0
        for frequency in chords[index]:
            value += math.sin(2 * math.pi * frequency * t) + 0.25 * math.sin(4 * math.pi * frequency * t)
        value *= 0.12 * envelope
        value += 0.08 * math.exp(-local * 3.0) * math.sin(2 * math.pi * chords[index][2] * 2 * t)
        # Fade the end out.
        value *= min(1.0, (seconds - t) / 1.0)
        samples.append(value)
    write_wave(path, samples)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    root, scratch, letters = sys.argv[1:4]
    for folder in (os.path.join(root, "Sprites"), scratch):
        os.makedirs(folder, exist_ok=True)
    font = read_font(letters)
    width, height, pixels = logo(font, "QUILLARON", 6.0, 70.0, (255, 255, 255), (235, 180, 40), False, True)
    png.write_png(os.path.join(root, "Sprites", "quillaron.png"), width, height, pixels)
    width, height, pixels = logo(font, "HVR4", 8.0, 100.0, (255, 255, 255), (120, 200, 255), True, False)
    png.write_png(os.path.join(root, "Sprites", "hvr.png"), width, height, pixels)
    for name, dusk in (("menubg.png", False), ("loadingbg.png", True)):
        size, pixels = winter_scene(dusk)
        png.write_png(os.path.join(scratch, name), size, size, pixels)
    chord_music(os.path.join(scratch, "intro.wav"))


if __name__ == "__main__":
    main()
