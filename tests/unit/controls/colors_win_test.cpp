/*
 * Draws with the colour and dark mode helpers on real Windows objects and reads the result back.
 * The ColorsWin tests paint on an in-memory bitmap and check single pixels; the DarkMode tests
 * build small forms and check the properties the helpers set on them. The DarkMode tests switch
 * DarkModeAllForms on only around the call under test, and the one that installs the utility seams
 * empties them again, because both outlive a test.
 */
#include "controls/VzPanel.h"
#include "controls/componentseams.h"
#include "controls/mycolors.h"
#include "controls/mydarkmode.h"
#include "platform/forms/canvas.h"
#include "platform/forms/customcontrols.h"
#include "platform/forms/imglist.h"
#include "platform/forms/stdctrls.h"
#include "tests/unit/platform/app_env_win.h"
#include "util/mytool_forms.h"
#include "util/mytool_seams.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own 80 by 40 bitmap, filled white, so a pixel that is still white was not
// touched. At reads the same bitmap that Canvas draws on.
class ColorsWin : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        Bitmap.SetSize(80, 40);
        Canvas().Brush().SetColor(clWhite);
        Canvas().FillRect({0, 0, 80, 40});
    }
    TCanvas& Canvas() { return Bitmap.Canvas(); }
    TColor At(int x, int y) { return Bitmap.PixelColor(x, y); }
    TBitmap Bitmap;
};

} // namespace

TEST_F(ColorsWin, TextFrameAndCaptionWidth) {
    Canvas().Font().SetName("Tahoma");
    TRect r{0, 0, 80, 40};
    // DT_CALCRECT measures without drawing: it shrinks r to the text and the call returns the
    // height.
    EXPECT_EQ(DrawCanvasText(Canvas(), "Wg", r, DT_SINGLELINE | DT_CALCRECT),
              Canvas().TextHeight("Wg"));
    EXPECT_EQ(r.Width(), Canvas().TextWidth("Wg"));
    // Centred vertically: DrawTextW counts the space above the line too.
    TRect e{0, 0, 80, 40};
    const int h = Canvas().TextHeight("x");
    // With h = 14 the text ends at (40 - 14) / 2 + 14 = 27; the tolerance of 1 takes up the
    // rounding when 40 - h is odd.
    EXPECT_NEAR(DrawCanvasTextEllipsis(Canvas(), "x", e), (40 - h) / 2 + h, 1);

    // "&&" is measured as both characters, a single "&" not at all.
    EXPECT_EQ(CaptionWidth(Canvas(), "&File"), Canvas().TextWidth("File"));
    EXPECT_EQ(CaptionWidth(Canvas(), "A&&B"), Canvas().TextWidth("A&&B"));
    EXPECT_GT(CaptionWidth(Canvas(), "A&&B"), Canvas().TextWidth("A&B"));

    // The ellipsis call above has drawn its text, so the canvas is whitened again before the
    // inside of the frame is checked.
    Canvas().Brush().SetColor(clWhite);
    Canvas().FillRect({0, 0, 80, 40});
    // The right and bottom coordinates belong to the frame: (20, 20) is painted, which a GDI fill
    // of the same rectangle would leave out.
    DrawFrameRect(Canvas(), {10, 10, 20, 20}, clRed);
    for (const TPoint p : {TPoint{10, 10}, TPoint{20, 10}, TPoint{20, 20}, TPoint{10, 20},
                           TPoint{15, 10}, TPoint{20, 15}})
        EXPECT_EQ(At(p.X, p.Y), clRed) << p.X << "," << p.Y;
    EXPECT_EQ(At(15, 15), clWhite);
}

TEST_F(ColorsWin, GradientsRunFromFirstToSecondColour) {
    DrawHorizontalGradient(Canvas(), {0, 0, 80, 10}, clBlack, clWhite, true);
    EXPECT_EQ(At(0, 5), clBlack);
    // The last column is at 79/80 of the way, about 252, so it is close to white without reaching
    // it.
    EXPECT_GT(Red(At(79, 5)), 240);
    EXPECT_LT(Red(At(40, 5)), 140);
    EXPECT_EQ(At(0, 10), clWhite); // below the rectangle
    DrawVerticalGradient(Canvas(), {0, 10, 80, 40}, clRed, clBlue);
    EXPECT_EQ(At(5, 10), clRed);
    EXPECT_GT(Blue(At(5, 39)), 240);
    DrawThemeGradient(Canvas(), {0, 0, 10, 10}, clLime, clLime);
    EXPECT_EQ(At(5, 5), clLime);
}

TEST_F(ColorsWin, DisabledIconIsAShadeOfTheBackground) {
    TImageList images(nullptr);
    images.SetSize(32, 32);
    ASSERT_EQ(images.AddIcon(LoadIconW(nullptr, IDI_WARNING)), 0);
    // The rectangle is 40 wide but the list's images are 32, so only 4 to 35 may change; the pixel
    // at x = 40 lies inside the rectangle and outside the image.
    DrawDisabledGlyph(Canvas(), {4, 4, 44, 44}, 0, 0, images, 0, false);
    int changed = 0;
    for (int y = 4; y < 36; ++y)
        for (int x = 4; x < 36; ++x) {
            const TColor c = At(x, y);
            EXPECT_EQ(Red(c), Green(c));
            EXPECT_EQ(Green(c), Blue(c));
            // The darkest result is a black icon pixel over white: 255 * 170 / 256 = 169, which is
            // the bound here.
            EXPECT_GE(Red(c), 255 * 2 / 3 - 1);
            changed += c != clWhite;
        }
    EXPECT_GT(changed, 100);        // the icon shows
    EXPECT_EQ(At(40, 20), clWhite); // cut to the list's size

    TBitmap a(2, 2), b(3, 3);
    b.Pixels()[0] = 0x00808080;
    TintImage(a, b, false); // sizes differ: nothing changes
    EXPECT_EQ(b.Pixels()[0], 0x00808080u);
}

