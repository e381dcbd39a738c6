"""Writes the particle textures below the archive folder given as the argument:

  Textures/precipitation.png  32 x 32: a soft white flake. The drawn triangle
                              has texture corners (0, 1), (0.5, 0), (1, 1); the
                              flake sits in its inscribed circle, so streaks
                              stretched along the triangle stay round-ended.
  Textures/splash.png         32 x 32: a puff of powder, white with a clumpy
                              alpha, in the inscribed circle of the splash
                              triangle (-0.1, 1), (0.5, 0), (1.1, 1). The colour
                              comes from the lit vertex colour.
  Textures/trail.png          64 x 8: the cross profile of a ski track along u
                              (the strip runs from u 0.05 to 0.95): raised
                              walls at both sides, a flatter floor between,
                              fading out at the rims. Constant along v.

All are white with the shape in alpha: the renderers tint them with the vertex
colour and blend by alpha.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402


def incircle(corners):
    """Centre and radius of the circle inscribed in a triangle."""
    (ax, ay), (bx, by), (cx, cy) = corners
    a = math.hypot(bx - cx, by - cy)
    b = math.hypot(ax - cx, ay - cy)
    c = math.hypot(ax - bx, ay - by)
    perimeter = a + b + c
    centre = ((a * ax + b * bx + c * cx) / perimeter, (a * ay + b * by + c * cy) / perimeter)
    area = abs((bx - ax) * (cy - ay) - (cx - ax) * (by - ay)) / 2.0
    return centre, 2.0 * area / perimeter


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3.0 - 2.0 * t)


def precipitation_image():
    size = 32
    (cu, cv), radius = incircle([(0.0, 1.0), (0.5, 0.0), (1.0, 1.0)])
    pixels = png.new_image(size, size)
    for y in range(size):
        for x in range(size):
            u = (x + 0.5) / size
            v = (y + 0.5) / size
            r = math.hypot(u - cu, v - cv) / (radius * 0.9)
            alpha = int(round(255 * smooth(1.0 - r) ** 0.8))
            png.set_pixel(pixels, size, x, y, (255, 255, 255, alpha))
    return size, size, pixels


def splash_image():
    size = 32
    (cu, cv), radius = incircle([(-0.1, 1.0), (0.5, 0.0), (1.1, 1.0)])
    generator = random.Random(2121)
    # Clumps of powder: small soft blobs inside the circle.
    clumps = []
    for _ in range(14):
        angle = generator.uniform(0.0, 2.0 * math.pi)
        distance = radius * 0.55 * math.sqrt(generator.random())
        clumps.append((cu + distance * math.cos(angle), cv + distance * math.sin(angle),
                       radius * generator.uniform(0.25, 0.45), generator.uniform(0.5, 1.0)))
    pixels = png.new_image(size, size)
    for y in range(size):
        for x in range(size):
            u = (x + 0.5) / size
            v = (y + 0.5) / size
            envelope = smooth(1.0 - math.hypot(u - cu, v - cv) / radius)
            density = 0.35
            for ku, kv, kr, strength in clumps:
                density += strength * smooth(1.0 - math.hypot(u - ku, v - kv) / kr)
            alpha = int(round(255 * min(1.0, density) * envelope))
            png.set_pixel(pixels, size, x, y, (255, 255, 255, alpha))
    return size, size, pixels


def trail_image():
    width, height = 64, 8
    pixels = png.new_image(width, height)
    for x in range(width):
        u = (x + 0.5) / width
        # Distance from the nearer rim of the strip (0.05 .. 0.95), 0 .. 0.45.
        inner = min(u - 0.05, 0.95 - u)
        rim = smooth(inner / 0.06)
        wall = math.exp(-((inner - 0.09) / 0.05) ** 2)
        alpha = int(round(255 * rim * (0.55 + 0.45 * wall)))
        shade = int(round(255 - 40 * wall))
        for y in range(height):
            png.set_pixel(pixels, width, x, y, (shade, shade, shade, alpha))
    return width, height, pixels


def main():
    folder = png.image_folder("usage: particle_textures.py <archive folder>", "Textures")
    for name, make in (("precipitation.png", precipitation_image), ("splash.png", splash_image),
                       ("trail.png", trail_image)):
        width, height, pixels = make()
        png.write_png(os.path.join(folder, name), width, height, pixels)


if __name__ == "__main__":
    main()
