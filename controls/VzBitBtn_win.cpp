/*
 * Leaves the button's layout to painting: the setters store their value and invalidate, and the
 * next WM_PAINT applies the dark look, lets the base class draw, fits the width and then arranges
 * the followers. A click runs the base click first and may then open the popup menu. The class is
 * registered for form streaming during static initialisation.
 */
#include "controls/VzBitBtn.h"

#include "controls/mycolors.h"
#include "controls/mydarkmode.h"
#include "platform/forms/streaming.h"
#include "util/mytool_dpi.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzBitBtn>("TVzBitBtn");
    return true;
}();

} // namespace

TVzBitBtn::TVzBitBtn(TComponent* AOwner) : TVzFollowerHost(AOwner), FCanvas(*this) {}

TVzBitBtn::~TVzBitBtn() {
    FCanvas.FreeHandle();
}

void TVzBitBtn::SetPopupOnClick(bool value) {
    FPopupOnClick = value;
    Invalidate();
}

void TVzBitBtn::SetMyAutoSize(bool value) {
    if (value == FMyAutoSize)
        return;
    FMyAutoSize = value;
    // The inherited automatic size would compete with the width computed in WM_PAINT, so it is
    // switched off.
    if (AutoSize())
        SetAutoSize(false);
    Invalidate();
}

void TVzBitBtn::Click() {
    TBitBtn::Click();
    // Tested after the base click, because an OnClick handler may have changed the menu or the
    // window.
    if (!FPopupOnClick || !PopupMenu() || !HandleAllocated())
        return;
    POINT at =
        PopupOnRight ? POINT{ClientWidth() - ScaleDpi(15), ClientHeight() / 2} : POINT{0, Height()};
    ::ClientToScreen(Handle(), &at);
    PopupMenu()->Popup(at.x, at.y);
}

void TVzBitBtn::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "myPopupOnClick")
        SetPopupOnClick(value.AsBool());
    else if (name == "myPopupOnRight")
        PopupOnRight = value.AsBool();
    else if (name == "myAutoSize")
        SetMyAutoSize(value.AsBool());
    else
        TVzFollowerHost::SetProperty(name, value);
}

LRESULT TVzBitBtn::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT)
        return TBitBtn::WndProc(msg, wParam, lParam);
    if (FDark) {
        if (!FDarkThemed) {
            FDarkThemed = true;
            SetDarkWindowTheme(*this);
        }
        SetColor(DarkFaceColor);
        Font().SetColor(clWhite);
    }
    const LRESULT result = TBitBtn::WndProc(msg, wParam, lParam);
    if (FMyAutoSize) {
        FCanvas.Font().Assign(Font());
        const int caption = CaptionWidth(FCanvas, FCaption);
        FCanvas.FreeHandle();
        const bool image = Images() && ImageIndex() != -1;
        const int i = image ? Images()->Width() : 0;
        // With a 16 pixel image and a 50 pixel caption this gives 32 + 50 + 32 = 114.
        const int width = 2 * (image ? i : ScaleDpi(16)) + caption + (image ? i + 16 : 0);
        if (width != Width())
            SetWidth(width);
    }
    // Comes last, so that the followers are arranged against the final width.
    FFollowers.ArrangeNextControlsAutoEnable(false, Enabled(), false, *this, false);
    return result;
}
