"""PNG reading (8-bit RGB and RGBA, as Chromium and the game write them) and a comparison of
two pictures by the mean of blocks, which keeps the layout and forgives the edges of text."""
import struct
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlace")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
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
        rows.append(line)
        prev = line
    return width, height, channels, rows


def blocks(picture, bw, bh):
    width, height, channels, rows = picture
    out = []
    for by in range(bh):
        for bx in range(bw):
            x0, x1 = bx * width // bw, (bx + 1) * width // bw
            y0, y1 = by * height // bh, (by + 1) * height // bh
            sums = [0, 0, 0]
            for y in range(y0, y1, 2):
                row = rows[y]
                for x in range(x0, x1, 2):
                    i = x * channels
                    sums[0] += row[i]
                    sums[1] += row[i + 1]
                    sums[2] += row[i + 2]
            n = max(1, ((y1 - y0 + 1) // 2) * ((x1 - x0 + 1) // 2))
            out.append([s / n for s in sums])
    return out


def block_difference(a, b, bw, bh):
    """The mean over blocks and channels of the difference of the blocks' means (0 to 255)."""
    if a[:2] != b[:2]:
        raise ValueError(f"sizes differ: {a[:2]} and {b[:2]}")
    ba, bb = blocks(a, bw, bh), blocks(b, bw, bh)
    return sum(abs(x - y) for p, q in zip(ba, bb) for x, y in zip(p, q)) / (3 * len(ba))
