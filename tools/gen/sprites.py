"""Writes the GUI's sprite sheets below the archive folder given as the argument:

  Sprites/cursor.png     64 x 64: the mouse pointer, an arrow whose tip is the
                         top-left texel (the hot spot), white with a dark rim
                         and a soft shadow.
  Sprites/common-v2.png  256 x 256: the widget sheet: the frames, fills and
                         icons the widgets cut from it at fixed texel
                         rectangles; transparency is real alpha and no texel
                         is opaque magenta (the check box's colour key).
  Sprites/startlight.png 64 x 64: the jump screen's three start lamps, lit
                         (row y 0-18) and unlit (row y 19-37), one 19 x 19
                         cell each at x 0, 19, 38.
  Sprites/palette.png    256 x 64: the colour picker's palette, texel (x, y)
                         = HueToColour(x / 255, 1, 1 - y / 63), and
  Sprites/palette2.png   its grey, HueToColour(x / 255, 0, 1 - y / 63), so
                         that the picker shows what it picks.
"""
import math
import os
import struct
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


def fill(pixels, size, rect, rgba):
    left, top, right, bottom = rect
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            png.set_pixel(pixels, size, x, y, rgba)


def coverage_shape(pixels, size, rect, covers, rgba):
    """Fills the texels of rect (inclusive) that covers(x, y) reaches, with
    the coverage of 4 x 4 samples as alpha; (x, y) counts from the rect's
    top-left corner in texels."""
    left, top, right, bottom = rect
    step = 1.0 / SAMPLES
    for ty in range(top, bottom + 1):
        for tx in range(left, right + 1):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    if covers(tx - left + (sx + 0.5) * step, ty - top + (sy + 0.5) * step):
                        hits += 1
            if hits:
                alpha = int(round(rgba[3] * hits / (SAMPLES * SAMPLES)))
                png.set_pixel(pixels, size, tx, ty, rgba[:3] + (alpha,))


def near_segments(segments, width):
    """covers(x, y) for strokes of the given width along line segments."""
    def covers(x, y):
        for (ax, ay), (bx, by) in segments:
            dx, dy = bx - ax, by - ay
            length = dx * dx + dy * dy
            t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
            px, py = ax + t * dx - x, ay + t * dy - y
            if px * px + py * py <= width * width / 4.0:
                return True
        return False
    return covers


def triangle(points):
    """covers(x, y) for a polygon."""
    return lambda x, y: inside(points, x, y)


def palette_image(grey):
    """256 x 64: texel (x, y) is the palette's colour at hue x / 255 and
    lightness 1 - y / 63, fully saturated, or (grey) its grey."""
    width, height = 256, 64
    pixels = png.new_image(width, height)
    for y in range(height):
        for x in range(width):
            r, g, b = hue_to_colour(x / 255.0, 0.0 if grey else 1.0, 1.0 - y / 63.0)
            png.set_pixel(pixels, width, x, y, (r, g, b, 255))
    return width, height, pixels


def f32(value):
    """The value rounded to single precision, as the game computes."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def hue_to_colour(hue, saturation, lightness):
    """The game's palette formula (engine/graphics/hue_colour.cpp)."""
    h = f32(hue)
    s = f32(saturation)
    l = f32(lightness)
    if h < f32(1.0 / 6.0):
        p = (1.0, f32(6.0 * h), 0.0)
    elif h < f32(1.0 / 3.0):
        p = (f32((f32(1.0 / 3.0) - h) * 6.0), 1.0, 0.0)
    elif h < 0.5:
        p = (0.0, 1.0, f32((h - f32(1.0 / 3.0)) * 6.0))
    elif h < f32(2.0 / 3.0):
        p = (0.0, f32((f32(2.0 / 3.0) - h) * 6.0), 1.0)
    elif h < f32(5.0 / 6.0):
        p = (f32((h - f32(2.0 / 3.0)) * 6.0), 0.0, 1.0)
    else:
        p = (1.0, 0.0, f32((1.0 - h) * 6.0))
    channels = []
    for c in p:
        if l < 0.5:
            q = f32(f32(2.0 * l) * c)
        elif l > 0.5:
            q = f32(2.0 * f32(f32(l - 0.5) + f32(f32(1.0 - l) * c)))
        else:
            q = c
        value = f32(f32(l * f32(1.0 - s)) + f32(s * q))
        channels.append(max(0, min(255, int(f32(value * 255.0)))))
    return tuple(channels)


