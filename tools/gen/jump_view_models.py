"""Writes the jump view's own models and their textures.

usage: jump_view_models.py <archive gen folder>

  3DModels/startbanner.xml        the start banner: two posts and a panel
                                  across the in-run, behind the start gate
                                  (x = 0 at the panel, y = 0 at the snow + 0.2)
  3DModels/startbanner-light.xml  the lamp box on the panel's top: batch
                                  "lamp" on the material "%startbanner-light",
                                  whose emissive colour the view sets
  3DModels/skijumper-shadow.xml   a flat-topped box per body part, each
                                  following its joint of sj-skeleton.xml
  3DModels/ski-shadow.xml         a ski's outline on its joints "head", "mid"
                                  and "tail" (the ski's own frame)
  Textures/shadow.png             a plain dark grey with some transparency
  Textures/startbanner.png        the banner's face: white with a dark rim

The body lies in the frame of the jumper figure (upright, facing -z, left at
+x, soles at y -1.09). The same inputs always give the same bytes.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402
import models  # noqa: E402
import scene_models  # noqa: E402
from meshkit import Batch, single, write_model  # noqa: E402

SHADOW_TEXTURE = "Textures\\shadow.png"
BANNER_TEXTURE = "Textures\\startbanner.png"
SHADOW_SETTINGS = {"type": "custom", "blending": "true", "zwrite": "false", "culling": "false"}

# (joint, centre, half size) of each body part's box, in the figure's frame.
BODY_BOXES = [
    ("head", (0.0, 0.60, -0.01), (0.11, 0.12, 0.12)),
    ("neck", (0.0, 0.48, 0.0), (0.05, 0.05, 0.05)),
    ("back", (0.0, 0.26, 0.0), (0.18, 0.20, 0.11)),
    ("tail", (0.0, -0.10, 0.0), (0.17, 0.15, 0.11)),
    ("lshoulder", (0.30, 0.40, 0.0), (0.16, 0.05, 0.05)),
    ("lelbow", (0.60, 0.39, 0.0), (0.14, 0.04, 0.04)),
    ("lwrist", (0.82, 0.385, 0.0), (0.08, 0.03, 0.05)),
    ("rshoulder", (-0.30, 0.40, 0.0), (0.16, 0.05, 0.05)),
    ("relbow", (-0.60, 0.39, 0.0), (0.14, 0.04, 0.04)),
    ("rwrist", (-0.82, 0.385, 0.0), (0.08, 0.03, 0.05)),
    ("lhip", (0.10, -0.50, 0.0), (0.08, 0.24, 0.08)),
    ("lknee", (0.10, -0.80, 0.0), (0.06, 0.20, 0.06)),
    ("lankle", (0.10, -1.04, -0.06), (0.06, 0.05, 0.14)),
    ("rhip", (-0.10, -0.50, 0.0), (0.08, 0.24, 0.08)),
    ("rknee", (-0.10, -0.80, 0.0), (0.06, 0.20, 0.06)),
    ("rankle", (-0.10, -1.04, -0.06), (0.06, 0.05, 0.14)),
]

# The ski's outline: rows along z with the joint each follows.
SKI_ROWS = [(-1.50, 0.030, "head"), (-1.40, 0.050, "head"), (-0.20, 0.050, "head"), (-0.20, 0.050, "mid"),
            (0.50, 0.050, "mid"), (0.50, 0.050, "tail"), (1.10, 0.050, "tail")]


def box(batch, bones, centre, half, uv=(0.5, 0.5)):
    cx, cy, cz = centre
    hx, hy, hz = half
    corners = {}
    for sx in (-1, 1):
        for sy in (-1, 1):
            for sz in (-1, 1):
                corners[(sx, sy, sz)] = batch.vertex((cx + sx * hx, cy + sy * hy, cz + sz * hz), uv, bones)
    faces = [
        ((1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1), (1, 0, 0)),
        ((-1, -1, -1), (-1, -1, 1), (-1, 1, 1), (-1, 1, -1), (-1, 0, 0)),
        ((-1, 1, -1), (-1, 1, 1), (1, 1, 1), (1, 1, -1), (0, 1, 0)),
        ((-1, -1, -1), (1, -1, -1), (1, -1, 1), (-1, -1, 1), (0, -1, 0)),
        ((-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1), (0, 0, 1)),
        ((-1, -1, -1), (-1, 1, -1), (1, 1, -1), (1, -1, -1), (0, 0, -1)),
    ]
    for a, b, c, d, outside in faces:
        batch.quad(corners[a], corners[b], corners[c], corners[d], outside)


def body_shadow():
    batch = Batch("shadow", SHADOW_TEXTURE, "Materials\\shadow.xml", **SHADOW_SETTINGS)
    for joint, centre, half in BODY_BOXES:
        box(batch, single(joint), centre, half)
    return [batch]


def ski_shadow():
    batch = Batch("shadow", SHADOW_TEXTURE, "Materials\\shadow.xml", **SHADOW_SETTINGS)
    previous = None
    for z, half, joint in SKI_ROWS:
        left = batch.vertex((half, -0.02, z), (0.5, 0.5), single(joint))
        right = batch.vertex((-half, -0.02, z), (0.5, 0.5), single(joint))
        if previous is not None and z != previous[2]:
            batch.quad(previous[0], previous[1], right, left, (0, 1, 0))
        previous = (left, right, z)
    return [batch]


def banner_frame():
    posts = models.Batch([("id", "posts"), ("fvf", "0x152"), ("texture1", "Textures\\metal.png"),
                          ("material", "Materials\\metal.xml")])
    vid = scene_models.box(posts, 0, (-0.05, -0.2, -1.75), (0.05, 1.2, -1.65))
    scene_models.box(posts, vid, (-0.05, -0.2, 1.65), (0.05, 1.2, 1.75))
    panel = models.Batch([("id", "panel"), ("fvf", "0x152"), ("texture1", BANNER_TEXTURE),
                          ("material", "Materials\\banner.xml"), ("culling", "false")])
    corners = [(0.0, 0.25, -1.65, 0, 1), (0.0, 0.25, 1.65, 1, 1), (0.0, 1.10, 1.65, 1, 0), (0.0, 1.10, -1.65, 0, 0)]
    for vid, (x, y, z, u, v) in enumerate(corners):
        panel.vertex(vid, (x, y, z), u1=str(u), v1=str(v), diffuse="0xffffffff")
    panel.quad((0, 1, 2, 3), (1, 0, 0))
    return [posts, panel]


def banner_lamp():
    lamp = models.Batch([("id", "lamp"), ("fvf", "0x152"), ("texture1", "Textures\\blank.png"),
                         ("material", "%startbanner-light")])
    scene_models.box(lamp, 0, (-0.08, 1.1, -0.25), (0.08, 1.3, 0.25))
    return [lamp]


def shadow_texture(path):
    size = 8
    pixels = png.new_image(size, size, (24, 24, 28, 110))
    png.write_png(path, size, size, pixels)


def banner_texture(path):
    width, height = 128, 32
    png.write_png(path, width, height, png.framed_image(width, height, (246, 246, 242, 255), (40, 48, 72, 255), 3))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    for folder in ("3DModels", "Textures"):
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    folder = os.path.join(root, "3DModels")
    write_model(os.path.join(folder, "skijumper-shadow.xml"), "The jumper's shadow: a box per body part.",
                body_shadow())
    write_model(os.path.join(folder, "ski-shadow.xml"), "A ski's shadow: its outline.", ski_shadow())
    write_model(os.path.join(folder, "startbanner.xml"), "The start banner: posts and panel.", banner_frame())
    write_model(os.path.join(folder, "startbanner-light.xml"), "The start banner's lamp.", banner_lamp())
    shadow_texture(os.path.join(root, "Textures", "shadow.png"))
    banner_texture(os.path.join(root, "Textures", "startbanner.png"))


if __name__ == "__main__":
    main()
