"""Small mesh helpers for the model generators (standard library only).

A Batch collects vertices (position, texture coordinates, up to two bones
with the first bone's weight) and triangles, and writes itself as a "batch"
element of the game's model format. Triangles are wound so that the model's
normal rule ((c - b) x (a - b)) points along the direction the caller gives,
which is the outside of the surface.
"""

import math
import os


def number(value):
    text = ("%.5f" % value).rstrip("0").rstrip(".")
    return "0" if text in ("", "-0") else text


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def normalise(a):
    n = length(a)
    return (0.0, 0.0, 0.0) if n == 0 else (a[0] / n, a[1] / n, a[2] / n)


def lerp(a, b, t):
    return a + (b - a) * t


def smoothstep(edge0, edge1, x):
    if edge1 == edge0:
        return 1.0 if x >= edge1 else 0.0
    t = min(1.0, max(0.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3.0 - 2.0 * t)


def interpolate(table, x):
    """Piecewise-linear value of a sorted table of (x, value) or (x, tuple) rows."""
    if x <= table[0][0]:
        return table[0][1]
    for (x0, v0), (x1, v1) in zip(table, table[1:]):
        if x <= x1:
            t = (x - x0) / (x1 - x0)
            if isinstance(v0, tuple):
                return tuple(lerp(a, b, t) for a, b in zip(v0, v1))
            return lerp(v0, v1, t)
    return table[-1][1]


def single(bone):
    """A vertex on one joint."""
    return (bone, bone, 1.0)


def blend(first, second, weight):
    """A vertex on two joints, `weight` of it on the first."""
    if weight >= 0.999:
        return single(first)
    if weight <= 0.001:
        return single(second)
    return (first, second, weight)


# Position with one blend weight and two bone names per vertex (software
# skinning), normal, one texture-coordinate set.
SKINNED_FORMAT = "0x1118"


class Batch:
    def __init__(self, batch_id, texture, material, **settings):
        self.id = batch_id
        self.texture = texture
        self.material = material
        self.settings = settings
        self.vertices = []
        self.keys = {}
        self.faces = []

    def vertex(self, position, uv, bones, key=None):
        """A vertex id; the same key gives the same vertex again."""
        if key is not None and key in self.keys:
            return self.keys[key]
        vid = len(self.vertices)
        self.vertices.append((position, uv, bones))
        if key is not None:
            self.keys[key] = vid
        return vid

    def triangle(self, a, b, c, outside):
        pa, pb, pc = (self.vertices[i][0] for i in (a, b, c))
        normal = cross(sub(pc, pb), sub(pa, pb))
        if length(normal) < 1e-12:
            return
        if dot(normal, outside) < 0:
            b, c = c, b
        self.faces.append((a, b, c))

    def quad(self, a, b, c, d, outside):
        """Corners in order around the quad."""
        self.triangle(a, b, c, outside)
        self.triangle(a, c, d, outside)

    def position(self, vid):
        return self.vertices[vid][0]

    def xml(self):
        attributes = [("id", self.id), ("fvf", SKINNED_FORMAT)]
        attributes += [(key, value) for key, value in self.settings.items()]
        if self.texture:
            attributes.append(("texture1", self.texture))
        attributes.append(("material", self.material))
        lines = ["\t<batch" + "".join(' %s="%s"' % item for item in attributes) + ">"]
        for vid, (p, uv, bones) in enumerate(self.vertices):
            items = [("id", str(vid)), ("x", number(p[0])), ("y", number(p[1])), ("z", number(p[2])),
                     ("u", number(uv[0])), ("v", number(uv[1])), ("b1", bones[0]), ("b2", bones[1]),
                     ("w1", number(bones[2]))]
            lines.append("\t\t<vertex" + "".join(' %s="%s"' % item for item in items) + "/>")
        for a, b, c in self.faces:
            lines.append('\t\t<face v1="%d" v2="%d" v3="%d"/>' % (a, b, c))
        lines.append("\t</batch>")
        return lines


def patch(batch, cols, rows, point, bones, outside, key=()):
    """A grid of quads over (s, t) in 0 .. 1, its texture coordinates (s, t):
    point(s, t) places a corner, bones(s, t) gives its joints and
    outside(s, t) the way the quad at (s, t) faces."""
    for i in range(rows):
        for k in range(cols):
            ids = []
            for ii, kk in ((i, k), (i, k + 1), (i + 1, k + 1), (i + 1, k)):
                s, t = kk / cols, ii / rows
                ids.append(batch.vertex(point(s, t), (s, t), bones(s, t), key=key + (ii, kk)))
            batch.quad(*ids, outside((k + 0.5) / cols, (i + 0.5) / rows))


def seams(batches, tolerance=1e-6):
    """Seam pairs joining vertices that share a position and bones, within
    and across the batches of one smooth surface, so their normals are
    averaged where texture coordinates or batches split it."""
    buckets = {}
    for batch in batches:
        for vid, (p, _, bones) in enumerate(batch.vertices):
            key = (round(p[0] / tolerance), round(p[1] / tolerance), round(p[2] / tolerance), bones)
            buckets.setdefault(key, []).append((batch.id, vid))
    pairs = []
    for key in sorted(buckets, key=lambda k: buckets[k][0]):
        group = buckets[key]
        for other in group[1:]:
            pairs.append((group[0], other))
    return pairs


def write_model(path, comment, batches, seam_pairs=()):
    lines = ["<3dmodel>", "\t<!-- %s -->" % comment]
    for batch in batches:
        lines += batch.xml()
    for (b1, v1), (b2, v2) in seam_pairs:
        lines.append('\t<seam b1="%s" v1="%d" b2="%s" v2="%d"/>' % (b1, v1, b2, v2))
    lines.append("</3dmodel>")
    data = ("\ufeff" + "\n".join(lines) + "\n").encode("utf-8")
    temporary = path + ".tmp"
    with open(temporary, "wb") as out:
        out.write(data)
    os.replace(temporary, path)