def button_frame(pixels, size, left, border, top_fill, bottom_fill):
    """A 12 x 12 push-button frame at x = left, y 200-211: a one-texel rim
    with cut corners around a vertical gradient; the middle cell (x + 5-6,
    y 205-206) is the fill."""
    for y in range(12):
        t = y / 11.0
        fill_colour = tuple(int(round(a + (b - a) * t)) for a, b in zip(top_fill, bottom_fill))
        for x in range(12):
            corner = (x in (0, 11)) and (y in (0, 11))
            if corner:
                continue
            rim = x in (0, 11) or y in (0, 11)
            png.set_pixel(pixels, size, left + x, 200 + y, border if rim else fill_colour)


# Opaque magenta is the check box's colour key: the sheet must hold no such
# texel, or the key (which sticks to whoever loads the sheet first) would cut
# holes into other widgets.
COLOUR_KEY = (255, 0, 255, 255)


def common_image():
    size = 256
    pixels = png.new_image(size, size)
    # Push buttons: normal, highlighted, pressed.
    button_frame(pixels, size, 0, (150, 172, 214, 255), (44, 62, 112, 235), (22, 32, 70, 235))
    button_frame(pixels, size, 12, (226, 238, 255, 255), (70, 100, 170, 240), (36, 56, 112, 240))
    button_frame(pixels, size, 24, (120, 140, 182, 255), (14, 22, 52, 240), (30, 44, 92, 240))
    # Menu strip: light lines above and below a translucent band.
    fill(pixels, size, (0, 212, 1, 213), (205, 218, 255, 255))
    fill(pixels, size, (0, 214, 1, 215), (36, 58, 118, 200))
    fill(pixels, size, (0, 216, 1, 217), (205, 218, 255, 255))
    # Flat white, stretched and tinted (dim overlay, selections).
    fill(pixels, size, (2, 212, 3, 213), (255, 255, 255, 255))
    # Panel: a light rim around a dark fill.
    fill(pixels, size, (0, 218, 3, 221), (168, 186, 226, 255))
    fill(pixels, size, (1, 219, 2, 220), (18, 26, 54, 255))
    # List view frame: a light rim around a filled middle, which is also the
    # chat line's background.
    fill(pixels, size, (4, 218, 7, 221), (168, 186, 226, 255))
    fill(pixels, size, (5, 219, 6, 220), (0, 0, 12, 170))
    # The open drop-down list's background, opaque: the list covers other
    # controls.
    fill(pixels, size, (2, 214, 3, 215), (14, 20, 44, 255))
    # Colour swatch: flat white, tinted to the colour shown.
    fill(pixels, size, (8, 218, 11, 221), (255, 255, 255, 255))
    # Arrow buttons and framed icon buttons: 4 x 4 frames, normal,
    # highlighted and pressed (x 36, 40, 44; y 200-203).
    for left, rim, middle in ((36, (150, 172, 214, 255), (30, 44, 92, 230)),
                              (40, (226, 238, 255, 255), (60, 90, 160, 240)),
                              (44, (120, 140, 182, 255), (14, 22, 52, 240))):
        fill(pixels, size, (left, 200, left + 3, 203), rim)
        fill(pixels, size, (left + 1, 201, left + 2, 202), middle)
    # Scroll track and slider track (x 36-39) and thumb or knob (x 40-43),
    # y 204-207.
    fill(pixels, size, (36, 204, 39, 207), (120, 140, 182, 255))
    fill(pixels, size, (37, 205, 38, 206), (10, 16, 40, 200))
    fill(pixels, size, (40, 204, 43, 207), (226, 238, 255, 255))
    fill(pixels, size, (41, 205, 42, 206), (110, 140, 210, 255))
    # Arrow icons: left (48-53 x 200-210), right (54-59 x 200-210), up (60-70 x
    # 200-205) and down (60-70 x 206-211).
    yellow = (255, 255, 160, 255)
    coverage_shape(pixels, size, (48, 200, 53, 210), triangle([(5.5, 0.5), (5.5, 10.5), (0.5, 5.5)]), yellow)
    coverage_shape(pixels, size, (54, 200, 59, 210), triangle([(0.5, 0.5), (0.5, 10.5), (5.5, 5.5)]), yellow)
    coverage_shape(pixels, size, (60, 200, 70, 205), triangle([(0.5, 5.5), (10.5, 5.5), (5.5, 0.5)]), yellow)
    coverage_shape(pixels, size, (60, 206, 70, 211), triangle([(0.5, 0.5), (10.5, 0.5), (5.5, 5.5)]), yellow)
    # Edit box and check box frame: a two-texel rim, a dark translucent centre.
    fill(pixels, size, (0, 229, 4, 233), (255, 255, 255, 255))
    fill(pixels, size, (1, 230, 3, 232), (196, 196, 196, 255))
    png.set_pixel(pixels, size, 2, 231, (0, 0, 16, 150))
    # Frame bar: one column of vertical gradient, tinted by the owner.
    for y in range(216, 256):
        t = (y - 216) / 39.0
        grey = int(round(255 - 110 * t))
        png.set_pixel(pixels, size, 46, y, (grey, grey, grey, 255))
    # Frame box: a one-texel outline with an empty centre.
    fill(pixels, size, (47, 216, 49, 218), (255, 255, 255, 255))
    png.set_pixel(pixels, size, 48, 217, (0, 0, 0, 0))
    # Check box tick, 23 x 23.
    coverage_shape(pixels, size, (23, 233, 45, 255),
                   near_segments([((4.0, 12.0), (9.5, 18.0)), ((9.5, 18.0), (19.0, 4.5))], 4.0),
                   (255, 255, 119, 255))
    # Icon buttons (white; the buttons tint them).
    white = (255, 255, 255, 255)
    # A picture: a frame with a mountain (42 x 32).
    coverage_shape(pixels, size, (0, 152, 41, 183),
                   near_segments([((6, 4), (36, 4)), ((36, 4), (36, 28)), ((36, 28), (6, 28)), ((6, 28), (6, 4)),
                                  ((9, 25), (18, 13)), ((18, 13), (24, 20)), ((24, 20), (28, 16)),
                                  ((28, 16), (33, 25))], 2.2), white)
    # A sheet of paper with lines (42 x 32).
    coverage_shape(pixels, size, (43, 152, 84, 183),
                   near_segments([((12, 3), (26, 3)), ((26, 3), (31, 8)), ((31, 8), (31, 29)), ((31, 29), (12, 29)),
                                  ((12, 29), (12, 3)), ((16, 12), (27, 12)), ((16, 17), (27, 17)),
                                  ((16, 22), (27, 22))], 2.0), white)
    # A list of three rows (33 x 33).
    coverage_shape(pixels, size, (150, 208, 182, 240),
                   near_segments([((5, 8), (8, 8)), ((12, 8), (28, 8)), ((5, 16.5), (8, 16.5)),
                                  ((12, 16.5), (28, 16.5)), ((5, 25), (8, 25)), ((12, 25), (28, 25))], 3.0),
                   white)
    # A cross (29 x 36), the delete button's icon.
    coverage_shape(pixels, size, (119, 219, 147, 254),
                   near_segments([((6, 10), (23, 27)), ((23, 10), (6, 27))], 4.0), white)
    # Name-box icons (right: a star at 49-80 x 226-254; left: a ring at 85-114
    # x 226-254), white: the boxes tint them.
    star = []
    for k in range(10):
        angle = math.pi / 2 + k * math.pi / 5
        radius = 14.0 if k % 2 == 0 else 6.0
        star.append((16.0 + radius * math.cos(angle), 15.0 - radius * math.sin(angle)))
    coverage_shape(pixels, size, (49, 226, 80, 254), triangle(star), white)
    coverage_shape(pixels, size, (85, 226, 114, 254),
                   lambda x, y: 8.0 <= math.hypot(x - 15.0, y - 14.5) <= 13.0, white)
    # Team member box: a rounded light block (86-101 x 152-183), tinted per
    # member.
    coverage_shape(pixels, size, (86, 152, 101, 183),
                   near_segments([((8.0, 6.0), (8.0, 26.0))], 12.0), white)
    # Drag grip: three raised lines (185-214 x 208-240).
    coverage_shape(pixels, size, (185, 208, 214, 240),
                   near_segments([((5.0, 9.0), (25.0, 9.0)), ((5.0, 16.5), (25.0, 16.5)),
                                  ((5.0, 24.0), (25.0, 24.0))], 3.5), white)
    replay_icons(pixels, size, white)
    for y in range(size):
        for x in range(size):
            i = (y * size + x) * 4
            assert tuple(pixels[i:i + 4]) != COLOUR_KEY, "texel (%d, %d) equals the colour key" % (x, y)
    return size, pixels


