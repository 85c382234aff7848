// The image list: icons and strips added, drawn, read back and cleared.
#include "platform/forms/imglist.h"

#include <gtest/gtest.h>

namespace {

// A 32-bit bitmap of count pictures of 16 x 16 side by side, each filled with its own colour.
HBITMAP Strip(int count) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16 * count, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16 * count; ++x)
            pixels[y * 16 * count + x] = 0xFF000000u | static_cast<std::uint32_t>(x / 16 + 1);
    }
    return bitmap;
}

} // namespace

TEST(ImageList, AddsStripsAndIconsAndClears) {
    TImageList list(nullptr);
    EXPECT_EQ(list.Count(), 0);
    const HBITMAP strip = Strip(3);
    EXPECT_EQ(list.AddStrip(strip), 0);
    DeleteObject(strip);
    EXPECT_EQ(list.Count(), 3);

    const HICON icon = list.GetIcon(1);
    ASSERT_TRUE(icon);
    EXPECT_EQ(list.AddIcon(icon), 3);
    DestroyIcon(icon);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetIcon(4), nullptr);
    EXPECT_EQ(list.AddIcon(nullptr), -1);

    const HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(list.Draw(dc, 0, 0, 3));
    EXPECT_FALSE(list.Draw(dc, 0, 0, 4));
    DeleteDC(dc);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.SetSize(24, 24);
    EXPECT_EQ(list.Width(), 24);
    const HBITMAP wide = Strip(3); // 48 pixels: two pictures of 24
    EXPECT_EQ(list.AddStrip(wide), 0);
    DeleteObject(wide);
    EXPECT_EQ(list.Count(), 2);
}

// The launcher's small list goes back to its own pictures before every load, which appends the
// icons of the entries again.
TEST(ImageList, TruncatingKeepsTheFirstPictures) {
    TImageList list(nullptr);
    const HBITMAP strip = Strip(12);
    list.AddStrip(strip);
    DeleteObject(strip);
    for (int load = 0; load < 3; ++load) {
        list.TruncateTo(12);
        EXPECT_EQ(list.Count(), 12);
        list.AddIcon(LoadIconW(nullptr, IDI_APPLICATION));
        list.AddIcon(LoadIconW(nullptr, IDI_WARNING));
        EXPECT_EQ(list.Count(), 14);
    }
    list.TruncateTo(20);
    EXPECT_EQ(list.Count(), 14);
    list.TruncateTo(-1);
    EXPECT_EQ(list.Count(), 0);
}
