"""The script driver's shots as pixels, to hold the page's canvas against."""
import os
import shutil
import struct
import subprocess
import zlib


def read_png(path):
    """(width, height, rows of RGB bytes) of a PNG indexed as the script driver writes it, or 8-bit RGB."""
    with open(path, "rb") as f:
        data = f.read()
    at, idat, palette = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (colour == 2 and depth == 8) or (colour == 3 and depth in (1, 2, 4, 8)), "not indexed or 8-bit RGB"
        elif kind == b"PLTE":
            palette = [body[i:i + 3] for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    step = 3 if colour == 2 else 1  # whole bytes a pixel, as the filters count them
    stride = width * 3 if colour == 2 else (width * depth + 7) // 8
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        if colour == 2:
            rows.append(bytes(line))
        else:
            per_byte, mask = 8 // depth, (1 << depth) - 1
            indices = [(line[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask for x in range(width)]
            rows.append(b"".join(palette[i] for i in indices))
        previous = line
    return width, height, b"".join(rows)


class Picture:
    """Width, height and RGB bytes, from a PNG shot or from the canvas's RGBA."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @staticmethod
    def from_rgba(width, height, rgba):
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = rgba[0::4], rgba[1::4], rgba[2::4]
        return Picture(width, height, bytes(rgb))

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i:i + 3]

    def region(self, x1, y1, x2, y2):
        return b"".join(self.rgb[(y * self.width + x1) * 3:(y * self.width + x2 + 1) * 3] for y in range(y1, y2 + 1))

    def colours(self):
        return {self.rgb[i:i + 3] for i in range(0, len(self.rgb), 3)}

    def share_with(self, other):
        """The share of pixels the same in both (0 if their sizes differ)."""
        if (self.width, self.height) != (other.width, other.height):
            return 0.0
        same = sum(1 for i in range(0, len(self.rgb), 3) if self.rgb[i:i + 3] == other.rgb[i:i + 3])
        return same / (self.width * self.height)


def script_shots(driver, installed_set, folder, scripts):
    """Runs the script driver once per named script in a fresh copy of the
    installed set; returns the Picture each script's "shot shot.png" took."""
    pictures = {}
    runs = []
    for name, script in scripts.items():
        game = os.path.join(folder, name)
        shutil.rmtree(game, ignore_errors=True)
        shutil.copytree(installed_set, game)  # copies the time stamps too
        runs.append((name, game, subprocess.Popen([driver, "-"], cwd=game, stdin=subprocess.PIPE,
                                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)))
        runs[-1][2].stdin.write((script + "\nshot shot.png\n").encode())
        runs[-1][2].stdin.close()
    for name, game, process in runs:
        error = process.stderr.read().decode()
        process.stderr.close()
        process.wait()
        if process.returncode != 124:
            raise RuntimeError("script %s ended with %d: %s" % (name, process.returncode, error))
        pictures[name] = Picture(*read_png(os.path.join(game, "shot.png")))
    return pictures
