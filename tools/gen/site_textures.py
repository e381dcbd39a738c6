#!/usr/bin/env python3
"""Writes the textures of the landing hill, the site and the scene models
below the archive folder given as the first argument; the second names the
folder of the digits font (as for inrun_textures.py), the third a scratch
folder for the banner's PNG, which the build turns into the JPEG entry:

    Textures/rock.png, grass.png         the ground layers (12 m, 15 m repeats)
    <scratch>/banner.png                 two banner rows, v 0-99/511 and
                                         100-199/511 (-> Textures/banner.jpg)
    Textures/zone-summer.png             the painted zones and lines (tinted)
    Textures/zone-winter.png             the sprayed ones on snow
    Textures/distance-snow.png           a winter line, fading across
    Textures/dist-0.png .. dist-9.png    the distance digits, black on clear
    Textures/dist-blank.png              the distance board
    Textures/distance-generic.png        the reference lines' band
    Textures/blank.png                   plain white
    Textures/windows.png                 4 x 8 atlas of lit and dark windows
    Textures/fence.png, glass.png        the fence's back, the judges' glass
    Textures/needles.png                 the trees' crowns (tinted by their material)
    Textures/tree-summer.png             the far trees' pictures
    Textures/tree-winter.png
    Textures/stadium-light.png           the flood lights' glow
    Textures/windflag-ribbon.png         the wind flags' red and white stripes
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from inrun_textures import digit_tile, read_digit_font, save, surface  # noqa: E402
from png import write_png  # noqa: E402
from texture_tools import Canvas, clamp, hash01, mix  # noqa: E402


def rock():
    def pixel(x, y, n):
        crack = clamp(1.0 - abs(n - 0.5) * 30.0) * 0.35
        value = 0.55 + (n - 0.5) * 0.6 - crack
        return (value, value * 0.97, value * 0.92, 1.0)

    return Canvas.noise_painted(128, 4, 5, 81, pixel)


def grass():
    def pixel(x, y, n):
        blade = hash01(x, y, 85) * 0.25
        value = 0.75 + (n - 0.5) * 0.5 + blade - 0.12
        return (value * 0.95, value, value * 0.85, 1.0)

    return Canvas.noise_painted(128, 8, 4, 83, pixel)


def banner_rows():
    """Two rows of sponsor-like boards, 512 x 512, rows at v 0-99 and 100-199."""
    width, height = 512, 512
    canvas = Canvas(width, height, (0.9, 0.9, 0.9, 1.0))
    designs = [((0.06, 0.22, 0.55), (1.0, 1.0, 1.0)), ((0.85, 0.12, 0.1), (1.0, 0.85, 0.2))]
    for row, (ground, mark) in enumerate(designs):
        y0 = row * 100
        for y in range(y0, y0 + 100):
            for x in range(width):
                canvas.put(x, y, ground + (1.0,))
        # Stripes and discs like printed marks.
        for k in range(4):
            cx = 64 + k * 128
            canvas.disc(cx, y0 + 50, 28, mark)
            canvas.line(cx + 36, y0 + 40, cx + 100, y0 + 40, 8, mark)
            canvas.line(cx + 36, y0 + 62, cx + 90, y0 + 62, 6, mark)
    return canvas


def zone(winter):
    def pixel(x, y, n):
        if winter:
            # Sprayed colour: uneven, grainy.
            return (1.0, 1.0, 1.0, clamp(0.75 + (n - 0.5) * 0.6 + (hash01(x, y, 91) - 0.5) * 0.2))
        return (0.95 + (n - 0.5) * 0.08,) * 3 + (1.0,)

    return Canvas.noise_painted(64, 4, 3, 87 if winter else 89, pixel)


def distance_snow():
    width, height = 64, 64

    def pixel(x, y):
        u = (x + 0.5) / width
        edge = clamp(min(u, 1.0 - u) / 0.25)
        return (1.0, 1.0, 1.0, edge * (0.8 + 0.2 * hash01(x, y, 93)))

    return Canvas.painted(width, height, pixel)


def board():
    size = 64

    def pixel(x, y):
        v = (y + 0.5) / size
        frame = 1.0 if (x < 3 or x >= size - 3 or y < 3 or y >= size - 3) else 0.0
        value = 0.95 - 0.1 * v - 0.5 * frame
        return (value, value, value, 1.0)

    return Canvas.painted(size, size, pixel)


def generic_line():
    size = 64

    def pixel(x, y):
        u = (x + 0.5) / size
        core = clamp(1.0 - abs(u - 0.5) * 2.0) ** 0.7
        return (1.0, 1.0, 1.0, 0.35 + 0.65 * core)

    return Canvas.painted(size, size, pixel)


def windows():
    """4 columns x 8 rows of facades: each cell one floor of windows."""
    width, height = 256, 512
    canvas = Canvas(width, height)
    cw, ch = width // 4, height // 8
    for row in range(8):
        for column in range(4):
            for k in range(3):
                lit = hash01(row * 4 + column, k, 95) > 0.55
                colour = (1.0, 0.85, 0.5) if lit else (0.2, 0.25, 0.32)
                x0 = column * cw + 6 + k * 20
                y0 = row * ch + 18
                for y in range(y0, y0 + 28):
                    for x in range(x0, x0 + 12):
                        canvas.put(x, y, colour + (1.0 if lit else 0.85,))
    return canvas


def fence():
    return surface(64, (0.55, 0.55, 0.57), 0.1, 4, 3, 97, 0.04)


def glass():
    size = 64

    def pixel(x, y):
        frame = x < 4 or y < 4 or x % 32 < 2
        sheen = clamp(1.0 - abs((x - y) % 64 - 20) / 10.0) * 0.3
        if frame:
            return (0.3, 0.3, 0.32, 1.0)
        return (0.6 + sheen, 0.75 + sheen, 0.85 + sheen, 0.55)

    return Canvas.painted(size, size, pixel)


def needles():
    return surface(64, (0.82, 0.82, 0.82), 0.35, 8, 3, 99, 0.2)


def far_tree(winter):
    width, height = 64, 128
    canvas = Canvas(width, height)
    green = (0.12, 0.3, 0.15)
    for y in range(height):
        t = (y + 0.5) / height  # 0 at the top
        if t > 0.9:
            # The trunk.
            for x in range(30, 34):
                canvas.put(x, y, (0.3, 0.2, 0.12, 1.0))
            continue
        half = t * 0.42 * width * (0.85 + 0.15 * math.sin(t * 40.0))
        for x in range(width):
            d = abs(x + 0.5 - width / 2.0)
            cover = clamp(half - d + 0.5)
            if cover <= 0.0:
                continue
            colour = mix(green, (0.2, 0.42, 0.2), hash01(x, y, 101) * 0.5)
            if winter and hash01(x // 3, y // 3, 103) > 0.45:
                colour = mix(colour, (0.94, 0.96, 1.0), 0.85)
            canvas.blend(x, y, colour, cover)
    return canvas


def stadium_glow():
    size = 64

    def pixel(x, y):
        d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
        return (1.0, 0.97, 0.9, clamp(1.0 - d) ** 2)

    return Canvas.painted(size, size, pixel)


def windflag_ribbon():
    """Five stripes across u, red at both ends and in the middle."""
    width, height = 64, 8
    canvas = Canvas(width, height)
    red = (0.9, 0.12, 0.1, 1.0)
    white = (0.96, 0.96, 0.96, 1.0)
    for x in range(width):
        colour = red if (x * 5 // width) % 2 == 0 else white
        for y in range(height):
            canvas.put(x, y, colour)
    return canvas


def main():
    folder = sys.argv[1]
    digits_folder = sys.argv[2]
    scratch = sys.argv[3]
    os.makedirs(os.path.join(folder, "Textures"), exist_ok=True)
    os.makedirs(scratch, exist_ok=True)
    save(folder, "rock.png", rock())
    save(folder, "grass.png", grass())
    rows = banner_rows()
    write_png(os.path.join(scratch, "banner.png"), rows.width, rows.height, rows.to_bytes())
    save(folder, "zone-summer.png", zone(False))
    save(folder, "zone-winter.png", zone(True))
    save(folder, "distance-snow.png", distance_snow())
    digits = read_digit_font(digits_folder)
    for digit in range(10):
        # A digit of a board spans 0.7 of its texture's width over 2/3 of the
        # board's height: about as wide as high. The digits are drawn
        # unblended over the board: dark on its light ground, opaque.
        tile = digit_tile(digits[digit], 64, 0.8, 1.0, (0.05, 0.05, 0.05))
        ground = Canvas(64, 64, (0.92, 0.92, 0.92, 1.0))
        for y in range(64):
            for x in range(64):
                p = tile.get(x, y)
                ground.blend(x, y, p[:3], p[3])
        save(folder, "dist-%d.png" % digit, ground)
    save(folder, "dist-blank.png", board())
    save(folder, "distance-generic.png", generic_line())
    save(folder, "blank.png", Canvas(8, 8, (1.0, 1.0, 1.0, 1.0)))
    save(folder, "windows.png", windows())
    save(folder, "fence.png", fence())
    save(folder, "glass.png", glass())
    save(folder, "needles.png", needles())
    save(folder, "tree-summer.png", far_tree(False))
    save(folder, "tree-winter.png", far_tree(True))
    save(folder, "stadium-light.png", stadium_glow())
    save(folder, "windflag-ribbon.png", windflag_ribbon())


if __name__ == "__main__":
    main()
