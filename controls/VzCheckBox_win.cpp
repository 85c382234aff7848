/*
 * Paints check boxes and radio buttons in two passes: the native control draws first, then
 * AfterPaint adds markup or dark text beside the box, fits the width and arranges the followers.
 * WndProc moves the caption into a saved string before the native pass, so the text isn't drawn
 * twice. Setters therefore only store state and invalidate; the next WM_PAINT does the work. Both
 * classes are registered for form streaming during static initialisation.
 */
#include "controls/VzCheckBox.h"

#include "controls/VzRadioButton.h"
#include "controls/mycolors.h"
#include "markup/gdihtmlcanvas.h"
#include "platform/forms/streaming.h"
#include "util/mytool_dpi.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzCheckBox>("TVzCheckBox");
    RegisterComponentClass<TVzRadioButton>("TVzRadioButton");
    return true;
}();

} // namespace

template <typename Base>
TVzCheckControl<Base>::TVzCheckControl(TComponent* AOwner)
    : TVzFollowerHost<Base>(AOwner), FCanvas(*this) {}

template <typename Base> TVzCheckControl<Base>::~TVzCheckControl() {
    FCanvas.FreeHandle();
}

// Changes the style of a window that already exists; CreateParams sets the same bit for one
// created later, so the two must agree.
template <typename Base> void TVzCheckControl<Base>::SetMyIsHtml(bool value) {
    FMyIsHtml = value;
    if (this->HandleAllocated()) {
        const HWND h = this->Handle();
        const LONG style = GetWindowLongW(h, GWL_STYLE);
        SetWindowLongW(h, GWL_STYLE, value ? style | BS_BITMAP : style & ~LONG(BS_BITMAP));
    }
    this->Invalidate();
}

template <typename Base> void TVzCheckControl<Base>::SetChecked(bool checked) {
    Base::SetChecked(checked);
    this->Invalidate();
}

template <typename Base> void TVzCheckControl<Base>::Click() {
    Base::Click();
    this->Invalidate();
}

// Switching it off keeps the present width; switching it on resizes at the next paint.
template <typename Base> void TVzCheckControl<Base>::SetMyAutoSize(bool value) {
    if (value == FMyAutoSize)
        return;
    FMyAutoSize = value;
    this->Invalidate();
}

template <typename Base> void TVzCheckControl<Base>::SetMyNextAutoEnable(bool value) {
    FMyNextAutoEnable = value;
    this->Invalidate();
}

template <typename Base>
void TVzCheckControl<Base>::CreateParams(typename Base::TCreateParams& params) {
    Base::CreateParams(params);
    // The native control draws no text of its own; the markup is drawn beside its box.
    if (FMyIsHtml)
        params.Style |= BS_BITMAP;
}

template <typename Base> void TVzCheckControl<Base>::EnabledChanged() {
    this->Invalidate();
    Base::EnabledChanged();
}

template <typename Base>
void TVzCheckControl<Base>::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "MyIsHtml")
        SetMyIsHtml(value.AsBool());
    else if (name == "MyAutoSize")
        SetMyAutoSize(value.AsBool());
    else if (name == "MyNextAutoEnable")
        SetMyNextAutoEnable(value.AsBool());
    else
        TVzFollowerHost<Base>::SetProperty(name, value);
}

template <typename Base>
LRESULT TVzCheckControl<Base>::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT)
        return Base::WndProc(msg, wParam, lParam);
    const bool dark = this->Dark();
    // The native automatic size would measure a caption that is about to be emptied, so the
    // request is carried over to FMyAutoSize, which measures the saved text.
    if ((FMyIsHtml || dark || FMyAutoSize) && this->AutoSize()) {
        this->SetAutoSize(false);
        FMyAutoSize = true;
    }
    // The text moves out of the native control: from now on it is drawn by the program.
    const std::string text = this->Caption();
    // A non-empty caption is text set since the last move. An empty one leaves the saved string as
    // it is, so later paints keep drawing it.
    if (!text.empty() && (FMyIsHtml || dark)) {
        if (FMyIsHtml)
            FMarkupCaption = "<font face=\"" + this->Font().Name() + "\" size=\"" +
                             std::to_string(this->Font().Size()) + "\">" + text + "</font>";
        else
            FPlainCaption = text;
        this->SetCaption("");
    }
    const LRESULT result = Base::WndProc(msg, wParam, lParam);
    AfterPaint();
    return result;
}

