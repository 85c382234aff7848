# Drawing of the image-list bitmaps that scripts/make-imagelist-* write: shapes given as
# functions of the point (x, y in 0..1) that return a colour (blue, green, red) or None, sampled
# 4 x 4 times per pixel for smooth edges, written as 32-bit bitmaps with straight alpha of
# pictures side by side.
import os
import struct

SAMPLES = 4


def render(size, inside):
    """Pixels (BGRA rows, top first) of a shape: inside(x, y) in 0..1 gives a colour or None."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    c = inside(x, y)
                    if c:
                        for i in range(3):
                            acc[i] += c[i]
                        acc[3] += 1
            n = SAMPLES * SAMPLES
            a = acc[3] / n
            if acc[3]:
                b, g, r = (acc[i] / acc[3] for i in range(3))
            else:
                b = g = r = 0
            # Straight alpha, as the image list takes it.
            row.append((round(b), round(g), round(r), round(255 * a)))
        rows.append(row)
    return rows


def write_strip(name, size, shapes):
    """resources/<name>.bmp: the shapes at size x size, side by side, index 0 first."""
    images = [render(size, shape) for shape in shapes]
    width = size * len(images)
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up, as bitmaps are stored
        rows.append(b"".join(bytes(c for p in img[y] for c in p) for img in images))
    pixels = b"".join(rows)
    header_info = struct.pack("<IiiHHIIiiII", 40, width, size, 1, 32, 0, len(pixels), 2835, 2835,
                              0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(header_info) + len(pixels), 0, 0,
                         14 + len(header_info))
    target = os.path.join(os.path.dirname(__file__), "..", "resources", f"{name}.bmp")
    with open(target, "wb") as f:
        f.write(header + header_info + pixels)
    print(f"{target}: {len(images)} pictures of {size} x {size}")
