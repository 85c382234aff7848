#include "controls/mydarkmode.h"

#include "controls/VzPanel.h"
#include "platform/editor/synedit.h"
#include "platform/forms/canvas.h"
#include "platform/forms/formfile.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "platform/optionalapi.h"
#include "platform/vtree/VirtualTrees.h"
#include "util/mytool_forms.h"

void ApplyDarkMode(TForm& form) {
    if (!IsDarkMode())
        return;
    form.SetColor(DarkFaceColor);
    form.Font().SetColor(DarkTextColor);
    ApplyFormSkins(&form, false);
    UseDarkWindowColors(form.Handle());
    // The component library's controls take their dark look through their dark flag; of the
    // class library's own controls, labels get the dark colours.
    for (TComponent* c : form.Components()) {
        auto* control = dynamic_cast<TControl*>(c);
        if (!control)
            continue;
        if (control->ClassName() == "TLabel") {
            if (control->Font().Color() == clDefault)
                control->Font().SetColor(DarkTextColor);
            control->SetColor(DarkFaceColor);
        } else {
            control->SetDark(true);
        }
    }
}

void SetDarkWindowTheme(TControl& control) {
    if (!IsDarkMode() || !OptionalApi().SetWindowTheme)
        return;
    auto* window = dynamic_cast<TWinControl*>(&control);
    if (!window)
        return;
    const std::string kind = control.ClassName();
    const wchar_t* theme = nullptr;
    if (kind == "TVzEdit" || kind == "TVzComboBox" || kind == "TVzSpinEdit")
        theme = L"DarkMode_CFD";
    else if (kind == "TVzMemo" || kind == "TVzButton" || kind == "TVzBitBtn" ||
             kind == "TVzLogMemo" || kind == "TVzScrollBox" || kind == "TWebViewLite" ||
             dynamic_cast<TLazVirtualStringTree*>(&control))
        theme = L"DarkMode_Explorer";
    if (!theme)
        return;
    OptionalApi().SetWindowTheme(window->Handle(), theme, nullptr);
    // The HTML view's two scroll bars are windows of their own.
    if (kind == "TWebViewLite")
        for (TControl* child : window->Controls())
            if (child->ClassName() == "TScrollBar")
                OptionalApi().SetWindowTheme(static_cast<TWinControl*>(child)->Handle(), theme,
                                             nullptr);
}

void DarkFirstPaintNudge(TWinControl& control) {
    SetDarkWindowTheme(control);
    // This pass paints nothing, yet its area counts as painted, or WM_PAINT would come back
    // without end; the width nudged by one pixel and back makes the system paint it anew.
    ValidateRect(control.Handle(), nullptr);
    control.SetWidth(control.Width() - 1);
    control.SetWidth(control.Width() + 1);
    InvalidateRect(control.Handle(), nullptr, TRUE);
}

void UseDarkWindowColors(HWND window) {
    const auto set = OptionalApi().SetWindowCompositionAttribute;
    if (!set || !window)
        return;
    INT dark = -1;
    TOptionalApi::TWindowCompositionData data{26, &dark, sizeof(dark)};
    set(window, &data);
}

void SetTreeColors(TLazVirtualStringTree& tree, bool dark) {
    const TTreeColorSet set = TreeColorSet(dark);
    SetTreeModelColors(tree, dark);
    tree.SetColor(set.TreeColor);
    tree.Font().SetColor(set.FontColor);
    tree.HeaderFont().SetColor(set.HeaderFontColor);
    tree.Invalidate();
}

void DrawTreeHeaderCell(TCanvas& canvas, const TRect& rect, bool pressed, bool dark) {
    const TTreeHeaderColors colors = TreeHeaderColors(dark);
    TRect r = rect;
    canvas.Brush().SetColor(colors.Fill);
    canvas.FillRect(r);
    r.Bottom -= ScaleByMainFormDpi(1);
    if (pressed) {
        RECT edge{r.Left, r.Top, r.Right, r.Bottom};
        DrawEdge(canvas.Handle(), &edge, BDR_RAISEDOUTER, BF_LEFT);
        return;
    }
    DrawThemeGradient(canvas, r, colors.GradientTop, colors.GradientBottom);
    r.Bottom -= ScaleByMainFormDpi(1);
    canvas.Pen().SetColor(colors.Separator);
    canvas.MoveTo(r.Right - 1, 0);
    canvas.LineTo(r.Right - 1, r.Bottom);
}

void WrapInThemedPanel(TControl& control) {
    TWinControl* parent = control.Parent();
    if (!parent)
        return;
    auto* panel = new TVzPanel(control.Owner());
    panel->SetDark(true);
    panel->SetParent(parent);
    panel->SetAlign(control.Align());
    if (control.Align() != TAlign::alClient)
        panel->SetBounds(control.Left(), control.Top(), control.Width(), control.Height());
    panel->SetMyTheme(TVzPanelTheme::ptWindows);
    panel->SetMyThemeLineUpper(true);
    panel->SetMyThemeLineLeft(true);
    panel->SetMyThemeLineRight(true);
    panel->SetMyThemeLineBottom(true);
    control.SetParent(panel);
    control.SetAlign(TAlign::alClient);
    // The panel draws the frame: edit controls and the editor lose their own.
    if (auto* editor = dynamic_cast<TSynEdit*>(&control)) {
        editor->SetBorder(false);
    } else if (control.ClassName() == "TWebViewLite") {
        // The HTML view lives in a library above this one: its published setting is set.
        control.SetProperty("aaa_Border", TFormValue{TFormValue::Kind::Ident, 0, "False", {}});
    } else if (auto* edit = dynamic_cast<TEdit*>(&control); edit && edit->HandleAllocated()) {
        const HWND h = edit->Handle();
        SetWindowLongPtrW(h, GWL_EXSTYLE,
                          GetWindowLongPtrW(h, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_CLIENTEDGE));
        SetWindowPos(h, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

int MainFormDpi() {
    // Forms are scaled for the screen's density when they are made, so the main form's pixels
    // per inch are the screen's.
    return Screen ? Screen->PixelsPerInch() : 96;
}

int ScaleByMainFormDpi(int n) {
    return Screen ? n * MainFormDpi() / 96 : n;
}

void DrawThemeGradient(TCanvas& canvas, const TRect& rect, TColor a, TColor b) {
    DrawVerticalGradient(canvas, rect, a, b);
}
