"""Writes the spectator crowd's images into <archive folder>/Textures/.

usage: crowd_textures.py <archive folder>

A spectator is drawn from 36 directions around the vertical axis, in a summer
and a winter set, each view as three 32 x 64 images:
  body    skin, hair, shoes and gloves in their own colours (the game tints
          them with a near-white colour);
  top     jacket or shirt, sleeves and the winter hat and scarf, in grey
          shades (the game tints them with the figure's top colour);
  bottom  trousers or shorts, in grey shades (tinted with the bottom colour).
Every pixel of the figure belongs to exactly one of the three images, so the
game's two passes (clothes, then body) put the figure together without
seams. The files are "spectator-[winter-]{body,top,bottom}-<n>.png", n = 1 to
36.

View n (index k = n - 1) is what the crowd shows when the figure's facing
angle minus the eye's viewing angle, both measured from +z towards +x, is
2 pi (k + 0.5) / 36 - pi / 2: k near 27 faces the eye, k near 9 turns its
back to it. The crowd puts u = 0 on the screen's right-hand side, so the
images are drawn mirrored to come out right on screen.

The bottom and top rows stay empty (the feet stand one pixel up), since the
crowd samples the images with wrapping. The figure is a handful of ellipsoids ray-cast orthographically with 3 x 3
samples a pixel; transparent pixels take the colour of their nearest opaque
neighbour so that filtering and mip levels show no dark rims.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402

WIDTH = 32
HEIGHT = 64
QUAD_WIDTH = 0.8    # metres the image spans at scale 1
QUAD_HEIGHT = 2.0
SUPERSAMPLE = 3
# The feet stand one pixel above the image's bottom edge: the crowd samples
# with wrapping, so an opaque bottom row would bleed into the top edge.
LIFT = QUAD_HEIGHT / HEIGHT
VIEWS = 36

BODY, TOP, BOTTOM = 0, 1, 2
LAYER_NAMES = ("body", "top", "bottom")

SKIN = (226, 184, 152)
HAIR = (92, 62, 40)
SHOES = (58, 50, 44)
BOOTS = (46, 40, 36)
GLOVES = (64, 64, 74)
EYES = (40, 30, 30)
CLOTH = (255, 255, 255)

# The light, in image space (x right, y up, z towards the eye): from above,
# a little in front and to the left, so every view is shaded alike.
LIGHT = (-0.35, 0.75, 0.55)
AMBIENT = 0.55
DIFFUSE = 0.45


def normalised(v):
    length = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (v[0] / length, v[1] / length, v[2] / length)


def rotation_x(angle):
    c, s = math.cos(angle), math.sin(angle)
    return ((1, 0, 0), (0, c, -s), (0, s, c))


def rotation_y(angle):
    c, s = math.cos(angle), math.sin(angle)
    return ((c, 0, s), (0, 1, 0), (-s, 0, c))


def rotation_z(angle):
    c, s = math.cos(angle), math.sin(angle)
    return ((c, -s, 0), (s, c, 0), (0, 0, 1))


def multiply(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


def apply(m, v):
    return tuple(m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2] for i in range(3))


IDENTITY = ((1, 0, 0), (0, 1, 0), (0, 0, 1))


class Part:
    """An ellipsoid of the figure in its own frame (x to one side, y up, z
    forward): centre, radii, a tilt and the layer and colour it is drawn in."""

    def __init__(self, layer, colour, centre, radii, tilt=IDENTITY):
        self.layer = layer
        self.colour = colour
        self.centre = centre
        self.radii = radii
        self.tilt = tilt


def limb(layer, colour, top, bottom, radius, depth=None):
    """An ellipsoid from point top to point bottom (both in the figure frame,
    differing in y and optionally x and z)."""
    cx, cy, cz = ((top[0] + bottom[0]) / 2, (top[1] + bottom[1]) / 2, (top[2] + bottom[2]) / 2)
    dx, dy, dz = (top[0] - bottom[0], top[1] - bottom[1], top[2] - bottom[2])
    length = math.sqrt(dx * dx + dy * dy + dz * dz)
    # Tilt the y axis onto the limb's direction: roll about z, then pitch about x.
    roll = math.atan2(-dx, dy)
    pitch = math.atan2(dz, math.sqrt(dx * dx + dy * dy))
    tilt = multiply(rotation_x(pitch), rotation_z(roll))
    return Part(layer, colour, (cx, cy, cz), (radius, length / 2 + radius * 0.35, depth or radius), tilt)


def figure(winter):
    parts = []
    for side in (-1.0, 1.0):
        # Feet, legs below and above the knee.
        if winter:
            parts.append(Part(BODY, BOOTS, (side * 0.1, 0.07, 0.03), (0.065, 0.07, 0.13)))
            parts.append(limb(BOTTOM, CLOTH, (side * 0.1, 0.52, 0.0), (side * 0.1, 0.1, 0.0), 0.08))
            parts.append(limb(BOTTOM, CLOTH, (side * 0.1, 0.94, 0.0), (side * 0.1, 0.5, 0.0), 0.09))
        else:
            parts.append(Part(BODY, SHOES, (side * 0.1, 0.05, 0.04), (0.055, 0.05, 0.12)))
            parts.append(limb(BODY, SKIN, (side * 0.1, 0.52, 0.0), (side * 0.1, 0.1, 0.0), 0.06))
            parts.append(limb(BOTTOM, CLOTH, (side * 0.1, 0.94, 0.0), (side * 0.1, 0.46, 0.0), 0.085))
        # Arms: upper arm, forearm a little forward, hand.
        upper_radius = 0.07 if winter else 0.055
        lower_radius = 0.06 if winter else 0.045
        parts.append(limb(TOP, CLOTH, (side * 0.22, 1.43, 0.0), (side * 0.26, 1.13, 0.0), upper_radius))
        parts.append(limb(TOP if winter else BODY, CLOTH if winter else SKIN, (side * 0.26, 1.14, 0.0),
                          (side * 0.25, 0.87, 0.06), lower_radius))
        parts.append(Part(BODY, GLOVES if winter else SKIN, (side * 0.25, 0.82, 0.07), (0.045, 0.055, 0.045)))
    # Hips, body, neck, head and hair.
    parts.append(Part(BOTTOM, CLOTH, (0.0, 0.95, 0.0), (0.18, 0.13, 0.12)))
    if winter:
        parts.append(Part(TOP, CLOTH, (0.0, 1.2, 0.0), (0.22, 0.33, 0.15)))
        parts.append(Part(TOP, CLOTH, (0.0, 1.5, 0.0), (0.085, 0.06, 0.085)))
    else:
        parts.append(Part(TOP, CLOTH, (0.0, 1.21, 0.0), (0.19, 0.31, 0.12)))
        parts.append(Part(BODY, SKIN, (0.0, 1.52, 0.0), (0.05, 0.07, 0.05)))
    parts.append(Part(BODY, SKIN, (0.0, 1.64, 0.01), (0.085, 0.11, 0.095)))
    parts.append(Part(BODY, HAIR, (0.0, 1.68, -0.02), (0.09, 0.1, 0.095)))
    for side in (-1.0, 1.0):
        parts.append(Part(BODY, EYES, (side * 0.032, 1.655, 0.085), (0.016, 0.012, 0.016)))
    if winter:
        parts.append(Part(TOP, CLOTH, (0.0, 1.71, -0.005), (0.095, 0.085, 0.1)))
        parts.append(Part(TOP, CLOTH, (0.0, 1.8, -0.01), (0.035, 0.035, 0.035)))
    return parts


class Placed:
    """A part turned into image space: the quadric (p - c)^T Q (p - c) = 1 and
    its bounding rectangle in sample units."""

    def __init__(self, part, view):
        rotation = multiply(view, part.tilt)
        self.layer = part.layer
        self.colour = part.colour
        centre = apply(view, part.centre)
        self.centre = (centre[0], centre[1] + LIFT, centre[2])
        inverse_squares = [1.0 / (r * r) for r in part.radii]
        # Q = R diag(1 / r^2) R^T; the extents come from M M^T = R diag(r^2) R^T.
        self.q = [[sum(rotation[i][k] * inverse_squares[k] * rotation[j][k] for k in range(3)) for j in range(3)]
                  for i in range(3)]
        extent_x = math.sqrt(sum((rotation[0][k] * part.radii[k]) ** 2 for k in range(3)))
        extent_y = math.sqrt(sum((rotation[1][k] * part.radii[k]) ** 2 for k in range(3)))
        samples_x = WIDTH * SUPERSAMPLE
        samples_y = HEIGHT * SUPERSAMPLE
        self.x0 = max(0, int(math.floor(to_sample_x(self.centre[0] - extent_x))))
        self.x1 = min(samples_x - 1, int(math.ceil(to_sample_x(self.centre[0] + extent_x))))
        self.y0 = max(0, int(math.floor(to_sample_y(self.centre[1] + extent_y))))
        self.y1 = min(samples_y - 1, int(math.ceil(to_sample_y(self.centre[1] - extent_y))))


def to_sample_x(x):
    return (x / QUAD_WIDTH + 0.5) * WIDTH * SUPERSAMPLE - 0.5


def to_sample_y(y):
    return (1.0 - y / QUAD_HEIGHT) * HEIGHT * SUPERSAMPLE - 0.5


def render(parts, view):
    """Casts the samples; returns per sample (layer, r, g, b) or None."""
    samples_x = WIDTH * SUPERSAMPLE
    samples_y = HEIGHT * SUPERSAMPLE
    depth = [-1e9] * (samples_x * samples_y)
    hit = [None] * (samples_x * samples_y)
    light = normalised(LIGHT)
    for part in (Placed(p, view) for p in parts):
        q = part.q
        q11, q12, q13 = q[0]
        q22, q23, q33 = q[1][1], q[1][2], q[2][2]
        cx, cy, cz = part.centre
        for sy in range(part.y0, part.y1 + 1):
            dy = (1.0 - (sy + 0.5) / samples_y) * QUAD_HEIGHT - cy
            row = sy * samples_x
            for sx in range(part.x0, part.x1 + 1):
                dx = ((sx + 0.5) / samples_x - 0.5) * QUAD_WIDTH - cx
                b = q13 * dx + q23 * dy
                c = q11 * dx * dx + 2.0 * q12 * dx * dy + q22 * dy * dy - 1.0
                disc = b * b - q33 * c
                if disc < 0.0:
                    continue
                dz = (-b + math.sqrt(disc)) / q33
                z = cz + dz
                if z <= depth[row + sx]:
                    continue
                depth[row + sx] = z
                nx = q11 * dx + q12 * dy + q13 * dz
                ny = q12 * dx + q22 * dy + q23 * dz
                nz = q13 * dx + q23 * dy + q33 * dz
                length = math.sqrt(nx * nx + ny * ny + nz * nz)
                lambert = max(0.0, (nx * light[0] + ny * light[1] + nz * light[2]) / length)
                shade = AMBIENT + DIFFUSE * lambert
                colour = part.colour
                hit[row + sx] = (part.layer, colour[0] * shade, colour[1] * shade, colour[2] * shade)
    return hit


def resolve(hit):
    """Three RGBA images from the samples: each pixel goes to the layer that
    most of its covered samples show, with the coverage as alpha."""
    images = [png.new_image(WIDTH, HEIGHT) for _ in range(3)]
    owner = [-1] * (WIDTH * HEIGHT)
    samples_x = WIDTH * SUPERSAMPLE
    per_pixel = SUPERSAMPLE * SUPERSAMPLE
    for y in range(HEIGHT):
        for x in range(WIDTH):
            counts = [0, 0, 0]
            sums = [[0.0, 0.0, 0.0] for _ in range(3)]
            for sy in range(y * SUPERSAMPLE, (y + 1) * SUPERSAMPLE):
                for sx in range(x * SUPERSAMPLE, (x + 1) * SUPERSAMPLE):
                    sample = hit[sy * samples_x + sx]
                    if sample is None:
                        continue
                    layer = sample[0]
                    counts[layer] += 1
                    total = sums[layer]
                    total[0] += sample[1]
                    total[1] += sample[2]
                    total[2] += sample[3]
            covered = counts[0] + counts[1] + counts[2]
            if covered == 0:
                continue
            layer = max(range(3), key=lambda i: (counts[i], -i))
            n = counts[layer]
            rgba = (int(sums[layer][0] / n + 0.5), int(sums[layer][1] / n + 0.5), int(sums[layer][2] / n + 0.5),
                    (255 * covered + per_pixel // 2) // per_pixel)
            png.set_pixel(images[layer], WIDTH, x, y, rgba)
            owner[y * WIDTH + x] = layer
    return images, owner


NEIGHBOURS = ((-1, 0), (1, 0), (0, -1), (0, 1))


def underlay(images, owner):
    """Lets the clothes reach one pixel under the body and the bottom one pixel
    under the top where those are solid, so that filtering across a seam does
    not let the background through."""
    for below, above in ((TOP, BODY), (BOTTOM, BODY), (BOTTOM, TOP)):
        image = images[below]
        covering = images[above]
        additions = []
        for y in range(HEIGHT):
            for x in range(WIDTH):
                i = (y * WIDTH + x) * 4
                if owner[y * WIDTH + x] != above or covering[i + 3] != 255 or image[i + 3] != 0:
                    continue
                for ox, oy in NEIGHBOURS:
                    nx, ny = x + ox, y + oy
                    if 0 <= nx < WIDTH and 0 <= ny < HEIGHT and owner[ny * WIDTH + nx] == below:
                        j = (ny * WIDTH + nx) * 4
                        if image[j + 3] == 255:
                            additions.append((i, image[j:j + 3]))
                            break
        for i, rgb in additions:
            image[i:i + 3] = rgb
            image[i + 3] = 255


def bleed(image):
    """Gives transparent pixels the colour of their nearest coloured
    neighbours, ring by ring outwards (alpha stays 0)."""
    known = [image[i * 4 + 3] != 0 for i in range(WIDTH * HEIGHT)]
    frontier = [i for i in range(WIDTH * HEIGHT) if known[i]]
    while frontier:
        ring = set()
        for index in frontier:
            x, y = index % WIDTH, index // WIDTH
            for ox, oy in NEIGHBOURS:
                nx, ny = x + ox, y + oy
                if 0 <= nx < WIDTH and 0 <= ny < HEIGHT and not known[ny * WIDTH + nx]:
                    ring.add(ny * WIDTH + nx)
        updates = []
        for index in sorted(ring):
            x, y = index % WIDTH, index // WIDTH
            total = [0, 0, 0]
            count = 0
            for ox, oy in NEIGHBOURS:
                nx, ny = x + ox, y + oy
                if 0 <= nx < WIDTH and 0 <= ny < HEIGHT and known[ny * WIDTH + nx]:
                    j = (ny * WIDTH + nx) * 4
                    total[0] += image[j]
                    total[1] += image[j + 1]
                    total[2] += image[j + 2]
                    count += 1
            updates.append((index, bytes((t + count // 2) // count for t in total)))
        for index, rgb in updates:
            image[index * 4:index * 4 + 3] = rgb
            known[index] = True
        frontier = [index for index, _ in updates]


def view_rotation(k):
    """Image space from the figure's frame for view index k: the figure's
    forward axis points along (-sin phi, -cos phi) in (image x, towards the
    eye), phi being the facing angle relative to the viewing direction."""
    phi = 2.0 * math.pi * (k + 0.5) / VIEWS - 0.5 * math.pi
    return rotation_y(math.atan2(-math.sin(phi), -math.cos(phi)))


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: crowd_textures.py <archive folder>\n")
        return 2
    folder = os.path.join(argv[1], "Textures")
    os.makedirs(folder, exist_ok=True)
    for winter in (False, True):
        parts = figure(winter)
        season = "winter-" if winter else ""
        for k in range(VIEWS):
            images, owner = resolve(render(parts, view_rotation(k)))
            underlay(images, owner)
            for layer in range(3):
                bleed(images[layer])
                name = "spectator-%s%s-%d.png" % (season, LAYER_NAMES[layer], k + 1)
                png.write_png(os.path.join(folder, name), WIDTH, HEIGHT, images[layer])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
