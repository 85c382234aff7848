// .ico files written and read, the choice of an image, and redrawing at another size.
#include "util/mytool_icons.h"

#include <gtest/gtest.h>

namespace {

// Pixels are 0xAARRGGBB. The cast comes before the multiplication so that the count is computed in
// size_t and not in int.
TIconPixels Solid(int w, int h, std::uint32_t pixel) {
    return {w, h, std::vector<std::uint32_t>(static_cast<size_t>(w) * h, pixel)};
}

} // namespace

TEST(Icons, WrittenIcoFileHasOne32BitImageWithItsMask) {
    TIconPixels image = Solid(20, 3, 0xFF102030);
    image.Pixels[0] = 0;                    // top-left transparent
    // The mask must follow the alpha byte alone: this pixel is white but fully transparent.
    image.Pixels[2 * 20 + 19] = 0x00FFFFFF; // bottom-right transparent with colour
    const std::string ico = WriteIcoFile(image);
    const std::vector<TIcoEntry> entries = ReadIcoDirectory(ico);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Width, 20);
    EXPECT_EQ(entries[0].Height, 3);
    EXPECT_EQ(entries[0].BitCount, 32);
    // 6 bytes of file header and 16 for the one directory entry.
    EXPECT_EQ(entries[0].Offset, 22u);
    // A mask row has one bit per pixel: 20 bits need 3 bytes and are padded to a multiple of 4.
    const size_t maskStride = 4, xorSize = 20 * 3 * 4;
    ASSERT_EQ(ico.size(), 22 + 40 + xorSize + maskStride * 3);
    EXPECT_EQ(static_cast<unsigned char>(ico[22 + 8]), 6u) << "height counts the mask rows";
    // Rows are stored bottom-up: the first colour row is the image's last.
    const size_t colour = 22 + 40, mask = colour + xorSize;
    // 0xFF102030 is stored with its low byte first: blue, green, red, alpha.
    EXPECT_EQ(ico.substr(colour, 4), std::string("\x30\x20\x10\xFF", 4));
    // x 19 is in byte 19 / 8 = 2, fourth bit from the left, hence 0x10.
    EXPECT_EQ(static_cast<unsigned char>(ico[mask + 2]), 0x10u) << "x 19 of the bottom row";
    EXPECT_EQ(static_cast<unsigned char>(ico[mask + 2 * maskStride]), 0x80u)
        << "x 0 of the top row";
}

TEST(Icons, SizesOutsideTheFormatAreNotWritten) {
    EXPECT_EQ(WriteIcoFile({}), "");
    EXPECT_EQ(WriteIcoFile(Solid(257, 1, 0)), "");
    // Three pixels for a 2 x 2 image: the count must match the size.
    EXPECT_EQ(WriteIcoFile({2, 2, {1, 2, 3}}), "");
    // 256 does not fit the directory's one-byte size, where the format writes it as 0; reading
    // must give 256 back.
    const auto entries = ReadIcoDirectory(WriteIcoFile(Solid(256, 256, 0xFF000000)));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Width, 256);
}

TEST(Icons, DamagedDirectoriesReadAsNoIcon) {
    const std::string ico = WriteIcoFile(Solid(16, 16, 0xFF000000));
    std::string cursor = ico;
    // Byte 2 holds the file type: 1 for icons, 2 for cursors.
    cursor[2] = 2;
    // One byte short, so the entry's image reaches past the end of the file.
    std::string cut = ico.substr(0, ico.size() - 1);
    std::string none = ico;
    // Byte 4 is the low byte of the image count.
    none[4] = 0;
    for (const std::string& bytes :
         {std::string(), std::string("ico:16"), cursor, cut, none, ico.substr(0, 21)})
        EXPECT_TRUE(ReadIcoDirectory(bytes).empty()) << bytes.size();
}

TEST(Icons, PicksTheSizeThenTheNextLargerThenTheLargest) {
    const std::vector<TIcoEntry> entries = {
        {48, 48, 32, 0, 1}, {16, 16, 8, 0, 1}, {16, 16, 32, 0, 1}, {32, 32, 32, 0, 1}};
    // Two entries are 16 wide; the one with 32 bits wins over the one with 8.
    EXPECT_EQ(PickIcoEntry(entries, 16), 2u);
    EXPECT_EQ(PickIcoEntry(entries, 24), 3u);
    EXPECT_EQ(PickIcoEntry(entries, 40), 0u);
    EXPECT_EQ(PickIcoEntry(entries, 64), 0u);
    EXPECT_EQ(PickIcoEntry(entries, 8), 2u);
}

TEST(Icons, ScalingKeepsTransparencyAndColours) {
    // Halving a checker of opaque red and clear pixels gives half-covered pure red.
    TIconPixels checker{4, 4, {}};
    // Adding the row number i / 4 shifts every other row by one. The clear pixels carry green,
    // which would show in the result if colours were averaged without weighting by alpha. Each 2 x
    // 2 block is half covered, and 255 / 2 rounds up to 0x80.
    for (int i = 0; i < 16; ++i)
        checker.Pixels.push_back(((i + i / 4) % 2) ? 0xFFFF0000 : 0x0000FF00);
    const TIconPixels half = ScaleIconPixels(checker, 2);
    ASSERT_EQ(half.Width, 2);
    ASSERT_EQ(half.Pixels.size(), 4u);
    for (const std::uint32_t p : half.Pixels)
        EXPECT_EQ(p, 0x80FF0000u);

    EXPECT_EQ(ScaleIconPixels(Solid(32, 32, 0), 16).Pixels,
              std::vector<std::uint32_t>(256, 0)); // clear stays clear
    const TIconPixels up = ScaleIconPixels(Solid(16, 16, 0xFF336699), 24);
    EXPECT_EQ(up.Pixels, std::vector<std::uint32_t>(576, 0xFF336699));
    // The result is square even for a 32 x 16 source, and opaque throughout, so no clear border is
    // added.
    const TIconPixels wide = ScaleIconPixels(Solid(32, 16, 0xFF000080), 16);
    EXPECT_EQ(wide.Height, 16);
    EXPECT_EQ(wide.Pixels, std::vector<std::uint32_t>(256, 0xFF000080));
    EXPECT_TRUE(ScaleIconPixels({}, 16).Pixels.empty());
}