def replay_icons(pixels, size, white):
    """The replay bar's seven icons, 12 texels high (y 244-255), white: the
    buttons tint them. x ranges: restart 173-184, pause 185-194, slow 195-206,
    play 207-218, fast 219-231, save 232-243, leave 244-255."""
    top = 244
    # Restart: a bar and a left-pointing triangle.
    coverage_shape(pixels, size, (173, top, 184, 255),
                   lambda x, y: (1.0 <= x <= 3.0 and 1.0 <= y <= 11.0)
                   or inside([(11.0, 1.0), (11.0, 11.0), (3.5, 6.0)], x, y), white)
    # Pause and step: two bars.
    coverage_shape(pixels, size, (185, top, 194, 255),
                   lambda x, y: 1.0 <= y <= 11.0 and (1.0 <= x <= 4.0 or 6.0 <= x <= 9.0), white)
    # Slow motion: a small triangle and a bar.
    coverage_shape(pixels, size, (195, top, 206, 255),
                   lambda x, y: inside([(1.0, 2.0), (1.0, 10.0), (7.0, 6.0)], x, y)
                   or (8.5 <= x <= 10.5 and 2.0 <= y <= 10.0), white)
    # Play: one triangle.
    coverage_shape(pixels, size, (207, top, 218, 255), triangle([(2.0, 1.0), (2.0, 11.0), (11.0, 6.0)]), white)
    # Fast: two triangles.
    coverage_shape(pixels, size, (219, top, 231, 255),
                   lambda x, y: inside([(0.5, 1.0), (0.5, 11.0), (6.5, 6.0)], x, y)
                   or inside([(6.5, 1.0), (6.5, 11.0), (12.5, 6.0)], x, y), white)
    # Save: a disk with a label.
    coverage_shape(pixels, size, (232, top, 243, 255),
                   lambda x, y: 1.0 <= x <= 11.0 and 1.0 <= y <= 11.0
                   and not (3.0 <= x <= 9.0 and 1.0 <= y <= 4.5)
                   and not (3.5 <= x <= 8.5 and 7.0 <= y <= 9.5), white)
    # Leave: a cross.
    coverage_shape(pixels, size, (244, top, 255, 255),
                   near_segments([((2.0, 2.0), (10.0, 10.0)), ((10.0, 2.0), (2.0, 10.0))], 2.4), white)


