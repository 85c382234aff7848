#include "controls/VzLabel.h"

#include "controls/mycolors.h"
#include "controls/mydarkmode.h"
#include "platform/forms/streaming.h"
#include "util/mytool_forms.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzLabel>("TVzLabel");
    return true;
}();

} // namespace

TVzLabel::TVzLabel(TComponent* AOwner) : TVzFollowerHost(AOwner) {
    SetTransparent(true);
}

void TVzLabel::SetFontIncSize(int value) {
    if (value == FFontIncSize)
        return;
    FFontIncSize = value;
    ApplyFontIncSize();
    Invalidate();
}

void TVzLabel::ApplyFontIncSize() {
    if (FFontIncSize > 0)
        Font().SetSize(DefaultUiFontSize() + FFontIncSize);
    else if (Font().Size() != 0)
        Font().SetSize(0);
}

void TVzLabel::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "aaa_FontIncSize")
        SetFontIncSize(value.AsInt());
    else
        TVzFollowerHost::SetProperty(name, value);
}

LRESULT TVzLabel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT)
        return TLabel::WndProc(msg, wParam, lParam);
    if (!FFontApplied) {
        FFontApplied = true;
        ApplyFontIncSize();
    }
    if (FDark)
        SetColor(DarkFaceColor);
    const std::string kept = FFollowers.SplitCaptionToNextControls(FCaption);
    if (kept != FCaption)
        SetCaption(kept);
    const LRESULT result = TLabel::WndProc(msg, wParam, lParam);
    FFollowers.ArrangeNextControlsAutoEnable(false, Enabled(), false, *this, false);
    return result;
}
