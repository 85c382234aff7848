// Image lists rebuilt for the screen's density from their unscaled copies: 16-pixel pictures
// stay 16 at 96 pixels per inch and become 24 at 144 (ctest runs this test in a prefix of each;
// DRIFTPAD_TEST_PPI says which).
#include "controls/mySkinToolbar.h"
#include "platform/forms/forms.h"
#include "platform/forms/imglist.h"
#include "util/mytool_dpi.h"
#include "util/mytool_icons.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int ExpectedPixelsPerInch() {
    const char* value = std::getenv("DRIFTPAD_TEST_PPI");
    return value ? std::atoi(value) : 96;
}

// A list of count solid pictures of 16 x 16, picture i in colour i + 1.
void Fill(TImageList& list, int count) {
    list.SetSize(16, 16);
    for (int i = 0; i < count; ++i) {
        TIconPixels pixels{16, 16, std::vector<std::uint32_t>(256, 0xFF000000u | unsigned(i + 1))};
        const HICON icon = PixelsToIcon(pixels);
        list.AddIcon(icon);
        DestroyIcon(icon);
    }
}

std::uint32_t CentrePixel(const TImageList& list, int index) {
    const HICON icon = list.GetIcon(index);
    TIconPixels pixels;
    IconToPixels(icon, pixels);
    DestroyIcon(icon);
    return pixels.Pixels.empty() ? 0 : pixels.Pixels[pixels.Pixels.size() / 2 + pixels.Width / 2];
}

} // namespace

TEST(ImageListScaling, RebuildsFromTheUnscaledCopy) {
    TScreen screen;
    Screen = &screen;
    const int size = ExpectedPixelsPerInch() == 144 ? 24 : 16;
    TImageList list(nullptr), copy(nullptr);
    Fill(list, 3);
    for (int round = 0; round < 2; ++round) {
        ScaleImageListFromOriginal(list, copy, 16);
        EXPECT_EQ(list.Width(), size);
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(copy.Width(), 16) << "the copy keeps the design size";
        EXPECT_EQ(copy.Count(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(CentrePixel(list, i) & 0xFFFFFF, unsigned(i + 1)) << i;
    }
    // Another density (here: another design size) starts from the copy again, not from the
    // scaled pictures.
    ScaleImageListFromOriginal(list, copy, 32);
    EXPECT_EQ(list.Width(), IconSizeForDpi(32));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(copy.Width(), 16);
    Screen = nullptr;
}
