"""Writes PNG images for the data generators (standard library only).

Pixels are a bytearray of width * height * 4 bytes, RGBA, rows top to bottom.
The output is byte-for-byte the same for the same pixels, so generated
archive entries only change when their generator changes.
"""
import os
import struct
import sys
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(width, height, rgba):
    if len(rgba) != width * height * 4:
        raise ValueError("pixel buffer is %d bytes, expected %d" % (len(rgba), width * height * 4))
    stride = width * 4
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter type None
        raw += rgba[y * stride:(y + 1) * stride]
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + _chunk(b"IEND", b""))


def write_png(path, width, height, rgba):
    """Writes the image to path (its folder must exist), via a temporary file."""
    data = encode_png(width, height, rgba)
    temporary = path + ".tmp"
    with open(temporary, "wb") as out:
        out.write(data)
    os.replace(temporary, path)


def image_folder(usage, name):
    """The folder `name` below the archive folder that the command line
    names alone, made where missing; any other command line ends the program
    with the usage line."""
    if len(sys.argv) != 2:
        sys.exit(usage)
    folder = os.path.join(sys.argv[1], name)
    os.makedirs(folder, exist_ok=True)
    return folder


def new_image(width, height, rgba=(0, 0, 0, 0)):
    return bytearray(bytes(rgba) * (width * height))


def set_pixel(pixels, width, x, y, rgba):
    i = (y * width + x) * 4
    pixels[i:i + 4] = bytes(rgba)


def framed_image(width, height, rgba, frame_rgba, frame):
    """A plain image inside a frame `frame` pixels wide along its edges."""
    pixels = new_image(width, height, rgba)
    for y in range(height):
        for x in range(width):
            if x < frame or y < frame or x >= width - frame or y >= height - frame:
                set_pixel(pixels, width, x, y, frame_rgba)
    return pixels
