// The icon image: it shows an image of its list, follows the list when it changes and, with
// AutoSize, takes the list's image size on the next paint.
#include "controls/VzIconImage.h"
#include "controls/mySkinToolbar.h"

#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

namespace {

void PaintNow(TForm& form) {
    RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages();
}

TEST(VzIconImage, FollowsItsListAndItsSize) {
    EnsureTestApplication();
    TTestForm* form = CreateForm<TTestForm>(nullptr);
    form->SetBounds(0, 0, 200, 200);
    auto* small = new TImageList(form);
    small->AddIcon(LoadIconW(nullptr, IDI_WARNING));
    auto* large = new TImageList(form);
    large->SetSize(48, 48);
    large->AddIcon(LoadIconW(nullptr, IDI_ERROR));
    auto* icon = new TVzIconImage(form);
    icon->SetParent(form);
    icon->AutoSize = true;
    EXPECT_EQ(icon->Width(), 16);
    EXPECT_EQ(icon->ImageIndex(), -1);
    icon->SetImages(small);
    EXPECT_EQ(icon->Picture().Width(), 0) << "ImageIndex -1 loads nothing";
    icon->SetImageIndex(0);
    EXPECT_EQ(icon->Picture().Width(), 16);
    form->Show();
    PaintNow(*form);
    EXPECT_EQ(icon->Width(), 16);
    // Another list of 48-pixel images: the next paint takes the new size.
    icon->SetImages(large);
    PaintNow(*form);
    EXPECT_EQ(icon->Width(), 48);
    EXPECT_EQ(icon->Height(), 48);
    EXPECT_EQ(icon->Picture().Width(), 48);
    // The list rebuilt at another size (as for another density) is followed through its link.
    TImageList copy(nullptr);
    ScaleImageListFromOriginal(*large, copy, 32);
    PaintNow(*form);
    EXPECT_EQ(icon->Width(), large->Width());
    // A freed list leaves the control without one.
    Free(large);
    EXPECT_EQ(icon->Images(), nullptr);
    EXPECT_EQ(icon->ImageIndex(), -1);
    Free(form);
}

} // namespace
