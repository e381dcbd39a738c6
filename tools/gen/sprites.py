"""Writes the GUI's sprite sheets below the archive folder given as the argument:

  Sprites/cursor.png     64 x 64: the mouse pointer, an arrow whose tip is the
                         top-left texel (the hot spot), white with a dark rim
                         and a soft shadow.
  Sprites/common-v2.png  256 x 256: the widget sheet. Texels are transparent
                         except the cells listed in COMMON_CELLS.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402

# The pointer's outline in texels from the tip, which is one texel wide so
# that the hot spot texel is covered whole.
ARROW = [(0.0, 0.0), (0.0, 50.0), (12.0, 39.0), (21.0, 60.0), (30.0, 56.0), (21.0, 37.0), (37.0, 36.0),
         (1.0, 0.0)]
RIM = 3.0  # width of the dark rim in texels (1.5 virtual units at the drawn size)
SHADOW_OFFSET = (3.0, 3.0)
SAMPLES = 4  # per axis, for the edges' coverage

# Cells of the widget sheet: (left, top, right, bottom) inclusive, RGBA.
COMMON_CELLS = [
    # Flat white, stretched and tinted by the dim overlay (it samples
    # (2, 212)-(3, 213)); 8 x 8 so that smaller mip levels stay white too.
    ((0, 208, 7, 215), (255, 255, 255, 255)),
]


def inside(polygon, x, y):
    result = False
    j = len(polygon) - 1
    for i in range(len(polygon)):
        xi, yi = polygon[i]
        xj, yj = polygon[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def distance_to_edges(polygon, x, y):
    best = None
    for i in range(len(polygon)):
        ax, ay = polygon[i]
        bx, by = polygon[(i + 1) % len(polygon)]
        dx, dy = bx - ax, by - ay
        t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
        t = max(0.0, min(1.0, t))
        px, py = ax + t * dx - x, ay + t * dy - y
        d = (px * px + py * py) ** 0.5
        best = d if best is None else min(best, d)
    return best


def cursor_image():
    size = 64
    pixels = png.new_image(size, size)
    shadow = [(x + SHADOW_OFFSET[0], y + SHADOW_OFFSET[1]) for x, y in ARROW]
    step = 1.0 / SAMPLES
    for ty in range(size):
        for tx in range(size):
            fill = rim = shade = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = tx + (sx + 0.5) * step
                    y = ty + (sy + 0.5) * step
                    if inside(ARROW, x, y):
                        if distance_to_edges(ARROW, x, y) < RIM:
                            rim += 1
                        else:
                            fill += 1
                    elif inside(shadow, x, y):
                        shade += 1
            total = SAMPLES * SAMPLES
            if fill + rim + shade == 0:
                continue
            # Front coverage over the shadow (black at alpha 96).
            front = (fill + rim) / total
            back = shade / total * 96 / 255
            alpha = front + back * (1.0 - front)
            value = 0.0
            if fill + rim:
                value = 255.0 * fill / (fill + rim) * front / alpha
            grey = int(round(value))
            png.set_pixel(pixels, size, tx, ty, (grey, grey, grey, int(round(alpha * 255))))
    return size, pixels


def common_image():
    size = 256
    pixels = png.new_image(size, size)
    for (left, top, right, bottom), rgba in COMMON_CELLS:
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                png.set_pixel(pixels, size, x, y, rgba)
    return size, pixels


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: sprites.py <archive folder>")
    folder = os.path.join(sys.argv[1], "Sprites")
    os.makedirs(folder, exist_ok=True)
    for name, make in (("cursor.png", cursor_image), ("common-v2.png", common_image)):
        size, pixels = make()
        png.write_png(os.path.join(folder, name), size, size, pixels)


if __name__ == "__main__":
    main()
