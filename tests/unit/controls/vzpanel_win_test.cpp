/*
 * Runs the real panel control on a test form: its setters, the pixels it paints and its properties
 * read from form file text. Setters are checked through the getters, painting by having the
 * control draw into a bitmap and reading pixels back. Painting also changes the control, since it
 * clears the caption and sets the colour, so some getters are read after Print.
 */
#include "controls/VzPanel.h"

#include "platform/forms/streaming.h"
#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class VzPanelWin : public ::testing::Test {
protected:
    // The application has to exist before a form is created. The panel is owned by the form, so
    // TearDown frees both with one call.
    void SetUp() override {
        EnsureTestApplication();
        Form = CreateForm<TTestForm>(nullptr);
        Panel = new TVzPanel(Form);
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 200, 100);
    }
    void TearDown() override { Free(Form); }
    // SendMessageW returns after the panel has handled the message, so the bitmap is complete and
    // the form need not be shown.
    std::unique_ptr<TBitmap> Print() {
        auto b = std::make_unique<TBitmap>(Panel->Width(), Panel->Height());
        SendMessageW(Panel->Handle(), WM_PRINTCLIENT,
                     reinterpret_cast<WPARAM>(b->Canvas().Handle()), PRF_CLIENT);
        return b;
    }
    TTestForm* Form = nullptr;
    TVzPanel* Panel = nullptr;
};

} // namespace

TEST_F(VzPanelWin, DefaultsAndSetters) {
    EXPECT_EQ(Panel->BevelOuter(), TPanelBevel::bvNone);
    EXPECT_EQ(Panel->BevelInner(), TPanelBevel::bvNone);
    EXPECT_EQ(Panel->BorderStyle(), TBorderStyle::bsNone);
    EXPECT_EQ(Panel->MyHeaderHeight(), 28);
    EXPECT_EQ(Panel->MyColorSeparator(), 0xAA6644);
    // Outside 16 to 200 the setter falls back to 28, even when another height was set before.
    Panel->SetMyHeaderHeight(10);
    EXPECT_EQ(Panel->MyHeaderHeight(), 28);
    Panel->SetMyHeaderHeight(300);
    EXPECT_EQ(Panel->MyHeaderHeight(), 28);
    Panel->SetMyHeaderHeight(40);
    EXPECT_EQ(Panel->MyHeaderHeight(), 40);
    Panel->SetMyTheme(TVzPanelTheme::ptWizardHeader);
    Panel->SetMyHeaderHeight(50);
    // Under this theme the header height drives the panel height, 50 + 1 = 51. That matches the
    // painter, whose band for ptWizardHeader is one row less than the panel.
    EXPECT_EQ(Panel->Height(), 51);

    EXPECT_EQ(Panel->BorderWidth(), 0);
    Panel->SetMyThemeLineLeft(true);
    // Switching a line on raises a border width of 0 to 1; a wider border, as the 3 below, is left
    // alone.
    EXPECT_EQ(Panel->BorderWidth(), 1);
    Panel->SetBorderWidth(3);
    Panel->SetMyLineUpper(true);
    EXPECT_EQ(Panel->BorderWidth(), 3);
    Panel->SetDark(true);
    // Switching to dark also replaces the separator colour, here the default 0xAA6644.
    EXPECT_EQ(Panel->MyColorSeparator(), 0x666666);
}

TEST_F(VzPanelWin, PaintShowsThemeHeaderAndLinesButNoCaption) {
    Panel->SetMyTheme(TVzPanelTheme::ptInfo);
    Panel->SetMyHeaderCaption("Header");
    Panel->SetMyThemeLineBottom(true);
    Panel->SetCaption("hidden");
    const auto shot = Print();
    EXPECT_EQ(Panel->Caption(), ""); // painting clears it
    EXPECT_EQ(Panel->Color(), 0xE8FFFF);
    EXPECT_EQ(shot->PixelColor(100, 60), 0xE8FFFF);
    EXPECT_EQ(shot->PixelColor(199, 2), 0xE8FFFF); // the band of ptInfo is one colour
    // A bitmap holds real RGB values, so the system colour has to be resolved before comparing.
    EXPECT_EQ(shot->PixelColor(100, 99), ColorToRGB(clBtnShadow));
    // The caption is drawn in the band, in its colour.
    int captionPixels = 0;
    for (int y = 0; y < 28; ++y)
        for (int x = 8; x < 100; ++x)
            captionPixels += shot->PixelColor(x, y) != 0xE8FFFF;
    // The exact number depends on how the font is rendered, so the test asks for a clear minimum.
    EXPECT_GT(captionPixels, 20);

    Panel->SetMyTheme(TVzPanelTheme::ptNone);
    Panel->SetColor(clWhite);
    Panel->SetMyHeaderCaption("-");
    const auto plain = Print();
    EXPECT_EQ(plain->PixelColor(100, 60), clWhite);
    EXPECT_EQ(plain->PixelColor(100, 0), clWhite);  // band from white...
    EXPECT_NE(plain->PixelColor(100, 27), clWhite); // ... to the shadow colour
    EXPECT_EQ(plain->PixelColor(100, 99), clWhite); // ptNone: no edge lines
}

TEST_F(VzPanelWin, SeparatorInTheMiddleRow) {
    // A height of 21 puts the separator in row 21 / 2 = 10, with plain background directly above
    // and below.
    Panel->SetBounds(0, 0, 100, 21);
    Panel->SetMyTheme(TVzPanelTheme::ptWhite);
    Panel->SetMyLineSeparator(true);
    const auto shot = Print();
    EXPECT_EQ(shot->PixelColor(0, 10), 0xAA6644);
    EXPECT_EQ(shot->PixelColor(0, 9), clWhite);
    EXPECT_EQ(shot->PixelColor(0, 11), clWhite);
    EXPECT_GT(Red(shot->PixelColor(90, 10)), Red(shot->PixelColor(10, 10)));
}

TEST_F(VzPanelWin, FormFileProperties) {
    TFormObject desc;
    std::string error;
    ASSERT_TRUE(ParseFormFile(R"(object TestForm: TTestForm
  object Box: TVzPanel
    MyTheme = ptGroupBox
    MyHeaderCaption = 'Options'
    MyHeaderCaptionLeft = 10
    MyHeaderHeight = 17
    MyThemeLineBottom = True
    Color = $00F8F8F8
  end
end
)",
                              desc, error))
        << error;
    // The reader gets the class as a name from the text, so TVzPanel must be registered under it.
    EXPECT_TRUE(IsComponentClassRegistered("TVzPanel"));
    auto* form = new TTestForm(nullptr);
    ReadComponentTree(form, desc);
    auto* box = dynamic_cast<TVzPanel*>(form->FindComponent("Box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->MyTheme(), TVzPanelTheme::ptGroupBox);
    EXPECT_EQ(box->MyHeaderCaption(), "Options");
    EXPECT_EQ(box->MyHeaderCaptionLeft(), 10);
    // 17 lies within the accepted range, so it survives the setter's fallback to 28.
    EXPECT_EQ(box->MyHeaderHeight(), 17);
    EXPECT_TRUE(box->MyThemeLineBottom());
    EXPECT_EQ(box->Color(), 0xF8F8F8);
    Free(form);
}
