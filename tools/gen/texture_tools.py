"""Helpers of the procedural texture generators (standard library only):
tileable value noise, colour mixing, simple painting and a PNG reader for
the pages the build's font tool writes.

Noise is made from an integer hash, so the same seed gives the same image
on every machine.
"""
import math
import struct
import zlib


def clamp(value, low=0.0, high=1.0):
    return low if value < low else high if value > high else value


def byte(value):
    return int(clamp(value) * 255.0 + 0.5)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def _hash(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def _smooth(t):
    return t * t * (3.0 - 2.0 * t)


class Noise:
    """Value noise on a square of `size` pixels that tiles, with `octaves`
    layers starting at `cells` cells across (each layer doubles the cells and
    halves the amplitude). Values lie in [0, 1]."""

    def __init__(self, size, cells, octaves, seed):
        self.size = size
        self.layers = []
        for octave in range(octaves):
            n = cells << octave
            table = [[_hash(i, j, seed + 101 * octave) for i in range(n)] for j in range(n)]
            self.layers.append((n, table, 0.5 ** octave))
        self.total = sum(layer[2] for layer in self.layers)

    def at(self, x, y):
        value = 0.0
        for n, table, amplitude in self.layers:
            fx = (x + 0.5) * n / self.size
            fy = (y + 0.5) * n / self.size
            ix = int(math.floor(fx))
            iy = int(math.floor(fy))
            tx = _smooth(fx - ix)
            ty = _smooth(fy - iy)
            i0 = ix % n
            i1 = (ix + 1) % n
            j0 = iy % n
            j1 = (iy + 1) % n
            top = table[j0][i0] + (table[j0][i1] - table[j0][i0]) * tx
            bottom = table[j1][i0] + (table[j1][i1] - table[j1][i0]) * tx
            value += (top + (bottom - top) * ty) * amplitude
        return value / self.total


def hash01(x, y, seed):
    """A repeatable pseudo-random value in [0, 1] per integer point."""
    return _hash(x, y, seed)


def read_png(path):
    """Reads an 8-bit RGBA or RGB PNG: (width, height, bytearray RGBA)."""
    with open(path, "rb") as source:
        data = source.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG: " + path)
    position = 8
    compressed = b""
    width = height = colour_type = 0
    while position < len(data):
        (length,) = struct.unpack(">I", data[position:position + 4])
        kind = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour_type not in (2, 6) or interlace != 0:
                raise ValueError("unsupported PNG: " + path)
        elif kind == b"IDAT":
            compressed += body
    channels = 4 if colour_type == 6 else 3
    raw = zlib.decompress(compressed)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    offset = 0
    for _ in range(height):
        kind = raw[offset]
        line = bytearray(raw[offset + 1:offset + 1 + stride])
        offset += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 0xFF
        rows.append(line)
        previous = line
    pixels = bytearray()
    for line in rows:
        if channels == 4:
            pixels += line
        else:
            for i in range(0, stride, 3):
                pixels += line[i:i + 3] + b"\xff"
    return width, height, pixels


class Canvas:
    """An RGBA image of floats in [0, 1] with simple painting."""

    def __init__(self, width, height, rgba=(0.0, 0.0, 0.0, 0.0)):
        self.width = width
        self.height = height
        self.pixels = [list(rgba) for _ in range(width * height)]

    def get(self, x, y):
        return self.pixels[y * self.width + x]

    def put(self, x, y, rgba):
        self.pixels[y * self.width + x] = list(rgba)

    def fill(self, function):
        """Sets every pixel to function(x, y) -> (r, g, b, a)."""
        for y in range(self.height):
            for x in range(self.width):
                self.pixels[y * self.width + x] = list(function(x, y))

    @staticmethod
    def painted(width, height, function):
        """A new canvas with every pixel set to function(x, y)."""
        canvas = Canvas(width, height)
        canvas.fill(function)
        return canvas

    @staticmethod
    def noise_painted(size, cells, octaves, seed, function):
        """A new square canvas with every pixel set to function(x, y, n), n
        the value of Noise(size, cells, octaves, seed) there, so that the
        texture tiles."""
        noise = Noise(size, cells, octaves, seed)
        return Canvas.painted(size, size, lambda x, y: function(x, y, noise.at(x, y)))

    def blend(self, x, y, rgb, alpha):
        """Paints rgb over the pixel with coverage alpha ("over")."""
        if not (0 <= x < self.width and 0 <= y < self.height) or alpha <= 0.0:
            return
        p = self.pixels[y * self.width + x]
        a = clamp(alpha)
        out_alpha = a + p[3] * (1.0 - a)
        for c in range(3):
            if out_alpha > 0.0:
                p[c] = (rgb[c] * a + p[c] * p[3] * (1.0 - a)) / out_alpha
        p[3] = out_alpha

    def disc(self, cx, cy, radius, rgb, alpha=1.0, wrap=False):
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                cover = clamp(radius - d + 0.5) * alpha
                px, py = (x % self.width, y % self.height) if wrap else (x, y)
                self.blend(px, py, rgb, cover)

    def line(self, x0, y0, x1, y1, width, rgb, alpha=1.0, wrap=False):
        """A thick anti-aliased segment."""
        length = math.hypot(x1 - x0, y1 - y0)
        lo_x = int(min(x0, x1) - width) - 1
        hi_x = int(max(x0, x1) + width) + 2
        lo_y = int(min(y0, y1) - width) - 1
        hi_y = int(max(y0, y1) + width) + 2
        for y in range(lo_y, hi_y):
            for x in range(lo_x, hi_x):
                px, py = x + 0.5, y + 0.5
                if length > 0:
                    t = clamp(((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / (length * length))
                else:
                    t = 0.0
                d = math.hypot(px - (x0 + t * (x1 - x0)), py - (y0 + t * (y1 - y0)))
                cover = clamp(width / 2.0 - d + 0.5) * alpha
                tx, ty = (x % self.width, y % self.height) if wrap else (x, y)
                self.blend(tx, ty, rgb, cover)

    def to_bytes(self):
        out = bytearray()
        for p in self.pixels:
            out += bytes((byte(p[0]), byte(p[1]), byte(p[2]), byte(p[3])))
        return out
