"""Writes the outfit data: the shading layers of the archive and the built-in
part designs and bibs of the program folder. Our own designs, drawn here.

usage: outfits.py archive <archive gen folder>
       outfits.py designs <output folder>        (becomes "Data Files\\Outfits")
       outfits.py list archive|designs           (the files each writes)

Shading layers are mid-grey (127) with light and shade, laid with the
add-signed blend; the edge, zip and strap layers are white or dark lines on
transparent pixels, tinted or laid over. Design layers have the sizes at
which the texture builder loads them. The same inputs give the same bytes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402

# ---------------------------------------------------------------------------
# A small RGBA canvas.


class Image:
    def __init__(self, width, height, rgba=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = bytearray(bytes(rgba) * (width * height))

    def set(self, x, y, rgba):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 4
            self.pixels[i:i + 4] = bytes(rgba)

    def get(self, x, y):
        i = (y * self.width + x) * 4
        return tuple(self.pixels[i:i + 4])

    def blend(self, x, y, rgba):
        """Lays a colour over the pixel by its alpha."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            return
        a = rgba[3] / 255.0
        if a <= 0:
            return
        old = self.get(x, y)
        out_a = a + old[3] / 255.0 * (1 - a)
        if out_a <= 0:
            return
        colour = [int(round((rgba[k] * a + old[k] * old[3] / 255.0 * (1 - a)) / out_a)) for k in range(3)]
        self.set(x, y, (colour[0], colour[1], colour[2], int(round(out_a * 255))))

    def rect(self, x0, y0, x1, y1, rgba, over=True):
        """Inclusive pixel rectangle."""
        for y in range(max(0, y0), min(self.height - 1, y1) + 1):
            if not over or rgba[3] == 255:
                row = bytes(rgba) * (min(self.width - 1, x1) - max(0, x0) + 1)
                i = (y * self.width + max(0, x0)) * 4
                self.pixels[i:i + len(row)] = row
            else:
                for x in range(max(0, x0), min(self.width - 1, x1) + 1):
                    self.blend(x, y, rgba)

    def fill(self, function):
        """Every pixel from function(x, y) -> rgba."""
        out = bytearray()
        for y in range(self.height):
            for x in range(self.width):
                out += bytes(function(x, y))
        self.pixels = out

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        png.write_png(path, self.width, self.height, self.pixels)


def clamp(v, lo=0, hi=255):
    return max(lo, min(hi, int(round(v))))


def grey(level, alpha=255):
    v = clamp(level)
    return (v, v, v, alpha)


