/*
 * Builds a PNG in memory from raw RGB pixels. EncodePng checks the size, lays out and compresses
 * the rows, then has PutChunk frame each part onto one growing string. A size mismatch or failed
 * compression yields an empty string.
 */
#include "tests/e2e/png.h"

#include <zlib.h>

namespace {

void PutBigEndian32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts data alone, while the CRC also covers the four type letters; type's fifth char
// is the terminator.
void PutChunk(std::string& out, const char (&type)[5], const std::string& data) {
    PutBigEndian32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    // Taken only after both appends, since growing the string may move its buffer.
    const auto* p = reinterpret_cast<const Bytef*>(out.data() + start);
    PutBigEndian32(out, static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(out.size() - start))));
}

} // namespace

std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgb) {
    const size_t stride = static_cast<size_t>(width) * 3;
    // A 2x2 image needs 6 * 2 = 12 bytes; raw then takes (6 + 1) * 2 = 14.
    if (width <= 0 || height <= 0 || rgb.size() != stride * height)
        return {};
    // Every row starts with its filter type, 0 (none).
    std::string raw;
    raw.reserve((stride + 1) * height);
    for (int row = 0; row < height; ++row) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(rgb.data()) + row * stride, stride);
    }
    // Worst-case size going in; compress2 overwrites it with the real one, to which packed is cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_BEST_SPEED) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::string header;
    PutBigEndian32(header, static_cast<uint32_t>(width));
    PutBigEndian32(header, static_cast<uint32_t>(height));
    header += '\x08';               // bit depth
    header += '\x02';               // colour type: RGB
    header += std::string(3, '\0'); // deflate, adaptive filtering, no interlace

    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}
