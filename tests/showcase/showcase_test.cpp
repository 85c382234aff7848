// The drawing foundations on a real screen: markup labels of every tag drawn by the markup
// painter on the GDI canvas, panels of every theme, header bands, group-box frames and a
// disabled icon. Each form is shown, painted through its own WM_PAINT and saved as a PNG of the
// screen under <build>/screenshots; the link of a markup label is hit through posted mouse input.
#include "controls/VzPanel.h"
#include "controls/mycolors.h"
#include "markup/gdihtmlcanvas.h"
#include "platform/forms/customcontrols.h"
#include "platform/forms/forms.h"
#include "platform/forms/imglist.h"
#include "platform/text.h"
#include "tests/helpers/screenshot_win.h"
#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

void Pump(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
        Application->ProcessMessages();
        Sleep(20);
    }
}

std::string ScreenshotDir() {
    return WinePathOf(SHOWCASE_SCREENSHOTS);
}

// The window's client area on the screen as <build>/screenshots/<name>.png.
bool SaveWindowShot(HWND window, const std::string& name) {
    return SaveClientAreaPng(window, SHOWCASE_SCREENSHOTS, name);
}

// A markup label: the caption is markup, drawn with word wrap; the link under the mouse is
// found by measuring, and a click on it is kept.
class TMarkupView : public TCustomControl {
public:
    explicit TMarkupView(TComponent* owner) : TCustomControl(owner) { SetColor(clWhite); }
    bool Dark = false;
    std::string ClickedLink = "(none)";

    // The height the text needs at the current width.
    int TextHeight() {
        TMyDrawHtmlInfo info;
        ResetCanvasForPaint(Canvas(), *this, BackgroundColor());
        DrawHtml(info, Canvas(), ClientRect(), Caption(), true, {}, 4, Dark, false);
        return info.Height;
    }
    std::string LinkAt(int x, int y) {
        TMyDrawHtmlInfo info;
        ResetCanvasForPaint(Canvas(), *this, BackgroundColor());
        DrawHtml(info, Canvas(), ClientRect(), Caption(), true, {x, y}, 4, Dark, false);
        return info.Link;
    }

protected:
    void Paint() override {
        TMyDrawHtmlInfo info;
        DrawHtml(info, Canvas(), ClientRect(), Caption(), true, {}, 4, Dark, true);
    }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        if (button == TMouseButton::mbLeft)
            ClickedLink = LinkAt(x, y);
        TCustomControl::MouseUp(button, shift, x, y);
    }
};

// An icon as it is and drawn disabled, on white and on the button face.
class TIconView : public TCustomControl {
public:
    explicit TIconView(TComponent* owner) : TCustomControl(owner) {
        SetColor(clWhite);
        Images.SetSize(32, 32);
        Images.AddIcon(LoadIconW(nullptr, IDI_INFORMATION));
        Images.AddIcon(LoadIconW(nullptr, IDI_WARNING));
    }
    TImageList Images{nullptr};

protected:
    void Paint() override {
        TCanvas& c = Canvas();
        c.Brush().SetColor(clBtnFace);
        c.FillRect({0, Height() / 2, Width(), Height()});
        for (int row = 0; row < 2; ++row) {
            const int y = row * (Height() / 2) + 8;
            for (int i = 0; i < 2; ++i) {
                Images.Draw(c.Handle(), 8 + i * 90, y, i, true);
                DrawDisabledGlyph(c, {48 + i * 90, y, 48 + i * 90 + 32, y + 32}, 0, 0, Images, i,
                                  false);
            }
        }
    }
};

const char* ThemeName(TVzPanelTheme t) {
    static const char* names[] = {"ptNone",          "ptWizard", "ptWizard2",  "ptWizardHeader",
                                  "ptWizardHeader2", "ptHeader", "ptGroupBox", "ptBlue",
                                  "ptBlue2010",      "ptSilver", "ptWindows",  "ptWhite",
                                  "ptXPTabsheet",    "ptInfo",   "ptStatusbar"};
    return names[static_cast<int>(t)];
}

