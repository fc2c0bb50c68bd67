#!/usr/bin/env python3
# Whether a picture matches its reference: the same size, and all but 0.1 % of
# the pixels within 2 per colour channel. PNG files of 8-bit RGB or RGBA,
# not interlaced (what gxplayer's --screenshot writes).
# Usage: png_near.py REFERENCE PICTURE (exit 1 with the reason when not);
# other scripts import pixels() to read a picture.
import struct, sys, zlib

def pixels(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG"
    pos, idat, width, height, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        size, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if tag == b"IHDR":
            width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and interlace == 0 and kind in (2, 6), path + ": an unexpected PNG kind"
        elif tag == b"IDAT":
            idat += body
        pos += 12 + size
    step = 4 if kind == 6 else 3
    raw, stride = zlib.decompress(idat), width * step
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind_of_filter = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = prev[i]
            c = prev[i - step] if i >= step else 0
            if kind_of_filter == 1: line[i] = (line[i] + a) & 255
            elif kind_of_filter == 2: line[i] = (line[i] + b) & 255
            elif kind_of_filter == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind_of_filter == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, step, rows

def main():
    w1, h1, s1, ref = pixels(sys.argv[1])
    w2, h2, s2, shot = pixels(sys.argv[2])
    assert (w1, h1) == (w2, h2), "the picture is %dx%d, the reference %dx%d" % (w2, h2, w1, h1)
    off = 0
    for y in range(h1):
        a, b = ref[y], shot[y]
        for x in range(w1):
            if any(abs(a[x * s1 + c] - b[x * s2 + c]) > 2 for c in range(3)):
                off += 1
    limit = w1 * h1 // 1000
    if off > limit:
        sys.exit("%d pixels differ from the reference by more than 2 (at most %d may)" % (off, limit))


if __name__ == "__main__":
    main()
