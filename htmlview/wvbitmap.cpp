/*
 * Builds and measures BMP files in memory as byte strings, with no image library and no file
 * access. The writer appends the headers and then the pixels through two little-endian helpers,
 * and the size reader picks its fields back out with the matching one, so neither depends on the
 * machine's byte order. Failure shows in the result alone: an empty string from the writer, an
 * empty optional from the reader. The built-in picture takes another path: it is kept as Base64
 * text and decoded when asked for. The only state shared between calls is that text, which does
 * not change once built.
 */
#include "htmlview/wvbitmap.h"

#include "util/mytool_packing.h"

#include <cstdlib>

namespace {

// Low byte first, as BMP fields are stored: 32 becomes the bytes 20 00 in hexadecimal.
void Put16(std::string& out, std::uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

// The shift runs through 0, 8, 16 and 24, so 54 is written as 36 00 00 00 in hexadecimal.
void Put32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((v >> shift) & 0xFF));
}

// Reads from the highest byte down, so that the byte at the given position ends up lowest: 36 00
// 00 00 gives 54. There is no bounds check; the caller must have made sure that four bytes exist
// from that position on.
std::uint32_t Get32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    // The cast to unsigned char matters where char is signed: a byte of FF would otherwise widen
    // to -1 and set all the higher bits of the result.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return v;
}

} // namespace

std::string WriteBmp32(std::int32_t width, std::int32_t height,
                       const std::vector<std::uint32_t>& pixels) {
    // The signs are tested first, because a negative side converted to an unsigned type would turn
    // into a huge count. A pixel vector longer than needed is accepted and its surplus ignored; a
    // shorter one would be read past its end below.
    if (width <= 0 || height <= 0 || pixels.size() < std::size_t(width) * std::size_t(height))
        return {};
    // BMP rows are padded to a multiple of four bytes, which four-byte pixels meet at any width,
    // so no padding is counted here or written below. A picture of 3 by 2 pixels takes 24 bytes.
    const std::uint32_t dataSize = std::uint32_t(width) * std::uint32_t(height) * 4;
    // The file header of 14 bytes and the info header of 40; with no palette between, the pixels
    // follow at once, at byte 54. The fields put out below must add up to exactly this, in this
    // order.
    const std::uint32_t offset = 14 + 40;
    std::string out;
    out.reserve(offset + dataSize);
    out += "BM";
    Put32(out, offset + dataSize);
    Put32(out, 0);
    Put32(out, offset);
    // The info header begins here, at byte 14, with its own length; width and height then fall at
    // bytes 18 and 22, where BmpSize looks for them.
    Put32(out, 40);
    Put32(out, std::uint32_t(width));
    Put32(out, std::uint32_t(height)); // positive: bottom-up rows
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0); // BI_RGB
    Put32(out, dataSize);
    Put32(out, 2835); // 72 pixels per inch
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // The vector holds the top row first, so walking y downwards puts the bottom row first in the
    // file: with a height of 2, row 1 goes out before row 0. The mask clears the top byte, which
    // BI_RGB leaves unused, so FF112233 is stored as 33 22 11 00.
    for (std::int32_t y = height; y-- > 0;)
        for (std::int32_t x = 0; x < width; ++x)
            Put32(out, pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] & 0xFFFFFF);
    return out;
}

std::optional<TImageSize> BmpSize(std::string_view bytes) {
    // The height field ends at byte 26, so the length test has to come before any read. Headers
    // shorter than 40 bytes are turned away because the old 12-byte kind keeps its sides as 16-bit
    // values, which the reads below would run together.
    if (bytes.size() < 26 || bytes.substr(0, 2) != "BM" || Get32(bytes, 14) < 40)
        return std::nullopt;
    // Both fields are signed in the format. The width is handed on as read, even when zero or
    // negative; ImageSizeReadable is the test that turns such sizes down.
    const auto width = std::int32_t(Get32(bytes, 18));
    const auto height = std::int32_t(Get32(bytes, 22));
    // A negative height marks top-down rows; the smallest value has no positive twin.
    if (height == INT32_MIN)
        return std::nullopt;
    return TImageSize{width, std::abs(height)};
}

