"""Writes the small test models of the 3-D engine and their texture.

usage: models.py <archive gen folder>

  3DModels/test-cube.xml   a unit cube around the origin, one textured batch
  3DModels/test-quad.xml   a 2 x 2 textured square in the z = 0 plane, facing -z
  3DModels/test-arm.xml    a two-bone arm along +x on the joints "lshoulder"
                           and "lelbow": batch "soft" blends per vertex (bone
                           names on the vertices), batch "hard" per batch
  Textures/test-checker.png  a 64 x 64 checker with a red corner cell at the
                           top left (u = 0, v = 0)

Faces are wound so that the model's normal rule ((c - b) x (a - b)) points
out of the solid. The same inputs always give the same bytes.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402
from meshkit import write_model  # noqa: E402

TEXTURE = "Textures\\test-checker.png"
MATERIAL = "Materials\\plastic.xml"


def number(value):
    text = ("%.6f" % value).rstrip("0").rstrip(".")
    return "0" if text in ("", "-0") else text


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def outward(positions, face, direction):
    """The face (three vertex ids) reordered so its normal points along direction."""
    a, b, c = (positions[i] for i in face)
    normal = cross(sub(c, b), sub(a, b))
    return face if dot(normal, direction) > 0 else (face[0], face[2], face[1])


class Batch:
    def __init__(self, attributes):
        self.attributes = attributes
        self.vertices = []
        self.positions = {}
        self.faces = []

    def vertex(self, vid, position, **extra):
        self.positions[vid] = position
        items = [("id", str(vid)), ("x", number(position[0])), ("y", number(position[1])),
                 ("z", number(position[2]))]
        items += [(key, value) for key, value in extra.items()]
        self.vertices.append(items)

    def quad(self, ids, direction):
        """Two triangles over four corners in order around the quad."""
        self.faces.append(outward(self.positions, (ids[0], ids[1], ids[2]), direction))
        self.faces.append(outward(self.positions, (ids[0], ids[2], ids[3]), direction))

    def xml(self):
        """The batch as lines of the model file."""
        lines = ["\t" + element("batch", self.attributes, close=False)]
        lines += ["\t\t" + element("vertex", items) for items in self.vertices]
        lines += ["\t\t" + element("face", [("v1", str(face[0])), ("v2", str(face[1])), ("v3", str(face[2]))])
                  for face in self.faces]
        lines.append("\t</batch>")
        return lines


def element(name, items, close=True):
    text = "<" + name + "".join(' %s="%s"' % item for item in items)
    return text + ("/>" if close else ">")


def cube():
    batch = Batch([("id", "cube"), ("fvf", "0x112"), ("type", "normal"), ("texture1", TEXTURE),
                   ("material", MATERIAL)])
    vid = 0
    # Each side: its outward axis and two axes spanning it.
    for axis in range(3):
        for sign in (1, -1):
            normal = [0, 0, 0]
            normal[axis] = sign
            u_axis = (axis + 1) % 3
            v_axis = (axis + 2) % 3
            ids = []
            for du, dv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [0.0, 0.0, 0.0]
                p[axis] = 0.5 * sign
                p[u_axis] = 0.5 * du
                p[v_axis] = 0.5 * dv
                batch.vertex(vid, tuple(p), u1=number((du + 1) / 2), v1=number((1 - dv) / 2))
                ids.append(vid)
                vid += 1
            batch.quad(ids, tuple(normal))
    return ("A unit cube around the origin; flat sides.", [batch])


def quad():
    batch = Batch([("id", "quad"), ("fvf", "0x142"), ("texture1", TEXTURE), ("material", MATERIAL)])
    corners = ((-1, 1), (1, 1), (1, -1), (-1, -1))
    for vid, (x, y) in enumerate(corners, start=1):
        batch.vertex(vid, (x, y, 0), u1=number((x + 1) / 2), v1=number((1 - y) / 2))
    batch.quad((1, 2, 3, 4), (0, 0, -1))
    return ("A 2 x 2 square in the z = 0 plane facing -z; texture top left at (-1, 1).", [batch])


def arm():
    half = 0.05
    stations = (0.0, 0.3, 0.6)
    weights = (1.0, 0.5, 0.0)
    corners = ((half, half), (-half, half), (-half, -half), (half, -half))
    soft = Batch([("id", "soft"), ("fvf", "0x1058"), ("material", MATERIAL)])
    hard = Batch([("id", "hard"), ("fvf", "0x56"), ("material", MATERIAL), ("b1", "lshoulder"),
                  ("b2", "lelbow")])
    for batch, z_offset, colour in ((soft, 0.0, "0xffcc4444"), (hard, -0.3, "0xff4444cc")):
        for s, (x, weight) in enumerate(zip(stations, weights)):
            for k, (y, z) in enumerate(corners):
                extra = {"w1": number(weight), "diffuse": colour}
                if batch is soft:
                    extra["b1"] = "lshoulder"
                    extra["b2"] = "lelbow"
                batch.vertex(4 * s + k, (x, y, z + z_offset), **extra)
        for s in range(len(stations) - 1):
            for k in range(4):
                n = (k + 1) % 4
                y = (corners[k][0] + corners[n][0]) / 2
                z = (corners[k][1] + corners[n][1]) / 2
                batch.quad((4 * s + k, 4 * s + n, 4 * s + 4 + n, 4 * s + 4 + k), (0, y, z))
    return ("A two-bone arm from the shoulder (x = 0) to the wrist (x = 0.6); weight 1 of\n"
            "\t     \"lshoulder\", falling to 0 at the wrist; the rest on \"lelbow\".", [soft, hard])


def checker():
    size = 64
    cell = 8
    pixels = png.new_image(size, size)
    for y in range(size):
        for x in range(size):
            cx, cy = x // cell, y // cell
            if cx == 0 and cy == 0:
                colour = (220, 40, 40, 255)
            elif (cx + cy) % 2 == 0:
                colour = (224, 224, 224, 255)
            else:
                colour = (48, 96, 192, 255)
            png.set_pixel(pixels, size, x, y, colour)
    return size, pixels


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    os.makedirs(os.path.join(root, "3DModels"), exist_ok=True)
    os.makedirs(os.path.join(root, "Textures"), exist_ok=True)
    for name, build in (("test-cube.xml", cube), ("test-quad.xml", quad), ("test-arm.xml", arm)):
        comment, batches = build()
        write_model(os.path.join(root, "3DModels", name), comment, batches)
    size, pixels = checker()
    png.write_png(os.path.join(root, "Textures", "test-checker.png"), size, size, pixels)


if __name__ == "__main__":
    main()