def noise(x, y, seed):
    """A repeatable value in 0 .. 1."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def shade_image(width, height, light, seed=0, grain=3.0):
    """Mid-grey 127 plus light(x, y) (shade when negative) and a little grain."""
    image = Image(width, height)
    image.fill(lambda x, y: grey(127 + light(x, y) + (noise(x, y, seed) - 0.5) * grain))
    return image


def smooth(edge0, edge1, x):
    if edge1 == edge0:
        return 1.0 if x >= edge1 else 0.0
    t = min(1.0, max(0.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def bump(x, centre, width):
    return math.exp(-((x - centre) / width) ** 2)


# ---------------------------------------------------------------------------
# Archive: shading, edge, zip and strap layers.


def sleeves_shading(classic):
    def light(x, y):
        u = x % 256
        # The top of the arm is at u 128 (where front and rear meet).
        value = 24 * math.cos(math.pi * (u - 128) / 128) - 6
        # Creases at the elbow and folds at the shoulder.
        value -= 10 * bump(y, 300, 10) * (0.5 + 0.5 * math.sin(u / 9.0))
        value -= 8 * bump(y, 20, 16)
        if classic:
            # A seam where the front and rear panels meet.
            value -= 16 * bump(u, 128, 2.5)
        return value
    return shade_image(512, 512, light, seed=1 if classic else 2)


def neckline_shading(classic):
    def light(x, y):
        value = 0.0
        # Shoulder tops at row 256 catch the light; the sides fall off.
        value += 14 * bump(y, 256, 60)
        if 64 <= x <= 255:
            value += 10 * math.cos(math.pi * (x - 160) / 200)
        else:
            value -= 12
        if classic:
            value -= 18 * (bump(x, 64, 2.5) + bump(x, 255, 2.5))
        return value
    return shade_image(512, 512, light, seed=3 if classic else 4)


def pants_shading():
    def light(x, y):
        if y < 120:
            # The lower torso: brighter in front, darker low at the crotch.
            value = 8 * math.cos(math.pi * ((x % 256) - 128) / 256) - 14 * smooth(90, 120, y)
        else:
            u = x % 128
            value = 20 * math.cos(math.pi * (u - 64) / 80) - 6
            # Knee creases and the back of the knee.
            value -= 12 * bump(y, 372, 8) * (0.6 + 0.4 * math.sin(u / 7.0))
            value -= 10 * bump(y, 140, 10)
        return value
    return shade_image(512, 512, light, seed=5)


def gloves_shading():
    def light(x, y):
        value = 0.0
        if y < 256:
            # Knuckles and the lines between the fingers on the back.
            value += 16 * bump(y, 150, 12)
            if y > 170:
                value -= 22 * bump((x % 210) % 52, 0, 2.5)
            value += 10 * math.cos(math.pi * ((x % 303 if x >= 303 else x) - 104) / 220)
        else:
            # The palm: a crease and darker fingers' undersides.
            value -= 14 * bump(y, 390, 6)
            value -= 8 * smooth(440, 511, y)
        return value
    return shade_image(512, 512, light, seed=6)


def collar_shading():
    def light(x, y):
        ribs = 10 * math.sin(2 * math.pi * x / 8.0)
        return ribs - 20 * bump(y, 63, 6) + 12 * bump(y, 4, 4)
    return shade_image(480, 64, light, seed=7)


def bib_shading(seed):
    def light(x, y):
        # Soft folds and darker edges where the vest wraps round.
        value = -26 * (1 - smooth(0, 60, x)) - 26 * smooth(452, 511, x)
        value += 8 * math.sin(x / 37.0 + y / 53.0) + 6 * math.sin(y / 29.0 - x / 71.0)
        value -= 14 * (1 - smooth(0, 24, y))
        return value
    return shade_image(512, 512, light, seed=seed)


def ski_grooving():
    def light(x, y):
        # A groove down the middle, dark, and bright steel edges.
        value = -36 * bump(x, 64, 3.0)
        value += 40 * (1 - smooth(0, 5, x)) + 40 * smooth(122, 127, x)
        return value
    return shade_image(128, 2894, light, seed=8, grain=2.0)


def lines_image(width, height, marks):
    """Transparent, with white marks: a list of inclusive rectangles."""
    image = Image(width, height)
    for x0, y0, x1, y1 in marks:
        image.rect(x0, y0, x1, y1, (255, 255, 255, 255))
    return image


def zip_image(width, height, x, y0, y1):
    """A zip: a bright track with darker teeth either side."""
    image = Image(width, height)
    image.rect(x - 1, y0, x + 1, y1, (255, 255, 255, 255))
    for y in range(y0, y1 + 1, 4):
        image.rect(x - 4, y, x - 2, y + 1, (200, 200, 200, 255))
        image.rect(x + 2, y + 2, x + 4, y + 3, (200, 200, 200, 255))
    return image


def leg_straps():
    image = Image(256, 256)
    for y0, y1 in ((34, 52), (150, 170)):
        for y in range(y0, y1 + 1):
            edge = y in (y0, y1)
            image.rect(0, y, 145, y, (24, 24, 28, 255) if edge else (44, 44, 50, 235))
        # A buckle on the outside.
        image.rect(8, y0 + 3, 24, y1 - 3, (190, 190, 196, 255))
        image.rect(11, y0 + 6, 21, y1 - 6, (60, 60, 66, 255))
    return image


ARCHIVE = {
    "Textures/bib-front.png": lambda: bib_shading(10),
    "Textures/bib-rear.png": lambda: bib_shading(11),
    "Textures/collar.png": collar_shading,
    "Textures/sleeves-modern.png": lambda: sleeves_shading(False),
    "Textures/sleeves-classic.png": lambda: sleeves_shading(True),
    "Textures/sleeves-edges.png": lambda: lines_image(512, 512, [(0, 500, 511, 507), (126, 0, 129, 499),
                                                                  (382, 0, 385, 499)]),
    "Textures/sleeves-zips.png": lambda: merge(zip_image(512, 512, 6, 440, 511), zip_image(512, 512, 505, 440, 511)),
    "Textures/neckline-modern.png": lambda: neckline_shading(False),
    "Textures/neckline-classic.png": lambda: neckline_shading(True),
    "Textures/neckline-edges.png": lambda: lines_image(320, 512, [(64, 128, 66, 383), (253, 128, 255, 383),
                                                                  (64, 250, 255, 261)]),
    "Textures/neckline-zip.png": lambda: zip_image(320, 512, 160, 262, 383),
    "Textures/pants.png": pants_shading,
    "Textures/pants-edges.png": lambda: lines_image(512, 512, [(0, 128, 1, 511), (126, 128, 129, 511),
                                                               (254, 128, 257, 511), (382, 128, 385, 511),
                                                               (510, 128, 511, 511), (0, 0, 511, 3)]),
    "Textures/pants-zips.png": lambda: zip_image(512, 512, 128, 4, 100),
    "Textures/gloves.png": gloves_shading,
    "Textures/leg-straps.png": leg_straps,
    "Textures/ski-grooving.png": ski_grooving,
}


def merge(first, second):
    for y in range(second.height):
        for x in range(second.width):
            pixel = second.get(x, y)
            if pixel[3]:
                first.blend(x, y, pixel)
    return first


# ---------------------------------------------------------------------------
# Designs of the program folder ("Data Files\Outfits").

KINDS = {
    "Helmets": ("Helmet.xml", "helmet", "HVR4-1.11.2"),
    "Goggles": ("Goggles.xml", "goggles", "HVR4-1.11.0"),
    "Faces": ("Face.xml", "face", "HVR4-1.11.0"),
    "Collars": ("Collar.xml", "collar", "HVR4-1.11.0"),
    "Suits": ("Suit.xml", "suit", "HVR4-1.11.2"),
    "Gloves": ("Gloves.xml", "gloves", "HVR4-1.11.2"),
    "Boots": ("Boots.xml", "boots", "HVR4-1.11.2"),
    "Bindings": ("Bindings.xml", "bindings", "HVR4-1.11.2"),
    "Skis": ("Skis.xml", "skis", "HVR4-1.11.0"),
}

WHITE = (255, 255, 255, 255)
BLACK = (20, 20, 24, 255)


def definition(kind):
    name, root, version = KINDS[kind]
    text = ('\ufeff<%s version="%s">\n\t<!-- The layers of this design count. -->\n</%s>\n' % (root, version, root))
    return name, text.encode("utf-8")


def helmet_default():
    top = Image(512, 512)
    # A centre stripe from front to back and two thin lines beside it.
    top.rect(246, 0, 265, 511, (255, 255, 255, 220))
    top.rect(236, 0, 239, 511, (20, 20, 24, 200))
    top.rect(272, 0, 275, 511, (20, 20, 24, 200))
    bottom = Image(1008, 146)
    bottom.rect(0, 132, 1007, 145, (24, 24, 28, 235))
    bottom.rect(0, 126, 1007, 128, (255, 255, 255, 200))
    return {"top.png": top, "bottom.png": bottom, "padding.png": padding_layer(),
            "strap.png": strap_layer(440, (255, 255, 255, 120)), "strap-inner.png": strap_layer(440, None)}


def helmet_stripes():
    top = Image(512, 512)
    for k, colour in enumerate(((250, 250, 250, 255), (210, 30, 40, 255), (250, 250, 250, 255))):
        top.rect(196 + 40 * k, 0, 196 + 40 * k + 39, 511, colour)
    bottom = Image(1008, 146)
    for x0 in range(0, 1008, 126):
        for y in range(146):
            for x in range(x0 + y // 3, x0 + y // 3 + 40):
                bottom.set(x % 1008, y, (250, 250, 250, 255) if (x0 // 126) % 2 == 0 else (210, 30, 40, 255))
    return {"top.png": top, "bottom.png": bottom, "padding.png": padding_layer(),
            "strap.png": strap_layer(440, (210, 30, 40, 255)), "strap-inner.png": strap_layer(440, None)}


def helmet_checker():
    top = Image(512, 512)
    top.fill(lambda x, y: (16, 16, 20, 255) if (x // 32 + y // 32) % 2 == 0 else (0, 0, 0, 0))
    bottom = Image(1008, 146)
    bottom.fill(lambda x, y: (16, 16, 20, 255) if (x // 36 + y // 36) % 2 == 0 else (0, 0, 0, 0))
    return {"top.png": top, "bottom.png": bottom, "padding.png": padding_layer(),
            "strap.png": strap_layer(440, (16, 16, 20, 255)), "strap-inner.png": strap_layer(440, None)}


def padding_layer():
    image = Image(298, 512)
    image.fill(lambda x, y: (40, 40, 44, int(90 + 60 * noise(x // 3, y // 3, 9))))
    return image


def strap_layer(width, stripe):
    image = Image(width, 48)
    # Stitching along both edges.
    for x in range(0, width, 6):
        image.rect(x, 4, x + 2, 5, (230, 230, 230, 200))
        image.rect(x, 42, x + 2, 43, (230, 230, 230, 200))
    if stripe is not None:
        image.rect(0, 20, width - 1, 27, stripe)
    return image


def goggles_default():
    visor = Image(512, 240)
    frame = Image(512, 240)

    def lens(x, y):
        # The lens: a rounded shape inside the frame, brighter at the top.
        cx, cy = 256, 118
        dx, dy = (x - cx) / 236.0, (y - cy) / 100.0
        return dx ** 4 + dy ** 4 < 1.0 and not (abs(x - 256) < 34 and y > 170 - 0.6 * abs(x - 256) + 40)

    def rim(x, y):
        cx, cy = 256, 118
        dx, dy = (x - cx) / 254.0, (y - cy) / 119.0
        return dx ** 4 + dy ** 4 < 1.0

    for y in range(240):
        for x in range(512):
            if lens(x, y):
                level = clamp(255 - 70 * y / 240)
                visor.set(x, y, (level, level, level, 255))
            elif rim(x, y):
                frame.set(x, y, (255, 255, 255, 255))
    # The strap's anchors on the frame.
    frame.rect(0, 96, 14, 144, (255, 255, 255, 255))
    frame.rect(497, 96, 511, 144, (255, 255, 255, 255))
    interior = Image(512, 240, (255, 255, 255, 255))
    interior.fill(lambda x, y: (150, 150, 150, 255) if rim(x, y) and not lens(x, y) else (90, 90, 96, 255))
    strap = Image(758, 48)
    for x in range(0, 758, 40):
        strap.rect(x, 10, x + 22, 37, (255, 255, 255, 110))
    strap.rect(0, 2, 757, 4, (255, 255, 255, 160))
    strap.rect(0, 43, 757, 45, (255, 255, 255, 160))
    return {"visor.png": visor, "frame.png": frame, "interior.png": interior, "strap.png": strap}


def face_default():
    face = Image(512, 416)

    def put_ellipse(image, cx, cy, rx, ry, rgba):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if d < 1.0:
                    edge = smooth(1.0, 0.7, d)
                    image.blend(x, y, (rgba[0], rgba[1], rgba[2], int(rgba[3] * edge)))

    # Coordinates: u 256 is the middle of the face; rows run from the top of
    # the head (0) to under the chin (416).
    for side in (-1, 1):
        put_ellipse(face, 256 + side * 29, 200, 13, 6, (245, 240, 235, 255))
        put_ellipse(face, 256 + side * 29, 200, 5, 5, (70, 110, 150, 255))
        put_ellipse(face, 256 + side * 29, 200, 2.2, 2.2, (15, 15, 20, 255))
        put_ellipse(face, 256 + side * 30, 183, 15, 3, (90, 60, 40, 220))
        put_ellipse(face, 256 + side * 40, 236, 16, 12, (190, 110, 100, 60))
    # Nose shading and nostrils, lips, chin dimple.
    put_ellipse(face, 256, 226, 6, 18, (150, 90, 75, 70))
    for side in (-1, 1):
        put_ellipse(face, 256 + side * 5, 241, 3, 2, (90, 50, 45, 160))
    put_ellipse(face, 256, 262, 18, 4, (170, 80, 80, 220))
    put_ellipse(face, 256, 267, 15, 4, (190, 95, 90, 200))
    put_ellipse(face, 256, 300, 10, 5, (150, 90, 75, 50))
    # Short hair at the back and sides.
    for y in range(0, 170):
        for x in range(0, 512):
            if abs(x - 256) > 70 - 0.1 * y:
                face.blend(x, y, (70, 50, 35, int(160 * smooth(170, 120, y))))
    neck = Image(512, 96)
    for y in range(96):
        for x in range(512):
            neck.set(x, y, (120, 70, 60, int(40 * bump(x, 256, 40) * smooth(0, 96, y))))
    return {"face.png": face, "neck.png": neck}


def collar_default():
    image = Image(480, 64)
    image.rect(0, 0, 479, 5, (255, 255, 255, 230))
    image.rect(0, 8, 479, 9, (20, 20, 24, 180))
    for x in range(0, 480, 8):
        image.rect(x, 12, x, 63, (0, 0, 0, 40))
    return {"collar.png": image}


def suit_default():
    sleeve = Image(256, 512)
    # A band along the top of the arm.
    sleeve.rect(118, 0, 138, 499, (255, 255, 255, 200))
    neckline = Image(320, 512)
    # A chevron over the chest.
    for y in range(256, 384):
        for x in range(64, 256):
            d = abs(x - 160) * 0.6 + (y - 256)
            if 40 <= d <= 52:
                neckline.set(x, y, (255, 255, 255, 220))
    pants_front = Image(256, 512)
    pants_rear = Image(256, 512)
    for image in (pants_front, pants_rear):
        # Stripes down the outer sides of the legs.
        image.rect(2, 128, 12, 511, (255, 255, 255, 200))
        image.rect(243, 128, 253, 511, (255, 255, 255, 200))
    return {"right-sleeve.png": sleeve, "left-sleeve.png": flip(sleeve), "neckline.png": neckline,
            "pants-front.png": pants_front, "pants-rear.png": pants_rear}


def suit_lightning():
    sleeve = Image(256, 512)
    for y in range(512):
        for x in range(256):
            if abs((x + y // 2) % 128 - 64) < 10:
                sleeve.set(x, y, (255, 214, 0, 255))
    neckline = Image(320, 512)
    for y in range(128, 384):
        for x in range(64, 256):
            if abs((x - 64) - (y - 128) * 0.75) < 14:
                neckline.set(x, y, (255, 214, 0, 255))
    pants_front = Image(256, 512)
    pants_rear = Image(256, 512)
    for image in (pants_front, pants_rear):
        for y in range(512):
            for x in range(256):
                if abs((x * 2 + y) % 160 - 80) < 12:
                    image.set(x, y, (255, 214, 0, 255))
    return {"right-sleeve.png": sleeve, "left-sleeve.png": flip(sleeve), "neckline.png": neckline,
            "pants-front.png": pants_front, "pants-rear.png": pants_rear}


def suit_blocks():
    sleeve = Image(256, 512)
    sleeve.rect(0, 200, 255, 330, (250, 250, 250, 255))
    sleeve.rect(0, 330, 255, 340, (20, 20, 24, 255))
    neckline = Image(320, 512)
    neckline.rect(64, 300, 255, 383, (250, 250, 250, 255))
    neckline.rect(64, 128, 255, 200, (250, 250, 250, 255))
    pants_front = Image(256, 512)
    pants_rear = Image(256, 512)
    for image in (pants_front, pants_rear):
        image.rect(0, 0, 255, 60, (20, 20, 24, 255))
        image.rect(0, 300, 255, 380, (250, 250, 250, 255))
    return {"right-sleeve.png": sleeve, "left-sleeve.png": flip(sleeve), "neckline.png": neckline,
            "pants-front.png": pants_front, "pants-rear.png": pants_rear}


def flip(image):
    out = Image(image.width, image.height)
    for y in range(image.height):
        for x in range(image.width):
            out.set(image.width - 1 - x, y, image.get(x, y))
    return out


def gloves_default():
    layers = {}
    for prefix, width, height in (("lglove-top", 209, 256), ("rglove-top", 209, 256)):
        image = Image(width, height)
        # A knuckle guard and a strap over the wrist.
        image.rect(20, 135, width - 21, 165, (30, 30, 34, 200))
        image.rect(0, 20, width - 1, 44, (30, 30, 34, 220))
        image.rect(0, 28, width - 1, 30, (255, 255, 255, 200))
        layers[prefix + ".png"] = image
    for prefix, width, height in (("lglove-bottom", 211, 241), ("rglove-bottom", 211, 241)):
        image = Image(width, height)
        for y in range(60, 230, 12):
            for x in range(20, width - 20, 12):
                image.rect(x, y, x + 4, y + 4, (40, 40, 44, 180))
        layers[prefix + ".png"] = image
    return layers


def boots_default():
    layers = {}
    for side in ("lboot", "rboot"):
        top = Image(146, 256)
        top.rect(0, 90, 145, 96, (255, 255, 255, 180))
        top.rect(60, 0, 86, 90, (30, 30, 34, 160))
        bottom = Image(89, 256)
        for y in range(0, 256, 10):
            bottom.rect(4, y, 84, y + 3, (10, 10, 12, 150))
        layers[side + "-top.png"] = top
        layers[side + "-bottom.png"] = bottom
    return layers


def bindings_default():
    layers = {}
    for side in ("left-binding", "right-binding"):
        front_top = Image(128, 85)
        front_top.rect(0, 0, 127, 10, (20, 20, 24, 220))
        front_top.rect(40, 30, 87, 60, (255, 255, 255, 200))
        interior = Image(128, 16, (40, 40, 44, 200))
        rear_top = Image(132, 256)
        for y in range(0, 256, 16):
            rear_top.rect(10, y, 121, y + 3, (20, 20, 24, 160))
        sides = Image(512, 32)
        sides.rect(0, 0, 511, 4, (20, 20, 24, 200))
        layers[side + "-front-top.png"] = front_top
        layers[side + "-front-interior.png"] = interior
        layers[side + "-rear-top.png"] = rear_top
        layers[side + "-rear-sides.png"] = sides
    return layers


def skis_default():
    layers = {}
    for side in ("lski", "rski"):
        top = Image(128, 2894)
        # Stripes near the tip, a long band to the tail and a name block.
        for k in range(3):
            top.rect(0, 300 + 40 * k, 127, 318 + 40 * k, (255, 255, 255, 230))
        top.rect(52, 440, 75, 2800, (255, 255, 255, 200))
        top.rect(20, 1500, 107, 1700, (20, 20, 24, 230))
        top.rect(30, 1520, 97, 1680, (255, 255, 255, 230))
        bottom = Image(128, 2894)
        bottom.rect(0, 600, 127, 900, (20, 20, 24, 200))
        for k in range(4):
            bottom.rect(10 + 28 * k, 620, 24 + 28 * k, 880, (255, 255, 255, 220))
        sides = Image(20, 2894)
        sides.rect(0, 0, 19, 2893, (20, 20, 24, 120))
        sides.rect(0, 8, 19, 11, (255, 255, 255, 200))
        front = Image(62, 2, (20, 20, 24, 200))
        rear = Image(122, 8, (30, 30, 34, 255))
        layers[side + "-top.png"] = top
        layers[side + "-bottom.png"] = bottom
        layers[side + "-left.png"] = sides
        layers[side + "-right.png"] = sides
        layers[side + "-front.png"] = front
        layers[side + "-rear.png"] = rear
    return layers


DESIGNS = {
    ("Helmets", "Default"): helmet_default,
    ("Helmets", "Stripes"): helmet_stripes,
    ("Helmets", "Checker"): helmet_checker,
    ("Goggles", "Default"): goggles_default,
    ("Faces", "Default"): face_default,
    ("Collars", "Default"): collar_default,
    ("Suits", "Default"): suit_default,
    ("Suits", "Lightning"): suit_lightning,
    ("Suits", "Blocks"): suit_blocks,
    ("Gloves", "Default"): gloves_default,
    ("Boots", "Default"): boots_default,
    ("Bindings", "Default"): bindings_default,
    ("Skis", "Default"): skis_default,
}

# The layer files of each kind, for the listing (every design of a kind has
# them all).
LAYERS = {
    "Helmets": ["top.png", "bottom.png", "padding.png", "strap.png", "strap-inner.png"],
    "Goggles": ["visor.png", "frame.png", "interior.png", "strap.png"],
    "Faces": ["face.png", "neck.png"],
    "Collars": ["collar.png"],
    "Suits": ["right-sleeve.png", "left-sleeve.png", "neckline.png", "pants-front.png", "pants-rear.png"],
    "Gloves": ["lglove-top.png", "rglove-top.png", "lglove-bottom.png", "rglove-bottom.png"],
    "Boots": ["lboot-top.png", "lboot-bottom.png", "rboot-top.png", "rboot-bottom.png"],
    "Bindings": [side + "-" + name for side in ("left-binding", "right-binding")
                 for name in ("front-top.png", "front-interior.png", "rear-top.png", "rear-sides.png")],
    "Skis": [side + "-" + name for side in ("lski", "rski")
             for name in ("top.png", "bottom.png", "left.png", "right.png", "front.png", "rear.png")],
}

# ---------------------------------------------------------------------------
# Bibs: "Bibs\Default" with its variants.

BIB_VARIANTS = {
    # variant: (background, band colour, text colour)
    "Default": ((250, 250, 250), (30, 60, 160), (16, 16, 20)),
    "Leader": ((255, 214, 0), (200, 20, 30), (16, 16, 20)),
    "Leader-SFWC": ((255, 214, 0), (16, 16, 20), (16, 16, 20)),
    "Leader-U23": ((255, 214, 0), (0, 140, 80), (16, 16, 20)),
    # The leader of a cup of the player's own.
    "Leader-X": ((255, 214, 0), (110, 40, 150), (16, 16, 20)),
    "KO-Red": ((250, 250, 250), (205, 20, 30), (205, 20, 30)),
    "KO-Blue": ((250, 250, 250), (20, 60, 190), (20, 60, 190)),
    "Team": ((250, 250, 250), (90, 90, 96), (16, 16, 20)),
    "Team-Leader": ((255, 214, 0), (90, 90, 96), (16, 16, 20)),
}


def bib_picture(background, band, rear):
    image = Image(512, 512, background + (255,))
    # Bands across the top and the bottom, a thin line under the top one.
    image.rect(0, 0, 511, 70, band + (255,))
    image.rect(0, 78, 511, 83, band + (255,))
    image.rect(0, 470, 511, 511, band + (255,))
    if rear:
        image.rect(0, 400, 511, 405, band + (255,))
    return image


def colour_text(rgb):
    return "0xff%02x%02x%02x" % rgb


def bib_file(variant):
    background, band, text = BIB_VARIANTS[variant]
    ink = colour_text(text)
    light = colour_text((250, 250, 250)) if band != background else ink
    lines = ['\ufeff<bib version="HVR4-1.11.0">']
    for side in ("front", "rear"):
        lines.append('\t<%s texture="%s-%s.png">' % (side, variant, side))
        lines.append('\t\t<label x="0.5" y="0.115" text="{nation}" font="DejaVu Sans" size="0.09" '
                     'color="%s" weight="700" alignment="center" maxwidth="0.9"/>' % light)
        lines.append('\t\t<label x="0.5" y="0.66" text="{number}" font="DejaVu Sans" size="0.42" '
                     'color="%s" weight="700" alignment="center" maxwidth="0.86"/>' % ink)
        lines.append('\t\t<label x="0.5" y="0.86" text="{last-name@upper}" font="DejaVu Sans" size="0.11" '
                     'color="%s" weight="700" alignment="center" maxwidth="0.9"/>' % ink)
        lines.append("\t</%s>" % side)
    lines.append("</bib>")
    return ("\n".join(lines) + "\n").encode("utf-8")


# ---------------------------------------------------------------------------


def archive_files():
    return sorted(ARCHIVE)


def design_files():
    files = []
    for kind, design in sorted(DESIGNS):
        files.append("%s/%s/%s" % (kind, design, KINDS[kind][0]))
        files += ["%s/%s/%s" % (kind, design, layer) for layer in LAYERS[kind]]
    for variant in sorted(BIB_VARIANTS):
        files.append("Bibs/Default/%s.xml" % variant)
        files += ["Bibs/Default/%s-%s.png" % (variant, side) for side in ("front", "rear")]
    return files


def write_archive(root):
    for name in archive_files():
        ARCHIVE[name]().save(os.path.join(root, name))


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".tmp"
    with open(temporary, "wb") as out:
        out.write(data)
    os.replace(temporary, path)


def write_designs(root):
    for (kind, design), make in sorted(DESIGNS.items()):
        folder = os.path.join(root, kind, design)
        layers = make()
        if sorted(layers) != sorted(LAYERS[kind]):
            raise SystemExit("design %s/%s has layers %s" % (kind, design, sorted(layers)))
        name, text = definition(kind)
        write_bytes(os.path.join(folder, name), text)
        for layer, image in layers.items():
            image.save(os.path.join(folder, layer))
    for variant, (background, band, _) in sorted(BIB_VARIANTS.items()):
        folder = os.path.join(root, "Bibs", "Default")
        write_bytes(os.path.join(folder, variant + ".xml"), bib_file(variant))
        bib_picture(background, band, False).save(os.path.join(folder, variant + "-front.png"))
        bib_picture(background, band, True).save(os.path.join(folder, variant + "-rear.png"))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "list":
        print(";".join(archive_files() if sys.argv[2] == "archive" else design_files()))
    elif len(sys.argv) == 3 and sys.argv[1] == "archive":
        write_archive(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "designs":
        write_designs(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
