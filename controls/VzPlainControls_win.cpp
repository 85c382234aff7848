/*
 * Registers the five controls for form streaming and holds the dark first paint of the button and
 * the memo, plus the scroll box's setup after loading. Button and memo each act on their first
 * WM_PAINT in the dark look and note it in FDarkPainted, so that later paints go to the base
 * class. The button recolours itself and still paints in the same pass, while the memo moves into
 * a new panel and leaves its painting to a later message.
 */
#include "controls/VzPlainControls.h"

#include "controls/VzPanel.h"
#include "controls/mycolors.h"
#include "controls/mydarkmode.h"
#include "platform/forms/streaming.h"
#include "util/mytool_dpi.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzButton>("TVzButton");
    RegisterComponentClass<TVzComboBox>("TVzComboBox");
    RegisterComponentClass<TVzSpinEdit>("TVzSpinEdit");
    RegisterComponentClass<TVzMemo>("TVzMemo");
    RegisterComponentClass<TVzScrollBox>("TVzScrollBox");
    return true;
}();

} // namespace

LRESULT TVzButton::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT && FDark && !FDarkPainted) {
        FDarkPainted = true;
        SetDarkWindowTheme(*this);
        SetColor(DarkFaceColor);
        Font().SetColor(clWhite);
    }
    return TButton::WndProc(msg, wParam, lParam);
}

LRESULT TVzMemo::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT || !FDark || FDarkPainted || !FParent)
        return TMemo::WndProc(msg, wParam, lParam);
    FDarkPainted = true;
    // Into a panel of its own on its parent, in the memo's place, which draws the frame.
    auto* panel = new TVzPanel(FParent);
    panel->SetParent(FParent);
    panel->SetDark(true);
    panel->SetAlign(FAlign);
    if (FAlign != TAlign::alClient)
        panel->SetBounds(FLeft, FTop, FWidth, FHeight);
    panel->SetMyTheme(TVzPanelTheme::ptWindows);
    panel->SetMyThemeLineUpper(true);
    panel->SetMyThemeLineLeft(true);
    panel->SetMyThemeLineRight(true);
    panel->SetMyThemeLineBottom(true);
    // The memo moves only after its alignment and bounds have been copied to the panel, because
    // the alClient set next replaces FAlign.
    SetParent(panel);
    SetAlign(TAlign::alClient);
    // Clears the sunken edge alone and keeps the other extended styles.
    SetWindowLongW(Handle(), GWL_EXSTYLE,
                   GetWindowLongW(Handle(), GWL_EXSTYLE) & ~LONG(WS_EX_CLIENTEDGE));
    DarkFirstPaintNudge(*this);
    return 0;
}

void TVzScrollBox::Loaded() {
    TVzDarkFirstPaint::Loaded();
    HorzScrollBar.Visible = false;
    VertScrollBar.Increment = ScaleDpi(100);
    VertScrollBar.Tracking = false;
    VertScrollBar.Tracking = true;
    UpdateScrollBars();
}

void TVzScrollBox::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "aaa_1UP" || name == "aaa_2DOWN")
        return; // design-time actions, never stored
    TVzDarkFirstPaint::SetProperty(name, value);
}
