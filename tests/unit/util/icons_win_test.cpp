// Icons under Windows: extraction from files, .ico bytes both ways, and redrawing bitmaps.
#include "util/mytool_icons.h"

#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

// GetWindowsDirectoryW gives the folder without a closing backslash unless it is a drive's root,
// so the separator is added here.
std::string WindowsFile(const char* name) {
    wchar_t dir[MAX_PATH];
    GetWindowsDirectoryW(dir, MAX_PATH);
    return WideToUtf8(dir) + "\\" + name;
}

// A failed conversion counts as width 0, which matches none of the sizes asked for, so the
// comparison in the caller fails instead of using an unfilled image.
int IconWidth(HICON icon) {
    TIconPixels image;
    return IconToPixels(icon, image) ? image.Width : 0;
}

// A 16 x 16 image: a clear border of one pixel around half-transparent blue on opaque green.
TIconPixels Sample() {
    TIconPixels image{16, 16, std::vector<std::uint32_t>(256, 0)};
    // Pixels are 0xAARRGGBB, stored row by row. Columns 1 to 7 get blue with alpha 0x80 and
    // columns 8 to 14 opaque green; row and column 0 and 15 keep the zeros from the constructor.
    for (int y = 1; y < 15; ++y) {
        for (int x = 1; x < 15; ++x)
            image.Pixels[y * 16 + x] = x < 8 ? 0x800000FF : 0xFF00FF00;
    }
    return image;
}

} // namespace

TEST(IconsWin, ExtractsAtTheAskedSize) {
    const std::string notepad = WindowsFile("notepad.exe");
    for (const int size : {16, 24, 32}) {
        const HICON icon = ExtractIconAtSize(notepad, size);
        ASSERT_TRUE(IsValidIconHandle(icon)) << size;
        EXPECT_EQ(IconWidth(icon), size);
        DestroyIcon(icon);
    }
    EXPECT_FALSE(IsValidIconHandle(ExtractIconAtSize("C:\\no\\such\\file.exe", 16)));
    // The value 1 is not null, yet it is no icon: ExtractIcon of the Windows shell returns it for
    // a file of the wrong kind. A plain null test would let it through.
    EXPECT_FALSE(IsValidIconHandle(reinterpret_cast<HICON>(1)));
}

TEST(IconsWin, PixelsAndIcoBytesBothWays) {
    const TIconPixels sample = Sample();
    const HICON icon = PixelsToIcon(sample);
    ASSERT_TRUE(icon);
    TIconPixels back;
    ASSERT_TRUE(IconToPixels(icon, back));
    // The vectors are compared pixel by pixel, so blue multiplied by its alpha of 0x80, or a lost
    // clear border, would show up here.
    EXPECT_EQ(back.Pixels, sample.Pixels);

    const std::string ico = IconToIcoBytes(icon);
    DestroyIcon(icon);
    ASSERT_FALSE(ico.empty());
    const HICON loaded = IconFromIcoBytes(ico, 16);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(IconToPixels(loaded, back));
    DestroyIcon(loaded);
    EXPECT_EQ(back.Pixels, sample.Pixels);

    EXPECT_EQ(IconFromIcoBytes("not an icon", 16), nullptr);
    // The first half still begins like an icon file, so the loader has to notice that the data
    // ends too early.
    EXPECT_EQ(IconFromIcoBytes(ico.substr(0, ico.size() / 2), 16), nullptr);
}

TEST(IconsWin, AMultiImageFileGivesTheImageOfTheSize) {
    // Two images in one file: 16 and 32 pixels.
    const std::string a = WriteIcoFile(Sample());
    const std::string b = WriteIcoFile(ScaleIconPixels(Sample(), 32));
    // A file with one image starts with a 6-byte header and one 16-byte directory entry; the image
    // data follows at byte 22.
    const std::string imageA = a.substr(22), imageB = b.substr(22);
    // The header holds three little-endian 16-bit numbers: 0, type 1 for icons, and a count of 2.
    // The length 6 is given because the text contains null bytes.
    std::string both = std::string("\0\0\1\0\2\0", 6) + a.substr(6, 16) + b.substr(6, 16);
    // The last four bytes of a directory entry hold the image's offset, low byte first. For entry
    // 1 these are bytes 34 to 37.
    const auto setOffset = [&](size_t entry, uint32_t offset) {
        for (int i = 0; i < 4; ++i)
            both[6 + entry * 16 + 12 + i] = static_cast<char>(offset >> (8 * i));
    };
    // With two entries the data begins at 6 + 2 * 16 = 38. The entries were copied from files with
    // one image, so their offsets have to be replaced.
    setOffset(0, 38);
    setOffset(1, static_cast<uint32_t>(38 + imageA.size()));
    both += imageA + imageB;
    for (const int size : {16, 32, 24}) {
        const HICON icon = IconFromIcoBytes(both, size);
        ASSERT_TRUE(icon) << size;
        // The file has no image of 24 pixels; the larger one is taken and keeps its own width of
        // 32.
        EXPECT_EQ(IconWidth(icon), size == 24 ? 32 : size);
        DestroyIcon(icon);
    }
}

TEST(IconsWin, ScaleImageListKeepsAlphaOrTheBottomLeftColour) {
    BITMAPINFO info{};
    // The negative height makes the rows run from the top down, so index 0 is the top-left pixel.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(bitmap && bits);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < 32 * 32; ++i)
        pixels[i] = (i % 32) < 16 ? 0xFFFF0000 : 0x00000000;
    ASSERT_TRUE(ScaleImageList(bitmap, 16));
    BITMAP bm{};
    GetObjectW(bitmap, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 16);
    EXPECT_EQ(bm.bmHeight, 16);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // The scaled pixels are read through bmBits, which is set for a DIB section, and not through
    // the old pointer in bits.
    const auto* scaled = static_cast<const std::uint32_t*>(bm.bmBits);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled[0], 0xFFFF0000u);
    EXPECT_EQ(scaled[15], 0u);
    DeleteObject(bitmap);

    // Without alpha the bottom-left pixel's colour is the clear one.
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = static_cast<std::uint32_t*>(bits);
    // Alpha is 0 throughout. The upper 16 rows have one colour and the lower 16 the other, which
    // therefore includes the bottom-left pixel.
    for (int i = 0; i < 32 * 32; ++i)
        pixels[i] = (i / 32) < 16 ? 0x00123456 : 0x00FF00FF;
    ASSERT_TRUE(ScaleImageList(bitmap, 8));
    GetObjectW(bitmap, sizeof bm, &bm);
    scaled = static_cast<const std::uint32_t*>(bm.bmBits);
    EXPECT_EQ(scaled[0], 0xFF123456u);
    // Index 63 is the last pixel of the 8 x 8 result. Just its alpha is tested; the colour under a
    // clear pixel is left open.
    EXPECT_EQ(scaled[63] >> 24, 0u);
    DeleteObject(bitmap);

    HBITMAP none = nullptr;
    EXPECT_FALSE(ScaleImageList(none, 16));
}