template <typename Base> void TVzCheckControl<Base>::AfterPaint() {
    const bool dark = this->Dark();
    if (!FMyIsHtml) {
        if (dark) {
            // In dark mode the native caption is already empty, so the saved text is the one to
            // split; what the followers don't take is kept for drawing.
            FPlainCaption = FFollowers.SplitCaptionToNextControls(FPlainCaption);
        } else {
            const std::string kept = FFollowers.SplitCaptionToNextControls(this->Caption());
            // Written back only when the split took something off, so a settled caption causes no
            // further change during painting.
            if (kept != this->Caption())
                this->SetCaption(kept);
        }
    }
    // The room kept for the native box: a menu check width of 15 and a scaled pixel of 1 give 16.
    const int g = GetSystemMetrics(SM_CXMENUCHECK) + ScaleDpi(1);
    // Stays empty in plain mode, which tells the end of the method that the caption has yet to be
    // measured.
    std::optional<int> width;
    const TRect client = this->ClientRect();
    TCanvas& canvas = FCanvas;
    canvas.Font().Assign(this->Font());
    if (FMyIsHtml) {
        TRect r = client;
        r.Left += g;
        canvas.Brush().SetColor(this->BackgroundColor());
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        TMyDrawHtmlInfo info;
        DrawHtml(info, canvas, r, FMarkupCaption, false, {0, 0}, 1, dark, true);
        width = CheckControlAutoWidth(TCheckCaptionMode::Markup, g, info.Width,
                                      AutoSizeBorderRight(), ScaleDpi);
    } else if (dark) {
        const int t = CaptionWidth(canvas, FPlainCaption);
        TRect r = client;
        r.Left += g + 1;
        // With g = 16, t = 50 and a client left of 0, the text runs from 17 to 17 + 16 + 50 + 1 =
        // 84.
        r.Right = r.Left + g + t + 1;
        canvas.Pen().SetColor(DarkFaceColor);
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        canvas.Brush().SetColor(DarkFaceColor);
        canvas.Font().SetColor(this->Enabled() ? DarkTextColor : 0x666666);
        DrawCanvasTextEllipsis(canvas, FPlainCaption, r);
        width =
            CheckControlAutoWidth(TCheckCaptionMode::Dark, g, t, AutoSizeBorderRight(), ScaleDpi);
    }
    // Released before any resizing; the plain caption below is measured on a screen canvas
    // instead.
    FCanvas.FreeHandle();
    if (FMyAutoSize) {
        if (!width) {
            TScreenCanvas screen;
            screen.Font().Assign(this->Font());
            width = CheckControlAutoWidth(TCheckCaptionMode::Plain, g,
                                          CaptionWidth(screen, this->Caption()),
                                          AutoSizeBorderRight(), ScaleDpi);
        }
        // Resizing only on a difference lets a repaint caused by the new width find nothing left
        // to change.
        if (*width != this->Width())
            this->SetWidth(*width);
    }
    // Passes the current enabled and checked state on to the followers, which is why changes of
    // either invalidate the control.
    FFollowers.ArrangeNextControlsAutoEnable(false, this->Enabled(), this->Checked(), *this,
                                             FMyNextAutoEnable);
}

// The member templates are defined in this source file, so each base class in use needs its
// explicit instantiation here, or its users fail to link.
template class TVzCheckControl<TCheckBox>;
template class TVzCheckControl<TRadioButton>;

void TVzRadioButton::SetMyAutoSizeBorderRight(int value) {
    FBorderRight = value;
    Invalidate();
}

void TVzRadioButton::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "MyAutoSizeBorderRight")
        SetMyAutoSizeBorderRight(value.AsInt());
    else
        TVzCheckControl::SetProperty(name, value);
}
