#!/usr/bin/env python3
"""Writes the scene models the jump view places around a hill below the
archive folder given as the argument:

    3DModels/judgetower-summer.xml   one 1.5 m judges' booth: x 0 .. 1.5,
    3DModels/judgetower-winter.xml   z 0 .. 2 (the window at z 0 faces the
                                     hill), floor at y 0; walls "%judgetower1",
                                     glass "%judgetower2"; winter with snow
    3DModels/tree-summer.xml         a spruce of unit height: the trunk on the
    3DModels/tree-winter.xml         joint "bottom", the crown on "top"
    3DModels/tree-summer-far.xml     two crossed pictures of it, no joints
    3DModels/tree-winter-far.xml
    3DModels/stadium-light-frame.xml a flood light head: the frame
                                     "%stadiumlight", the lamp glass "%light"
    3DModels/stadium-light-shine.xml the glow in front of the lamps ("%light")
    3DModels/windflag.xml            batch "pole" (its foot vertices are ids
                                     1, 4, 7, 10, 13, 16, 29, 32, at y = -1)
                                     and a 3 x 5 ribbon on joints "0" .. "14"
                                     (all its vertices at the origin, where
                                     the strip's joints place them), the
                                     pole at x 0.06 beside it,
                                     striped by "Textures\\windflag-ribbon.png"

The same inputs always give the same bytes.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from meshkit import write_model  # noqa: E402
from models import Batch, number, outward  # noqa: E402


def box(batch, start, low, high, colour="0xffffffff", uv_scale=1.0, skip=()):
    """The sides of an axis box from low to high as quads with their own
    vertices (ids from start), faces outward; returns the next free id."""
    vid = start
    for axis in range(3):
        for sign in (1, -1):
            if (axis, sign) in skip:
                continue
            normal = [0, 0, 0]
            normal[axis] = sign
            ua = (axis + 1) % 3
            va = (axis + 2) % 3
            ids = []
            for du, dv in ((0, 0), (1, 0), (1, 1), (0, 1)):
                p = [0.0, 0.0, 0.0]
                p[axis] = high[axis] if sign > 0 else low[axis]
                p[ua] = high[ua] if du else low[ua]
                p[va] = high[va] if dv else low[va]
                batch.vertex(vid, tuple(p), u1=number(p[ua] * uv_scale), v1=number(-p[va] * uv_scale),
                             diffuse=colour)
                ids.append(vid)
                vid += 1
            batch.quad(ids, tuple(normal))
    return vid


def judge_tower(winter):
    walls = Batch([("id", "walls"), ("fvf", "0x152"), ("texture1", "%judgetower1"), ("material", "%judgetower1")])
    # Floor slab, back wall, side walls and roof; the front (z 0) is glass.
    vid = box(walls, 0, (0.0, -0.3, 0.0), (1.5, 0.0, 2.0))
    vid = box(walls, vid, (0.0, 0.0, 1.9), (1.5, 2.0, 2.0))
    vid = box(walls, vid, (0.0, 0.0, 0.0), (0.05, 2.0, 2.0), skip=((0, 1),))
    vid = box(walls, vid, (1.45, 0.0, 0.0), (1.5, 2.0, 2.0), skip=((0, -1),))
    box(walls, vid, (-0.1, 2.0, -0.2), (1.6, 2.2, 2.1))
    glass = Batch([("id", "glass"), ("fvf", "0x152"), ("texture1", "%judgetower2"), ("material", "%judgetower2"),
                   ("type", "glass")])
    box(glass, 0, (0.05, 0.9, 0.0), (1.45, 1.9, 0.02), colour="0x99ffffff")
    batches = [walls, glass]
    if winter:
        snow = Batch([("id", "snow"), ("fvf", "0x152"), ("texture1", "Textures\\snow.png"),
                      ("material", "Materials\\snow.xml"), ("zbias", "1")])
        box(snow, 0, (-0.1, 2.2, -0.2), (1.6, 2.3, 2.1), uv_scale=0.5)
        batches.append(snow)
    return ("One judges' booth, 1.5 m along the hill, its window towards -z.", batches)


def tree(winter):
    trunk = Batch([("id", "trunk"), ("fvf", "0x156"), ("texture1", "Textures\\wood3.png"),
                   ("material", "Materials\\wood.xml"), ("b1", "bottom")])
    # The near trees sway on skeletons, and the scene lights such a batch
    # with its material's colours, not its vertices': the season's colour is
    # the material's, the vertices stay white.
    needles = "Materials\\needles-winter.xml" if winter else "Materials\\needles-summer.xml"
    crown = Batch([("id", "crown"), ("fvf", "0x156"), ("texture1", "Textures\\needles.png"),
                   ("material", needles), ("b1", "top")])
    sides = 6
    # The trunk: a hexagonal tube from the ground to 0.3.
    for k in range(sides + 1):
        a = 2 * math.pi * k / sides
        for j, y in enumerate((0.0, 0.3)):
            trunk.vertex(2 * k + j, (0.03 * math.cos(a), y, 0.03 * math.sin(a)), w1="1",
                         u1=number(k / sides), v1=number(1 - y), diffuse="0xffffffff")
    for k in range(sides):
        trunk.quad((2 * k, 2 * k + 2, 2 * k + 3, 2 * k + 1), (math.cos(2 * math.pi * (k + 0.5) / sides), 0,
                                                              math.sin(2 * math.pi * (k + 0.5) / sides)))
    # The crown: three stacked cones.
    colour = "0xffffffff"
    vid = 0
    for tier, (bottom, top, radius) in enumerate(((0.15, 0.6, 0.33), (0.45, 0.85, 0.25), (0.7, 1.0, 0.16))):
        apex = vid
        crown.vertex(apex, (0.0, top, 0.0), w1="1", u1="0.5", v1="0", diffuse=colour)
        vid += 1
        ring = []
        for k in range(sides + 1):
            a = 2 * math.pi * k / sides + tier * 0.5
            crown.vertex(vid, (radius * math.cos(a), bottom, radius * math.sin(a)), w1="1",
                         u1=number(k / sides), v1="1", diffuse=colour)
            ring.append(vid)
            vid += 1
        for k in range(sides):
            mid = 2 * math.pi * (k + 0.5) / sides + tier * 0.5
            crown.faces.append(_outward(crown, (apex, ring[k], ring[k + 1]),
                                        (math.cos(mid), 0.3, math.sin(mid))))
        centre = vid
        crown.vertex(centre, (0.0, bottom, 0.0), w1="1", u1="0.5", v1="1", diffuse=colour)
        vid += 1
        for k in range(sides):
            crown.faces.append(_outward(crown, (centre, ring[k + 1], ring[k]), (0, -1, 0)))
    return ("A spruce of unit height: the trunk on joint \"bottom\", the crown on \"top\".", [trunk, crown])


def _outward(batch, face, direction):
    from models import outward
    return outward(batch.positions, face, direction)


def far_tree(winter):
    texture = "Textures\\tree-winter.png" if winter else "Textures\\tree-summer.png"
    batch = Batch([("id", "tree"), ("fvf", "0x142"), ("texture1", texture), ("material", "Materials\\wood.xml"),
                   ("type", "blend"), ("culling", "false")])
    vid = 0
    for dx, dz in ((0.4, 0.0), (0.0, 0.4)):
        ids = []
        for (sx, y, u, v) in ((-1, 0.0, 0, 1), (1, 0.0, 1, 1), (1, 1.0, 1, 0), (-1, 1.0, 0, 0)):
            batch.vertex(vid, (sx * dx, y, sx * dz), u1=str(u), v1=str(v))
            ids.append(vid)
            vid += 1
        batch.quad(ids, (-dz, 0, dx) if dx else (dz, 0, 0))
    return ("Two crossed pictures of a spruce of unit height; no joints.", [batch])


def stadium_frame():
    frame = Batch([("id", "frame"), ("fvf", "0x152"), ("texture1", "%stadiumlight"), ("material", "%stadiumlight")])
    vid = box(frame, 0, (-1.2, 0.0, -0.15), (1.2, 0.12, 0.15))
    vid = box(frame, vid, (-1.2, 1.5, -0.15), (1.2, 1.62, 0.15))
    vid = box(frame, vid, (-1.2, 0.0, -0.15), (-1.08, 1.62, 0.15))
    box(frame, vid, (1.08, 0.0, -0.15), (1.2, 1.62, 0.15))
    lamps = Batch([("id", "lamps"), ("fvf", "0x152"), ("texture1", "Textures\\blank.png"), ("material", "%light")])
    vid = 0
    for row in range(2):
        for column in range(4):
            x0 = -1.0 + column * 0.52
            y0 = 0.2 + row * 0.68
            vid = box(lamps, vid, (x0, y0, -0.3), (x0 + 0.44, y0 + 0.56, -0.05))
    return ("A flood light head of eight lamps facing -z, 2.4 m wide.", [frame, lamps])


def stadium_shine():
    batch = Batch([("id", "shine"), ("fvf", "0x142"), ("texture1", "Textures\\stadium-light.png"),
                   ("material", "%light"), ("type", "custom"), ("blending", "true"), ("blendmode", "1"),
                   ("zwrite", "false"), ("culling", "false"), ("order", "12")])
    ids = []
    for vid, (x, y, u, v) in enumerate(((-2.0, -0.6, 0, 1), (2.0, -0.6, 1, 1), (2.0, 2.2, 1, 0), (-2.0, 2.2, 0, 0))):
        batch.vertex(vid, (x, y, -0.35), u1=str(u), v1=str(v))
        ids.append(vid)
    batch.quad(ids, (0, 0, -1))
    return ("The glow in front of the flood light's lamps.", [batch])


def windflag():
    pole = Batch([("id", "pole"), ("fvf", "0x152"), ("texture1", "%windpole"), ("material", "%windpole")])
    sides = 6
    radius = 0.03
    # Columns of three vertices (foot, middle, top); ids 3k + 1 .. 3k + 3.
    # Two more columns close the texture seam: ids 28 .. 30 and 31 .. 33 in the
    # order top, foot, middle.
    heights = {"foot": -1.0, "middle": -0.5, "top": 0.4}
    # The ribbon hangs from the model's origin, 0.05 wide: the pole stands
    # just beside it so that it does not hide the ribbon.
    centre = 0.06

    def column(k, ids):
        a = 2 * math.pi * k / sides
        x, z = centre + radius * math.cos(a), radius * math.sin(a)
        for name, vid in ids.items():
            pole.vertex(vid, (x, heights[name], z), u1=number(k / sides), v1=number(-heights[name]),
                        diffuse="0xffffffff")

    for k in range(sides):
        column(k, {"foot": 3 * k + 1, "middle": 3 * k + 2, "top": 3 * k + 3})
    column(sides, {"top": 28, "foot": 29, "middle": 30})
    column(sides, {"top": 31, "foot": 32, "middle": 33})
    columns = [(3 * k + 1, 3 * k + 2, 3 * k + 3) for k in range(sides)] + [(29, 30, 28)]
    for k in range(sides):
        a0, b0 = columns[k], columns[k + 1]
        mid = 2 * math.pi * (k + 0.5) / sides
        out = (math.cos(mid), 0, math.sin(mid))
        pole.quad((a0[0], b0[0], b0[1], a0[1]), out)
        pole.quad((a0[1], b0[1], b0[2], a0[2]), out)
    # The ribbon sways on a cloth strip, and the scene lights such a batch
    # with its material's colours, not its vertices': the red and white
    # stripes are the texture's, the vertices stay white.
    ribbon = Batch([("id", "ribbon"), ("fvf", "0x1158"), ("texture1", "Textures\\windflag-ribbon.png"),
                    ("material", "Materials\\windflag-ribbon.xml"), ("culling", "false")])
    # One vertex per strip particle (row i of 5 down, column j of 3 across),
    # id and joint j + 3i. The strip's joints carry each particle's place, so
    # every vertex sits at the model's origin: anything else would be added to
    # its particle. The stripes run down the ribbon.
    rest = {}
    for i in range(5):
        for j in range(3):
            vid = j + 3 * i
            rest[vid] = ((j / 2 - 0.5) * 0.05, -0.4 * i / 4, 0.0)
            ribbon.vertex(vid, (0.0, 0.0, 0.0), w1="1", b1=str(vid), b2=str(vid), nz="-1",
                          u1=number(i / 4), v1=number(j / 2), diffuse="0xffffffff")
    # The faces are wound as the hanging strip lays the vertices out.
    for i in range(4):
        for j in range(2):
            a = j + 3 * i
            for face in ((a, a + 1, a + 4), (a, a + 4, a + 3)):
                ribbon.faces.append(outward(rest, face, (0, 0, -1)))
    return ("A wind flag: a pole reaching 1 m down (the view lengthens it) and a ribbon of\n"
            "\t     3 x 5 vertices on the joints \"0\" .. \"14\", hanging beside it.", [pole, ribbon])


def main():
    folder = os.path.join(sys.argv[1], "3DModels")
    os.makedirs(folder, exist_ok=True)
    models = {
        "judgetower-summer.xml": judge_tower(False),
        "judgetower-winter.xml": judge_tower(True),
        "tree-summer.xml": tree(False),
        "tree-winter.xml": tree(True),
        "tree-summer-far.xml": far_tree(False),
        "tree-winter-far.xml": far_tree(True),
        "stadium-light-frame.xml": stadium_frame(),
        "stadium-light-shine.xml": stadium_shine(),
        "windflag.xml": windflag(),
    }
    for name, (comment, batches) in models.items():
        write_model(os.path.join(folder, name), comment, batches)


if __name__ == "__main__":
    main()