TEST_F(ColorsWin, TreeHeaderCell) {
    DrawTreeHeaderCell(Canvas(), {0, 0, 40, 20}, false, false);
    const TTreeHeaderColors c = TreeHeaderColors(false);
    EXPECT_EQ(At(5, 19), ColorToRGB(c.Fill)); // the bottom row keeps the fill
    EXPECT_EQ(At(39, 5), ColorToRGB(c.Separator));
    EXPECT_EQ(At(5, 0), ColorToRGB(c.GradientTop));
    // The second cell starts at x = 40, right after the first one's separator column at 39. With
    // the third argument true its middle shows the plain fill.
    DrawTreeHeaderCell(Canvas(), {40, 0, 80, 20}, true, false);
    EXPECT_EQ(At(60, 10), ColorToRGB(c.Fill));
}

// A control of the component library that has a dark look of its own.
class TDarkAwareControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // The base call comes first so that Dark() reports the new state; the counter then reveals a
    // control that is switched twice.
    void SetDark(bool dark) override {
        TCustomControl::SetDark(dark);
        ++Switched;
    }
    int Switched = 0;
};

TEST(DarkMode, SwitchesOffChangeNothing) {
    EnsureTestApplication();
    auto* form = CreateForm<TTestForm>(nullptr);
    auto* panel = new TVzPanel(form);
    panel->SetParent(form);
    auto* label = new TLabel(form);
    label->SetParent(form);
    auto* own = new TDarkAwareControl(form);
    own->SetParent(form);
    ApplyDarkMode(*form);
    SetDarkWindowTheme(*panel);
    EXPECT_EQ(form->Color(), clDefault);
    EXPECT_FALSE(panel->Dark());
    EXPECT_EQ(own->Switched, 0);
    EXPECT_EQ(label->Color(), clDefault);

    // The switch is needed only during the call: the colours are stored in the controls and stay
    // after it is off.
    DarkModeAllForms = true;
    ApplyDarkMode(*form);
    DarkModeAllForms = false;
    EXPECT_EQ(form->Color(), 0x222222);
    EXPECT_EQ(form->Font().Color(), 0xDDDDDD);
    EXPECT_TRUE(panel->Dark());
    EXPECT_EQ(panel->Color(), 0x222222);
    EXPECT_TRUE(own->Dark()); // every library control through its dark flag
    EXPECT_EQ(own->Switched, 1);
    EXPECT_FALSE(label->Dark()); // the plain label takes the colours only
    EXPECT_EQ(label->Font().Color(), 0xDDDDDD);
    EXPECT_EQ(label->Color(), 0x222222);
    EXPECT_EQ(MainFormDpi(), Screen->PixelsPerInch());
    // At 144 pixels per inch, 10 becomes 15.
    EXPECT_EQ(ScaleByMainFormDpi(10), 10 * Screen->PixelsPerInch() / 96);
    UseDarkWindowColors(form->Handle());
    Free(form);
}

TEST(DarkMode, ShownFormsTurnDarkThroughTheInstalledSeams) {
    EnsureTestApplication();
    InstallComponentSeams();
    EXPECT_TRUE(UtilitySeams().MessageDialog);
    EXPECT_TRUE(UtilitySeams().ChoiceDialogTopmost);
    auto* form = CreateForm<TTestForm>(nullptr);
    ShowFormCommon(form, false);
    EXPECT_EQ(form->Color(), clDefault); // both switches off
    DarkModeAllForms = true;
    ShowFormCommon(form, false);
    DarkModeAllForms = false;
    EXPECT_EQ(form->Color(), 0x222222);
    Free(form);
    // The seams are shared by the whole process; emptying them keeps the installed hooks out of
    // later tests.
    UtilitySeams() = TUtilitySeams{};
}

TEST(DarkMode, WrapInThemedPanel) {
    EnsureTestApplication();
    auto* form = CreateForm<TTestForm>(nullptr);
    auto* inner = new TPanel(form);
    inner->SetParent(form);
    inner->SetBounds(10, 20, 100, 50);
    // The wrapper takes over the inner panel's place and bounds, and the inner panel fills it. The
    // border of 1 on each side leaves (1, 1, 99, 49) of the 100 by 50.
    WrapInThemedPanel(*inner);
    auto* wrap = dynamic_cast<TVzPanel*>(inner->Parent());
    ASSERT_NE(wrap, nullptr);
    EXPECT_EQ(wrap->Parent(), form);
    EXPECT_EQ(wrap->BoundsRect(), (TRect{10, 20, 110, 70}));
    EXPECT_EQ(wrap->MyTheme(), TVzPanelTheme::ptWindows);
    EXPECT_TRUE(wrap->MyThemeLineUpper() && wrap->MyThemeLineLeft() && wrap->MyThemeLineRight() &&
                wrap->MyThemeLineBottom());
    EXPECT_EQ(wrap->BorderWidth(), 1);
    EXPECT_EQ(inner->Align(), TAlign::alClient);
    EXPECT_EQ(inner->BoundsRect(), (TRect{1, 1, 99, 49}));
    Free(form);
}
