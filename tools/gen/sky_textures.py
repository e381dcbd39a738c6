#!/usr/bin/env python3
"""Writes the sky's textures below the archive folder given as the argument:

    Textures/sun.png        the sun's disc (also the glow of bright stars)
    Textures/shine.png      the soft glow around sun and moon
    Textures/moon1.png ..   the moon in ten phases: 1 full, 6 new, 7 .. 10
    Textures/moon10.png     waxing (lit on the right), 2 .. 5 waning (left)
    Textures/clouds1.png .. three tileable cloud layers; only their alpha
    Textures/clouds3.png    counts (the game recolours the pixels)

The sky draws each orb as one triangle in which the texture's circle of
radius 1/4 around (1/2, 3/4) is the body's disc (the circle touches the
triangle's long edge): the images put the body there and leave the rest
transparent. All images blend additively.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import image_folder, new_image, set_pixel, write_png  # noqa: E402

ORB_CENTRE = (0.5, 0.75)
ORB_RADIUS = 0.25


def clamp(value, low=0.0, high=1.0):
    return low if value < low else high if value > high else value


def byte(value):
    return int(clamp(value) * 255.0 + 0.5)


def orb_coordinates(size, x, y):
    """Pixel centre as (dx, dy) in units of the orb radius."""
    u = (x + 0.5) / size
    v = (y + 0.5) / size
    return (u - ORB_CENTRE[0]) / ORB_RADIUS, (v - ORB_CENTRE[1]) / ORB_RADIUS


def orb_image(size, pixel):
    """An orb's image: pixel(dx, dy) colours the pixel whose centre is there
    in units of the orb radius (see orb_coordinates); None leaves it clear."""
    pixels = new_image(size, size)
    for y in range(size):
        for x in range(size):
            rgba = pixel(*orb_coordinates(size, x, y))
            if rgba is not None:
                set_pixel(pixels, size, x, y, rgba)
    return pixels


def sun(size):
    def pixel(dx, dy):
        r = math.hypot(dx, dy)
        # A bright disc to 0.6 of the radius with a soft rim to 1.0.
        core = clamp((0.72 - r) / 0.12)
        halo = clamp(1.0 - r) ** 2 * 0.6
        a = clamp(core + halo)
        if a <= 0.0:
            return None
        return (255, byte(0.97 - 0.07 * (1.0 - core)), byte(0.88 - 0.2 * (1.0 - core)), byte(a))

    return orb_image(size, pixel)


def shine(size):
    def pixel(dx, dy):
        r = math.hypot(dx, dy)
        if r >= 1.0:
            return None
        # Falls to nothing at the circle, inside the triangle, so no edge shows.
        return (255, 250, 235, byte((1.0 - r) ** 3 * 0.55))

    return orb_image(size, pixel)


def lattice(ix, iy, seed):
    """A value in 0 .. 1 for a lattice point (integer hash)."""
    h = (ix * 374761393 + iy * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return (h & 0xFFFFFF) / float(0xFFFFFF)


def value_noise(x, y, period_x, period_y, seed):
    """Smooth noise repeating every period_x, period_y lattice cells."""
    x0 = math.floor(x)
    y0 = math.floor(y)
    fx = x - x0
    fy = y - y0
    sx = fx * fx * (3.0 - 2.0 * fx)
    sy = fy * fy * (3.0 - 2.0 * fy)
    ax = x0 % period_x
    bx = (x0 + 1) % period_x
    ay = y0 % period_y
    by = (y0 + 1) % period_y
    top = lattice(ax, ay, seed) + (lattice(bx, ay, seed) - lattice(ax, ay, seed)) * sx
    bottom = lattice(ax, by, seed) + (lattice(bx, by, seed) - lattice(ax, by, seed)) * sx
    return top + (bottom - top) * sy


def moon(size, phase):
    """phase 1 .. 10: the elongation from the sun is (phase - 6) x 36 degrees."""
    elongation = math.radians(((phase - 6 + 5) % 10 - 5) * 36.0)
    if phase == 1:
        elongation = math.pi
    light = (math.sin(elongation), 0.0, -math.cos(elongation))

    def pixel(dx, dy):
        r2 = dx * dx + dy * dy
        if r2 >= 1.0:
            return None
        nz = math.sqrt(1.0 - r2)
        lit = dx * light[0] + dy * light[1] + nz * light[2]
        # Soft terminator; the dark side keeps a faint earthshine.
        brightness = clamp(lit * 4.0 + 0.5) * 0.92 + 0.03
        # Darker seas: low-frequency noise over the disc.
        sea = (value_noise((dx + 1.0) * 2.0, (dy + 1.0) * 2.0, 64, 64, 7) * 2.0 +
               value_noise((dx + 1.0) * 5.0, (dy + 1.0) * 5.0, 64, 64, 8)) / 3.0
        sea = 0.8 + 0.2 * clamp((sea - 0.3) * 2.5)
        edge = clamp((1.0 - math.sqrt(r2)) * size * ORB_RADIUS * 0.5)
        value = brightness * sea
        return (byte(value), byte(value * 0.98), byte(value * 0.94), byte(edge))

    return orb_image(size, pixel)


def clouds(size, seed, cells, octaves, stretch, cover, softness):
    """Tileable fractal noise in the alpha channel, white pixels.

    cells: lattice cells across the image at the lowest octave; stretch > 1
    draws the pattern out along x (streaks); cover shifts the density up.
    """
    density = [0.0] * (size * size)
    norm = sum(0.5 ** k for k in range(octaves))
    for k in range(octaves):
        period_y = cells * (2 ** k)
        period_x = max(1, int(period_y / stretch))
        table = [[lattice(ix, iy, seed + k) for ix in range(period_x)] for iy in range(period_y)]
        weight = 0.5 ** k / norm

        def steps(count, period):
            result = []
            for i in range(count):
                t = i / count * period
                i0 = math.floor(t)
                f = t - i0
                result.append((i0 % period, (i0 + 1) % period, f * f * (3.0 - 2.0 * f)))
            return result

        xs = steps(size, period_x)
        for y, (ay, by, sy) in enumerate(steps(size, period_y)):
            top = table[ay]
            bottom = table[by]
            row = y * size
            for x, (ax, bx, sx) in enumerate(xs):
                t = top[ax] + (top[bx] - top[ax]) * sx
                b = bottom[ax] + (bottom[bx] - bottom[ax]) * sx
                density[row + x] += (t + (b - t) * sy) * weight
    pixels = new_image(size, size, (255, 255, 255, 0))
    for i, d in enumerate(density):
        pixels[4 * i + 3] = byte((d - 0.5 + cover) / softness + 0.5)
    return pixels


def main():
    folder = image_folder("usage: sky_textures.py <archive folder>", "Textures")

    def save(name, size, pixels):
        write_png(os.path.join(folder, name), size, size, pixels)

    save("sun.png", 64, sun(64))
    save("shine.png", 128, shine(128))
    for phase in range(1, 11):
        save("moon%d.png" % phase, 64, moon(64, phase))
    # The cloud images must fill the layers' 512 x 512 textures.
    save("clouds1.png", 512, clouds(512, 101, 8, 6, 4.0, 0.0, 0.4))   # high: streaks
    save("clouds2.png", 512, clouds(512, 202, 6, 6, 1.0, 0.0, 0.45))  # middle: patches
    save("clouds3.png", 512, clouds(512, 303, 3, 6, 1.5, 0.0, 0.5))   # low: heavy masses


if __name__ == "__main__":
    main()
