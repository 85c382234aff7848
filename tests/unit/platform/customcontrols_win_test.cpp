/*
 * Runs controls on a real form window and checks layout, painting, mouse input, cursors, fonts and
 * reading from form files. A painted control, TSwatch, has no window of its own, so its parent
 * panel or form paints it and hands it the mouse messages that arrive at the parent's window.
 * Tests therefore send or post messages to the panel's handle and read the outcome from the
 * swatch's log, from a bitmap or from the controls' bounds. The fixture's form owns the controls
 * made on it and frees them at the end of each test.
 */
#include "platform/forms/customcontrols.h"
#include "platform/forms/panels.h"
#include "platform/forms/streaming.h"

#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A painted control that fills itself with one colour and records its mouse input.
class TSwatch : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    TColor Fill = clRed;
    std::vector<std::string> Log;

protected:
    // Draws in the control's own coordinates, with 0, 0 at its top left corner wherever it lies in
    // the parent.
    void Paint() override {
        Canvas().Brush().SetColor(Fill);
        Canvas().FillRect(ClientRect());
    }
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
        Log.push_back("down " + std::to_string(x) + "," + std::to_string(y) +
                      (s.Contains(TShiftStateEnum::ssShift) ? " shift" : ""));
        TGraphicControl::MouseDown(b, s, x, y);
    }
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override {
        Log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
        TGraphicControl::MouseUp(b, s, x, y);
    }
    // Records the click and does not call the base class, unlike the other mouse methods here.
    void Click() override { Log.push_back("click"); }
    void MouseEnter() override {
        Log.push_back("enter");
        TGraphicControl::MouseEnter();
    }
    void MouseLeave() override {
        Log.push_back("leave");
        TGraphicControl::MouseLeave();
    }
};

// Controls created with Form as their owner are freed with it in TearDown, so the tests do not
// free them; forms made without an owner have to be freed by the test.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        Form = CreateForm<TTestForm>(nullptr);
        Form->SetBounds(0, 0, 400, 300);
    }
    void TearDown() override { Free(Form); }

    // The control's client area as WM_PRINTCLIENT paints it.
    static std::unique_ptr<TBitmap> Print(TWinControl& control) {
        // The bitmap has the size of the client area, and its DC travels in the message's WParam,
        // so the picture is taken without showing the form.
        auto b = std::make_unique<TBitmap>(control.ClientWidth(), control.ClientHeight());
        SendMessageW(control.Handle(), WM_PRINTCLIENT,
                     reinterpret_cast<WPARAM>(b->Canvas().Handle()), PRF_CLIENT);
        return b;
    }
    static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

    TTestForm* Form = nullptr;
};

TEST_F(ControlsTest, AlignLaysOutEdgesThenClient) {
    // size serves as the height of a top or bottom panel and as the width of a left or right one;
    // the alignment sets the other dimension.
    const auto panel = [&](TAlign align, int size) {
        auto* p = new TPanel(Form);
        p->SetBounds(0, 0, size, size);
        p->SetParent(Form);
        p->SetAlign(align);
        return p;
    };
    TPanel* top = panel(TAlign::alTop, 30);
    TPanel* bottom = panel(TAlign::alBottom, 20);
    TPanel* left = panel(TAlign::alLeft, 40);
    TPanel* right = panel(TAlign::alRight, 50);
    TPanel* client = panel(TAlign::alClient, 5);
    TPanel* top2 = panel(TAlign::alTop, 10);
    top2->SetTop(100); // below the first top panel, so it comes second
    Form->AlignControls();

    const int w = Form->ClientWidth(), h = Form->ClientHeight();
    EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, w, 30}));
    EXPECT_EQ(top2->BoundsRect(), (TRect{0, 30, w, 40}));
    EXPECT_EQ(bottom->BoundsRect(), (TRect{0, h - 20, w, h}));
    // Top and bottom panels take their room first: left was made before top2, yet it starts at 40,
    // below both top panels (30 + 10).
    EXPECT_EQ(left->BoundsRect(), (TRect{0, 40, 40, h - 20}));
    EXPECT_EQ(right->BoundsRect(), (TRect{w - 50, 40, w, h - 20}));
    EXPECT_EQ(client->BoundsRect(), (TRect{40, 40, w - 50, h - 20}));

    // A new form size lays them out again; a hidden control gives its room away.
    Form->SetBounds(0, 0, 500, 400);
    const int w2 = Form->ClientWidth(), h2 = Form->ClientHeight();
    EXPECT_EQ(client->BoundsRect(), (TRect{40, 40, w2 - 50, h2 - 20}));
    left->SetVisible(false);
    // With the left panel hidden its 40 pixels go to the client panel, which now starts at 0.
    EXPECT_EQ(client->Left(), 0);
    // The window follows its control.
    RECT r;
    GetWindowRect(client->Handle(), &r);
    // The rectangle is passed as two points, which turns its screen coordinates into those of the
    // form's client area.
    MapWindowPoints(nullptr, Form->Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, w2 - 50);
}

