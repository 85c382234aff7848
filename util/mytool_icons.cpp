/*
 * Reads and writes the .ico format byte by byte and does the pixel work for resizing icons,
 * without calls to the operating system. ReadIcoDirectory yields checked entries, from which
 * PickIcoEntry selects one by index. WriteIcoFile and ScaleIconPixels both take a TIconPixels and
 * return an empty result when its pixel count does not match its size.
 */
#include "util/mytool_icons.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Little-endian, low byte first. There is no range check here, so the caller must have made sure
// that at + 1 lies inside b.
std::uint32_t Read16(std::string_view b, size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}

std::uint32_t Read32(std::string_view b, size_t at) {
    return Read16(b, at) | Read16(b, at + 2) << 16;
}

void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

std::vector<TIcoEntry> ReadIcoDirectory(std::string_view bytes) {
    constexpr size_t headerSize = 6, entrySize = 16;
    if (bytes.size() < headerSize || Read16(bytes, 0) != 0 || Read16(bytes, 2) != 1)
        return {};
    const size_t count = Read16(bytes, 4);
    // This check keeps the loop's directory reads in range. Two images, for example, need at least
    // 6 + 2 * 16 = 38 bytes.
    if (count == 0 || headerSize + count * entrySize > bytes.size())
        return {};
    std::vector<TIcoEntry> entries;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = headerSize + i * entrySize;
        TIcoEntry e;
        e.Width = static_cast<std::uint8_t>(bytes[at]);
        e.Height = static_cast<std::uint8_t>(bytes[at + 1]);
        e.Width = e.Width ? e.Width : 256;
        e.Height = e.Height ? e.Height : 256;
        e.BitCount = static_cast<int>(Read16(bytes, at + 6));
        e.Size = Read32(bytes, at + 8);
        e.Offset = Read32(bytes, at + 12);
        // The sum is taken in 64 bits because a large offset plus a size could wrap in 32 and seem
        // to fit. One bad entry rejects the whole directory.
        if (e.Size == 0 || static_cast<std::uint64_t>(e.Offset) + e.Size > bytes.size())
            return {};
        entries.push_back(e);
    }
    return entries;
}

std::size_t PickIcoEntry(const std::vector<TIcoEntry>& entries, int size) {
    // Rank: the exact size first, then larger ones smallest first, then smaller ones largest
    // first; deeper colours break ties.
    const auto rank = [size](const TIcoEntry& e) {
        // For size 32, widths 16, 24, 48 and 64 rank as (2, 16), (2, 8), (1, 16) and (1, 32), so
        // 48 wins. Only the width is compared.
        const int group = e.Width == size ? 0 : (e.Width > size ? 1 : 2);
        const int distance = group == 1 ? e.Width - size : size - e.Width;
        // The depth is negated so that more bits rank lower, which means better. On a full tie the
        // strict comparison below keeps the earlier entry.
        return std::tuple(group, distance, -e.BitCount);
    };
    size_t best = 0;
    for (size_t i = 1; i < entries.size(); ++i) {
        if (rank(entries[i]) < rank(entries[best]))
            best = i;
    }
    return best;
}

std::string WriteIcoFile(const TIconPixels& image) {
    const int w = image.Width, h = image.Height;
    if (w < 1 || h < 1 || w > 256 || h > 256 ||
        image.Pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
        return {};
    // Mask rows hold one bit per pixel, padded to 4 bytes: width 16 gives 47 / 32 * 4 = 4, width
    // 48 gives 79 / 32 * 4 = 8.
    const std::uint32_t maskStride = static_cast<std::uint32_t>((w + 31) / 32 * 4);
    const std::uint32_t xorSize = static_cast<std::uint32_t>(w * h * 4);
    const std::uint32_t andSize = maskStride * static_cast<std::uint32_t>(h);
    const std::uint32_t imageSize = 40 + xorSize + andSize;
    std::string out;
    out.reserve(22 + imageSize);
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    // A side of 256 is stored as 0, which ReadIcoDirectory turns back into 256.
    out += static_cast<char>(w & 0xFF);
    out += static_cast<char>(h & 0xFF);
    out += '\0'; // no palette
    out += '\0';
    Put16(out, 1);  // planes
    Put16(out, 32); // bits per pixel
    Put32(out, imageSize);
    // The image starts right after the 6-byte header and the single 16-byte entry.
    Put32(out, 22);
    // The image: an info header whose height counts the colour rows and the mask rows.
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    Put32(out, static_cast<std::uint32_t>(h * 2));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0); // uncompressed
    Put32(out, xorSize + andSize);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    // DIB rows run bottom-up while Pixels starts at the top, so y counts down here and for the
    // mask. Put32 lays each pixel out as blue, green, red, alpha.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x)
            Put32(out, image.Pixels[static_cast<size_t>(y * w + x)]);
    }
    for (int y = h - 1; y >= 0; --y) {
        std::string row(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1. Only
            // alpha 0 counts as transparent.
            if ((image.Pixels[static_cast<size_t>(y * w + x)] >> 24) == 0)
                row[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        }
        out += row;
    }
    return out;
}

TIconPixels ScaleIconPixels(const TIconPixels& image, int size) {
    const int sw = image.Width, sh = image.Height;
    if (size < 1 || sw < 1 || sh < 1 ||
        image.Pixels.size() != static_cast<size_t>(sw) * static_cast<size_t>(sh))
        return {};
    if (sw == size && sh == size)
        return image;
    TIconPixels out{size, size, std::vector<std::uint32_t>(static_cast<size_t>(size) * size)};
    // Each target pixel covers fx by fy source pixels. From 48 to 32 wide fx is 1.5, so x = 1
    // covers 1.5 to 3: half of source column 1 and all of column 2.
    const double fx = static_cast<double>(sw) / size, fy = static_cast<double>(sh) / size;
    for (int y = 0; y < size; ++y) {
        const double y0 = y * fy, y1 = (y + 1) * fy;
        for (int x = 0; x < size; ++x) {
            const double x0 = x * fx, x1 = (x + 1) * fx;
            double weight = 0, a = 0, r = 0, g = 0, b = 0;
            for (int sy = static_cast<int>(y0); sy < sh && sy < y1; ++sy) {
                const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(x0); sx < sw && sx < x1; ++sx) {
                    const double wx = std::min<double>(sx + 1, x1) - std::max<double>(sx, x0);
                    const std::uint32_t p = image.Pixels[static_cast<size_t>(sy * sw + sx)];
                    // Colour is weighted by alpha as well as area, so invisible pixels add none.
                    // An opaque red and a transparent pixel of equal area give alpha 128 and still
                    // red 255.
                    const double w = wx * wy, pa = (p >> 24) * w;
                    weight += w;
                    a += pa;
                    r += ((p >> 16) & 0xFF) * pa;
                    g += ((p >> 8) & 0xFF) * pa;
                    b += (p & 0xFF) * pa;
                }
            }
            std::uint32_t pixel = 0;
            // A fully transparent area has a = 0, which would be the divisor for the colours; its
            // pixel stays 0.
            if (a > 0 && weight > 0) {
                const auto channel = [](double v) {
                    return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L));
                };
                pixel = channel(a / weight) << 24 | channel(r / a) << 16 | channel(g / a) << 8 |
                        channel(b / a);
            }
            out.Pixels[static_cast<size_t>(y * size + x)] = pixel;
        }
    }
    return out;
}