// The markup samples: every tag, line breaks, bullets, references, plain text.
const char* const Samples[] = {
    "Plain text without markup, in the default UI font, wrapped at the right edge of the label.",
    "<font face=\"Tahoma\" size=\"9\"><b>bold</b>, <i>italic</i>, <u>underlined</u> and "
    "<b><i>bold italic</i></b> words</font>",
    "<font face=\"Tahoma\" size=\"9\">first line<br>second line<br><br>after an empty "
    "line</font>",
    "<font face=\"Tahoma\" size=\"9\">Visit <a href=\"https://driftpad.example/help\">the help "
    "page</a> or go on.</font>",
    "<font face=\"Tahoma\" size=\"9\"><font color=\"#C00000\">red</font>, <font "
    "color=\"#008000\" size=\"14\">big green</font>, <font face=\"Courier New\">Courier "
    "New</font></font>",
    "<font face=\"Tahoma\" size=\"9\"><background color=\"#FFFF80\">on a yellow "
    "background</background> and back</font>",
    "<font face=\"Tahoma\" size=\"9\"><li>first bullet<br><li>second bullet</font>",
    "<font face=\"Tahoma\" size=\"9\">&copy; 2026 &amp; &lt;b&gt; shown as text, "
    "caf&eacute;, &euro; and Gr\xC3\xBC\xC3\x9F"
    "e</font>",
};

class Showcase : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApplication(); }
};

} // namespace

TEST_F(Showcase, DrawingFoundations) {
    auto* form = CreateForm<TTestForm>(nullptr);
    form->SetCaption("Driftpad drawing showcase");
    form->SetBounds(10, 10, 1060, 760);
    form->SetColor(clBtnFace);

    // Left column: the markup labels, each as high as its text.
    std::vector<TMarkupView*> labels;
    int y = 8;
    for (const char* sample : Samples) {
        auto* label = new TMarkupView(form);
        label->SetParent(form);
        label->SetCaption(sample);
        label->SetBounds(8, y, 320, 40);
        label->SetHeight(label->TextHeight());
        y += label->Height() + 6;
        labels.push_back(label);
    }
    auto* darkLabel = new TMarkupView(form);
    darkLabel->SetParent(form);
    darkLabel->Dark = true;
    darkLabel->SetColor(0x222222);
    darkLabel->SetCaption("<font face=\"Tahoma\" size=\"9\" color=\"#DDDDDD\">On dark: <a "
                          "href=\"x\">a link in the dark colour</a></font>");
    darkLabel->SetBounds(8, y, 320, 40);
    darkLabel->SetHeight(darkLabel->TextHeight());
    y += darkLabel->Height() + 10;

    // Below: a group box with a label inside, a disabled one, a header panel, the icons.
    auto* group = new TVzPanel(form);
    group->SetParent(form);
    group->SetBounds(8, y, 320, 90);
    group->SetMyTheme(TVzPanelTheme::ptGroupBox);
    group->SetMyHeaderCaption("&Options && settings");
    group->SetMyHeaderCaptionLeft(10);
    auto* inGroup = new TMarkupView(form);
    inGroup->SetParent(group);
    inGroup->SetParentColor(true);
    inGroup->SetCaption("A label inside the group box.");
    inGroup->SetBounds(10, 24, 300, 40);
    auto* disabledGroup = new TVzPanel(form);
    disabledGroup->SetParent(form);
    disabledGroup->SetBounds(8, y + 96, 155, 50);
    disabledGroup->SetMyTheme(TVzPanelTheme::ptGroupBox);
    disabledGroup->SetMyHeaderCaption("Disabled");
    disabledGroup->SetEnabled(false);
    auto* header = new TVzPanel(form);
    header->SetParent(form);
    header->SetBounds(173, y + 96, 155, 50);
    header->SetMyTheme(TVzPanelTheme::ptHeader);
    header->SetMyHeaderCaption("Header theme");
    auto* icons = new TIconView(form);
    icons->SetParent(form);
    icons->SetBounds(8, y + 152, 200, 96);

    // Right: a panel of every theme with a header band, edge lines, and the separator and upper
    // line on some.
    const int cols = 3, w = 228, h = 96;
    for (int i = 0; i < 15; ++i) {
        const auto theme = static_cast<TVzPanelTheme>(i);
        auto* p = new TVzPanel(form);
        p->SetParent(form);
        p->SetBounds(340 + (i % cols) * (w + 8), 8 + (i / cols) * (h + 8), w, h);
        p->SetMyTheme(theme);
        p->SetMyHeaderCaption(ThemeName(theme));
        p->SetMyThemeLineUpper(true);
        p->SetMyThemeLineLeft(true);
        p->SetMyThemeLineRight(true);
        p->SetMyThemeLineBottom(true);
        if (i % 2 == 0)
            p->SetMyLineSeparator(true);
        if (theme == TVzPanelTheme::ptWizardHeader || theme == TVzPanelTheme::ptWizardHeader2)
            p->SetMyHeaderHeight(40);
    }
    // A plain panel with bevels and a caption, and a themed status bar with its upper line.
    auto* plain = new TPanel(form);
    plain->SetParent(form);
    plain->SetBounds(340, 8 + 5 * (h + 8), 228, 40);
    plain->SetCaption("TPanel: raised bevel");
    auto* lowered = new TPanel(form);
    lowered->SetParent(form);
    lowered->SetBounds(576, 8 + 5 * (h + 8), 228, 40);
    lowered->SetBevelOuter(TPanelBevel::bvLowered);
    lowered->SetBevelInner(TPanelBevel::bvRaised);
    lowered->SetCaption("lowered outer, raised inner");
    auto* status = new TVzPanel(form);
    status->SetParent(form);
    status->SetAlign(TAlign::alBottom);
    status->SetHeight(24);
    status->SetMyTheme(TVzPanelTheme::ptStatusbar);
    status->SetMyLineUpper(true);
    status->SetMyHeaderCaption("Status bar: aligned to the bottom of the form");
    status->SetMyHeaderHeight(24);

    form->Show();
    SetWindowPos(form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    UpdateWindow(form->Handle());
    Pump();
    EXPECT_TRUE(SaveWindowShot(form->Handle(), "showcase"));

    // The status bar lies along the bottom of the client area, the full width.
    EXPECT_EQ(status->Top() + status->Height(), form->ClientHeight());
    EXPECT_EQ(status->Width(), form->ClientWidth());

    // The link of the fourth label, hit through posted mouse input at its text.
    TMarkupView* link = labels[3];
    int linkX = -1;
    for (int x = 0; x < link->Width() && linkX < 0; ++x)
        if (!link->LinkAt(x, 8).empty())
            linkX = x;
    ASSERT_GE(linkX, 0);
    PostMessageW(link->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(linkX + 5, 8));
    PostMessageW(link->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(linkX + 5, 8));
    PostMessageW(link->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(linkX + 5, 8));
    Pump();
    EXPECT_EQ(link->ClickedLink, "https://driftpad.example/help");
    // Before the link: plain text.
    PostMessageW(link->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 8));
    PostMessageW(link->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(6, 8));
    Pump();
    EXPECT_EQ(link->ClickedLink, "");

    // A panel shows its theme's background.
    const TWindowDC screen(nullptr);
    // ptInfo is panel 13: column 1 of row 4; the point lies below its band.
    POINT info{340 + 1 * (w + 8) + w / 2, 8 + 4 * (h + 8) + h - 20};
    ClientToScreen(form->Handle(), &info);
    EXPECT_EQ(static_cast<TColor>(GetPixel(screen.Get(), info.x, info.y)), 0xE8FFFF);
    Free(form);
}

