/*
 * Keeps a clamped position and paints it as two rectangles, the framed background first and the
 * fill over it.
 */
#include "controls/VzProgressBar.h"

#include "controls/mycolors.h"
#include "platform/forms/streaming.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzProgressBar>("TVzProgressBar");
    return true;
}();

} // namespace

TVzProgressBar::TVzProgressBar(TComponent* AOwner) : TPanel(AOwner) {
    SetBounds(0, 0, 120, 20);
}

void TVzProgressBar::SetPosition(int position) {
    position = ClampProgressPosition(position);
    // Compared after clamping, so that setting 150 on a full bar repaints nothing.
    if (position == FPosition)
        return;
    FPosition = position;
    Invalidate();
}

void TVzProgressBar::Paint() {
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    c.Brush().SetColor(DarkenColor(FDark ? DarkFaceColor : clBtnFace, 10));
    c.Pen().SetColor(FDark ? 0x666666 : clBtnShadow);
    c.Pen().SetWidth(1);
    c.Rectangle(r);
    // One pixel in on each side keeps the frame visible: the default width of 120 leaves 118, and
    // 1 percent of that fills one pixel.
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    r.Right = r.Left + ProgressBarFillWidth(r.Width(), FPosition);
    const TColor fill = FDark ? 0xF8B48A : 0xD77800;
    c.Brush().SetColor(fill);
    c.Pen().SetColor(fill);
    if (r.Width() > 0)
        c.Rectangle(r);
}

void TVzProgressBar::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Position")
        SetPosition(value.AsInt());
    else
        TPanel::SetProperty(name, value);
}