def startlight_image():
    """Three round lamps per row: yellow, green and red, the colours of the
    start gate's lamp in the start timer's states 0 (wait), 1 (go) and 2
    (time out), which light lamps 1, 2 and 3; lit above, dark below."""
    # Power-of-two size; the cells fill its top-left corner.
    width, height = 64, 64
    pixels = png.new_image(width, height)
    colours = ((255, 210, 40), (70, 230, 70), (255, 60, 40))
    for lamp, colour in enumerate(colours):
        for row, lit in ((0, True), (1, False)):
            rgb = colour if lit else tuple(int(c * 0.25) for c in colour)
            left, top = lamp * 19, row * 19
            rim = (20, 20, 20, 255)
            coverage_shape(pixels, width, (left, top, left + 18, top + 18),
                           lambda x, y: math.hypot(x - 9.5, y - 9.5) <= 8.5, rim)
            coverage_shape(pixels, width, (left, top, left + 18, top + 18),
                           lambda x, y: math.hypot(x - 9.5, y - 9.5) <= 7.0, rgb + (255,))
            if lit:
                coverage_shape(pixels, width, (left, top, left + 18, top + 18),
                               lambda x, y: math.hypot(x - 7.5, y - 7.0) <= 2.2, (255, 255, 230, 200))
    return width, height, pixels


def main():
    folder = png.image_folder("usage: sprites.py <archive folder>", "Sprites")
    for name, make in (("cursor.png", cursor_image), ("common-v2.png", common_image)):
        size, pixels = make()
        png.write_png(os.path.join(folder, name), size, size, pixels)
    width, height, pixels = startlight_image()
    png.write_png(os.path.join(folder, "startlight.png"), width, height, pixels)
    for name, grey in (("palette.png", False), ("palette2.png", True)):
        width, height, pixels = palette_image(grey)
        png.write_png(os.path.join(folder, name), width, height, pixels)


if __name__ == "__main__":
    main()