// The text is built at the first call and lives until the program ends, so the reference stays
// valid; C++ makes that first initialisation safe between threads. The adjacent literals join into
// one string with nothing between them, so their uneven lengths have no meaning, but their order
// does.
const std::string& FallbackPictureBase64() {
    // A grey frame on light grey with a red cross, drawn for this program.
    static const std::string text = "Qk02CAAAAAAAADYEAAAoAAAAIAAAACAAAAABAAgAAAAAAAAEAAATCwAAEwsAAA"
                                    "ABAAAAAAAA////AICAgADg4OAAAADIAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAEBAQEBAQEB"
                                    "AQEBAQEBAQEBAQEBAQEBAQEBAQEAAAAAAQICAgICAgICAgICAgICAgICAgICAg"
                                    "ICAgICAQAAAAABAgICAgICAgICAgICAgIC"
                                    "AgICAgICAgICAgIBAAAAAAECAgICAgICAgICAgICAgICAgICAgICAgICAgEAAA"
                                    "AAAQICAgICAgICAgICAgICAgICAgICAgIC"
                                    "AgICAQAAAAABAgICAgICAgICAgICAgICAgICAgICAgICAgIBAAAAAAECAgICAg"
                                    "ICAgICAgICAgICAgICAgICAgICAgEAAAAA"
                                    "AQICAgICAgMCAgICAgICAgICAgIDAgICAgICAQAAAAABAgICAgICAwMCAgICAg"
                                    "ICAgICAwMCAgICAgIBAAAAAAECAgICAgIC"
                                    "AwMCAgICAgICAgMDAgICAgICAgEAAAAAAQICAgICAgICAwMCAgICAgIDAwICAg"
                                    "ICAgICAQAAAAABAgICAgICAgICAwMCAgIC"
                                    "AwMCAgICAgICAgIBAAAAAAECAgICAgICAgICAwMCAgMDAgICAgICAgICAgEAAA"
                                    "AAAQICAgICAgICAgICAwMDAwICAgICAgIC"
                                    "AgICAQAAAAABAgICAgICAgICAgICAwMCAgICAgICAgICAgIBAAAAAAECAgICAg"
                                    "ICAgICAgMDAwMCAgICAgICAgICAgEAAAAA"
                                    "AQICAgICAgICAgIDAwICAwMCAgICAgICAgICAQAAAAABAgICAgICAgICAwMCAg"
                                    "ICAwMCAgICAgICAgIBAAAAAAECAgICAgIC"
                                    "AgMDAgICAgICAwMCAgICAgICAgEAAAAAAQICAgICAgIDAwICAgICAgICAwMCAg"
                                    "ICAgICAQAAAAABAgICAgICAwMCAgICAgIC"
                                    "AgICAwMCAgICAgIBAAAAAAECAgICAgICAgICAgICAgICAgICAgICAgICAgEAAA"
                                    "AAAQICAgICAgICAgICAgICAgICAgICAgIC"
                                    "AgICAQAAAAABAgICAgICAgICAgICAgICAgICAgICAgICAgIBAAAAAAECAgICAg"
                                    "ICAgICAgICAgICAgICAgICAgICAgEAAAAA"
                                    "AQICAgICAgICAgICAgICAgICAgICAgICAgICAQAAAAABAgICAgICAgICAgICAg"
                                    "ICAgICAgICAgICAgIBAAAAAAEBAQEBAQEB"
                                    "AQEBAQEBAQEBAQEBAQEBAQEBAQEAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    "AAAAAAAAAAAAAAAAAAA=";
    return text;
}

// Decodes anew at every call and hands the caller bytes of its own.
std::string FallbackPicture() {
    return DecodeBase64Text(FallbackPictureBase64());
}
