// The cache's pictures as BMP bytes: our writer's headers and rows, the size read from a header,
// and the fallback picture in its fixed format.
#include "htmlview/wvbitmap.h"

#include <gtest/gtest.h>

namespace {

std::uint32_t Get32(const std::string& b, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(b[at])) |
           std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 8 |
           std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 16 |
           std::uint32_t(static_cast<unsigned char>(b[at + 3])) << 24;
}

} // namespace

TEST(WVBitmap, WriterAndSize) {
    // 2 by 2: red, green on top; blue, white below.
    const std::string bmp = WriteBmp32(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    ASSERT_EQ(bmp.size(), 14u + 40u + 16u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Get32(bmp, 2), bmp.size());
    EXPECT_EQ(Get32(bmp, 10), 54u);
    EXPECT_EQ(Get32(bmp, 54), 0x0000FFu) << "the bottom row first";
    EXPECT_EQ(Get32(bmp, 54 + 8), 0xFF0000u);
    EXPECT_EQ(BmpSize(bmp), (TImageSize{2, 2}));
    EXPECT_TRUE(WriteBmp32(0, 2, {}).empty());
    EXPECT_TRUE(WriteBmp32(2, 2, {1}).empty()) << "too few pixels";
    EXPECT_FALSE(BmpSize("GIF89a"));
    EXPECT_FALSE(BmpSize("BM"));
}

TEST(WVBitmap, FallbackPicture) {
    EXPECT_EQ(FallbackPictureBase64().size(), 2804u);
    const std::string bmp = FallbackPicture();
    ASSERT_EQ(bmp.size(), 2102u);
    EXPECT_EQ(BmpSize(bmp), (TImageSize{32, 32}));
    EXPECT_EQ(bmp[28], 8) << "8 bits per pixel";
    EXPECT_EQ(Get32(bmp, 46), 256u) << "a palette of 256";
    EXPECT_EQ(Get32(bmp, 10), 14u + 40u + 1024u);
}