TEST_F(ControlsTest, PanelBordersAndBevelsLeaveRoomInside) {
    auto* outer = new TPanel(Form);
    outer->SetParent(Form);
    outer->SetBounds(10, 10, 100, 80);
    outer->SetBorderWidth(3); // + the raised outer bevel of 1
    auto* inner = new TPanel(Form);
    // Owner and parent differ here: the form frees the inner panel, while the outer one holds it
    // and sets the room for its alignment.
    inner->SetParent(outer);
    inner->SetAlign(TAlign::alClient);
    // Border 3 and bevel 1 take 4 pixels on each side: 100 - 4 = 96 and 80 - 4 = 76.
    EXPECT_EQ(inner->BoundsRect(), (TRect{4, 4, 96, 76}));
    outer->SetBevelOuter(TPanelBevel::bvNone);
    // Without the bevel 3 pixels are left on each side. The change of bevel has to lay out the
    // children by itself, as the test does not ask for it.
    EXPECT_EQ(inner->BoundsRect(), (TRect{3, 3, 97, 77}));
}

TEST_F(ControlsTest, PanelPaintsColourBevelsAndChildren) {
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    panel->SetBounds(0, 0, 100, 60);
    panel->SetColor(clWhite);
    auto* swatch = new TSwatch(Form);
    swatch->SetParent(panel);
    swatch->SetBounds(20, 20, 10, 10);

    const auto shot = Print(*panel);
    EXPECT_EQ(shot->PixelColor(50, 50), clWhite);
    // A raised bevel is light at the top left and dark at the bottom right, so the two opposite
    // corners are probed.
    EXPECT_EQ(shot->PixelColor(0, 0), ColorToRGB(clBtnHighlight)); // raised bevel
    EXPECT_EQ(shot->PixelColor(99, 59), ColorToRGB(clBtnShadow));
    EXPECT_EQ(shot->PixelColor(20, 20), clRed);
    // The swatch covers 20 to 29 in both directions; 30 is the first pixel of the panel again.
    EXPECT_EQ(shot->PixelColor(29, 29), clRed);
    EXPECT_EQ(shot->PixelColor(30, 30), clWhite);
    // Hidden painted controls are not drawn; ParentColor follows the panel.
    swatch->SetVisible(false);
    EXPECT_EQ(Print(*panel)->PixelColor(25, 25), clWhite);
    EXPECT_TRUE(swatch->ParentColor());
    EXPECT_EQ(swatch->BackgroundColor(), clWhite);
    // With clDefault on the panel, the swatch's background resolves to clBtnFace.
    panel->SetColor(clDefault);
    EXPECT_EQ(swatch->BackgroundColor(), clBtnFace);
}

TEST_F(ControlsTest, FormPaintsItsPaintedControls) {
    auto* swatch = new TSwatch(Form);
    swatch->SetParent(Form);
    swatch->SetBounds(5, 5, 20, 10);
    swatch->Fill = clBlue;
    Form->SetColor(clYellow);
    // Here the swatch lies directly on the form, so the form has to paint it over its own colour.
    const auto shot = Print(*Form);
    EXPECT_EQ(shot->PixelColor(10, 10), clBlue);
    EXPECT_EQ(shot->PixelColor(30, 30), clYellow);
}