TEST_F(Showcase, DarkThemes) {
    auto* form = CreateForm<TTestForm>(nullptr);
    form->SetCaption("Driftpad dark panels");
    form->SetBounds(20, 20, 760, 460);
    form->SetColor(0x222222);
    const int cols = 3, w = 240, h = 80;
    for (int i = 0; i < 15; ++i) {
        const auto theme = static_cast<TVzPanelTheme>(i);
        auto* p = new TVzPanel(form);
        p->SetParent(form);
        p->SetDark(true);
        p->SetBounds(8 + (i % cols) * (w + 8), 8 + (i / cols) * (h + 8), w, h);
        p->SetMyTheme(theme);
        p->SetMyHeaderCaption(ThemeName(theme));
        p->SetMyThemeLineLeft(true);
        p->SetMyThemeLineRight(true);
        p->SetMyThemeLineBottom(true);
        p->SetMyLineSeparator(true);
    }
    form->Show();
    SetWindowPos(form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    UpdateWindow(form->Handle());
    Pump();
    EXPECT_TRUE(SaveWindowShot(form->Handle(), "showcase-dark"));
    Free(form);
}

// Which of the default UI fonts the prefix has, and what Windows makes of each name.
TEST_F(Showcase, UiFontsOfThePrefix) {
    std::ofstream report(Utf8ToWide(ScreenshotDir() + "\\fonts.txt").c_str());
    for (const char* name : {"Tahoma", "MS Sans Serif", "Segoe UI"}) {
        TBitmap b(10, 10);
        b.Canvas().Font().SetName(name);
        b.Canvas().Font().SetSize(9);
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(b.Canvas().Handle(), LF_FACESIZE, face);
        const std::string line = std::string(name) + ": listed " +
                                 (Screen->HasFont(name) ? "yes" : "no") + ", drawn with " +
                                 WideToUtf8(face);
        std::cout << line << "\n";
        report << line << "\n";
    }
    EXPECT_TRUE(report.good());
}
