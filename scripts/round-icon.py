#!/usr/bin/env python3
"""Rounds the corners of a square RGB PNG (the game's screenshots) into an RGBA icon:
round-icon.py IN.png OUT.png. The corner radius is a fifth of the side, with a one-pixel
smooth edge. Standard library only."""
import struct
import sys
import zlib


def read_rgb(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 2, "expected 8-bit RGB"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = prev[i], prev[i - 3] if i >= 3 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def write_rgba(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(
        ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main():
    width, height, rows = read_rgb(sys.argv[1])
    radius = width / 5
    out = []
    for y, line in enumerate(rows):
        rgba = bytearray()
        for x in range(width):
            # Distance outside the rounded square, in pixels, at the pixel's centre.
            px, py = x + 0.5, y + 0.5
            dx = max(radius - px, px - (width - radius), 0)
            dy = max(radius - py, py - (height - radius), 0)
            outside = (dx * dx + dy * dy) ** 0.5 - radius if dx > 0 and dy > 0 else -1
            alpha = max(0.0, min(1.0, 0.5 - outside))
            rgba += line[x * 3:x * 3 + 3] + bytes([round(alpha * 255)])
        out.append(rgba)
    write_rgba(sys.argv[2], width, height, out)


if __name__ == "__main__":
    main()