TEST_F(ControlsTest, MouseGoesToThePaintedControlUnderIt) {
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    panel->SetBounds(0, 0, 200, 100);
    auto* swatch = new TSwatch(Form);
    swatch->SetParent(panel);
    swatch->SetBounds(50, 20, 30, 30);
    std::vector<std::string> panelLog;
    panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        panelLog.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    };
    int clicks = 0;
    panel->OnClick = [&](TObject*) { ++clicks; };
    const HWND h = panel->Handle();

    // The messages carry panel coordinates and the swatch lies at 50, 20, so 60, 30 reaches it as
    // 10, 10. The move comes first and brings the "enter".
    PostMessageW(h, WM_MOUSEMOVE, 0, At(60, 30));
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(60, 30));
    PostMessageW(h, WM_LBUTTONUP, MK_SHIFT, At(61, 31));
    PumpMessages();
    EXPECT_EQ(swatch->Log,
              (std::vector<std::string>{"enter", "down 10,10 shift", "up 11,11", "click"}));
    EXPECT_TRUE(swatch->MouseInControl());

    // Released outside the control it went down on: no click.
    swatch->Log.clear();
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(55, 25));
    // The button went down on the swatch, so the release still goes there although it lies
    // outside: 150 - 50 = 100 and 90 - 20 = 70.
    PostMessageW(h, WM_LBUTTONUP, 0, At(150, 90));
    PumpMessages();
    EXPECT_EQ(swatch->Log, (std::vector<std::string>{"down 5,5", "up 100,70"}));

    // Beside it the panel gets the input itself; the painted control is left.
    swatch->Log.clear();
    PostMessageW(h, WM_MOUSEMOVE, 0, At(150, 90));
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(150, 90));
    PostMessageW(h, WM_LBUTTONUP, 0, At(150, 90));
    PumpMessages();
    EXPECT_EQ(swatch->Log, (std::vector<std::string>{"leave"}));
    EXPECT_EQ(panelLog, (std::vector<std::string>{"down 150,90"}));
    // One click in all: the presses that began on the swatch did not count as clicks of the panel.
    EXPECT_EQ(clicks, 1);

    // A disabled painted control lets the input through to its parent.
    swatch->SetEnabled(false);
    swatch->Log.clear();
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(60, 30));
    PostMessageW(h, WM_LBUTTONUP, 0, At(60, 30));
    PumpMessages();
    EXPECT_TRUE(swatch->Log.empty());
    // The panel gets the point in its own coordinates, 60, 30, and not the swatch's 10, 10.
    EXPECT_EQ(panelLog.back(), "down 60,30");
}

