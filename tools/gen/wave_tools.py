"""Writes the generators' synthesised sounds (standard library only)."""
import os
import struct
import wave

RATE = 44100


def write_wave(path, samples, rate=RATE):
    """Samples in [-1, 1] (clipped) as a mono 16-bit WAV file, written whole
    under a temporary name first so that a stopped build leaves no half file."""
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, x)) * 32767)) for x in samples)
    temporary = path + ".tmp"
    with wave.open(temporary, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(frames)
    os.replace(temporary, path)