TEST_F(ControlsTest, CursorOfThePaintedControlUnderTheMouse) {
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    panel->SetBounds(0, 0, 200, 100);
    auto* swatch = new TSwatch(Form);
    swatch->SetParent(panel);
    swatch->SetBounds(50, 20, 30, 30);
    swatch->SetCursor(crIBeam);
    // WM_SETCURSOR carries no position, so the real mouse pointer is moved to the point before the
    // message is sent.
    const auto setCursorAt = [&](int x, int y) {
        POINT p{x, y};
        ClientToScreen(panel->Handle(), &p);
        SetCursorPos(p.x, p.y);
        return SendMessageW(panel->Handle(), WM_SETCURSOR,
                            reinterpret_cast<WPARAM>(panel->Handle()),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    };
    // The test moves the user's pointer, so its place is kept here and restored at the end.
    POINT saved;
    GetCursorPos(&saved);
    EXPECT_TRUE(setCursorAt(60, 30));
    EXPECT_EQ(GetCursor(), TScreen::Cursors(crIBeam));
    // The screen's cursor wins, and beside the control the panel's own class cursor applies.
    Screen->SetCursor(crHourGlass);
    setCursorAt(60, 30);
    EXPECT_EQ(GetCursor(), TScreen::Cursors(crHourGlass));
    // The screen's cursor has to be taken back, or it would also win in the check beside the
    // control and in later tests.
    Screen->SetCursor(crDefault);
    setCursorAt(150, 90);
    EXPECT_NE(GetCursor(), TScreen::Cursors(crIBeam));
    SetCursorPos(saved.x, saved.y);
}

TEST_F(ControlsTest, FontFollowsTheParentUntilSetItself) {
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    auto* swatch = new TSwatch(Form);
    swatch->SetParent(panel);
    // Changing the font of a control is enough to end its following of the parent; the swatch, not
    // yet changed, takes over name and style.
    panel->Font().SetName("Tahoma");
    panel->Font().SetStyle({TFontStyle::fsBold});
    EXPECT_FALSE(panel->ParentFont());
    EXPECT_TRUE(swatch->ParentFont());
    EXPECT_EQ(swatch->Font().Name(), "Tahoma");
    EXPECT_TRUE(swatch->Font().Style().Contains(TFontStyle::fsBold));
    // From here on the swatch has its own font, so the panel's change to Courier New does not
    // reach it.
    swatch->Font().SetSize(14);
    EXPECT_FALSE(swatch->ParentFont());
    panel->Font().SetName("Courier New");
    EXPECT_EQ(swatch->Font().Name(), "Tahoma");
    // Following again takes the parent's present font at once, not just at its next change.
    swatch->SetParentFont(true);
    EXPECT_EQ(swatch->Font().Name(), "Courier New");
}

// Binds the handler name that the form text uses for OnClick and counts the calls, which shows
// that the event was connected.
class TPanelForm : public TForm {
public:
    explicit TPanelForm(TComponent* owner) : TForm(owner) {
        BindHandler("PanelClick", TNotifyEvent([this](TObject*) { ++Clicks; }));
    }
    std::string ClassName() const override { return "TPanelForm"; }
    int Clicks = 0;
};

TEST_F(ControlsTest, FormFilesSetAppearance) {
    TFormObject desc;
    std::string error;
    ASSERT_TRUE(ParseFormFile(R"(object PanelForm: TPanelForm
  Width = 300
  Height = 200
  object Panel1: TPanel
    Align = alTop
    Height = 40
    Color = clWhite
    BevelOuter = bvNone
    BorderWidth = 2
    Font.Name = 'Tahoma'
    Font.Style = [fsBold, fsItalic]
    Font.Color = $00112233
    HelpContext = 20
    Enabled = False
    OnClick = PanelClick
  end
end
)",
                              desc, error))
        << error;
    // This form has no owner, so it is freed below and not by TearDown.
    auto* form = new TPanelForm(nullptr);
    ReadComponentTree(form, desc);
    auto* panel = dynamic_cast<TPanel*>(form->FindComponent("Panel1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Align(), TAlign::alTop);
    EXPECT_EQ(panel->Color(), clWhite);
    EXPECT_EQ(panel->BevelOuter(), TPanelBevel::bvNone);
    EXPECT_EQ(panel->BorderWidth(), 2);
    EXPECT_EQ(panel->Font().Name(), "Tahoma");
    EXPECT_EQ(panel->Font().Style(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
    // The form file writes the colour in hexadecimal with a dollar sign: $00112233 is 0x112233.
    EXPECT_EQ(panel->Font().Color(), 0x112233);
    // The text never mentions ParentFont; giving font properties is enough to turn it off.
    EXPECT_FALSE(panel->ParentFont());
    EXPECT_EQ(panel->HelpContext(), 20);
    EXPECT_FALSE(panel->Enabled());
    // The handler is called directly, because the file has disabled the panel and mouse input
    // would not test the connection.
    panel->OnClick(panel);
    EXPECT_EQ(form->Clicks, 1);
    Free(form);

    TFormObject bad;
    // The parser accepts an unknown colour name, since it checks the form of the text; the name is
    // rejected when the tree is read into components.
    ASSERT_TRUE(ParseFormFile("object F: TPanelForm\n  object P: TPanel\n    Color = clNoSuch\n"
                              "  end\nend\n",
                              bad, error));
    auto* form2 = new TPanelForm(nullptr);
    EXPECT_THROW(ReadComponentTree(form2, bad), EFormError);
    // Reading stopped halfway with an exception, but the form itself is still there and has to be
    // freed.
    Free(form2);
}

TEST_F(ControlsTest, FindControlOfAWindow) {
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    EXPECT_EQ(TWinControl::FindControl(panel->Handle()), panel);
    EXPECT_EQ(TWinControl::FindControl(Form->Handle()), Form);
    // A window that belongs to no control gives nullptr, not an error.
    EXPECT_EQ(TWinControl::FindControl(GetDesktopWindow()), nullptr);
}

} // namespace
