/*
 * Pairs a system edit with an up-down control that is its sibling window, not its child, and so
 * has to be placed again whenever the edit's bounds change. The number lives only in the edit's
 * text; Value parses it on each call.
 */
#include "platform/forms/spin.h"

#include <algorithm>
#include <charconv>
#include <commctrl.h>

int TSpinEdit::Value() const {
    // from_chars leaves value alone when no number is found, so empty text gives MinValue; "12x"
    // gives 12.
    int value = MinValue;
    const std::string& text = Text();
    std::from_chars(text.data(), text.data() + text.size(), value);
    return std::clamp(value, MinValue, MaxValue);
}

void TSpinEdit::SetValue(int value) {
    SetText(std::to_string(std::clamp(value, MinValue, MaxValue)));
}

void TSpinEdit::CreateHandle() {
    TEdit::CreateHandle();
    FUpDown = CreateWindowExW(
        0, UPDOWN_CLASSW, L"",
        WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
        0, 0, 0, 0, GetParent(Handle()), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (FUpDown) {
        SendMessageW(FUpDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle()), 0);
        // The range goes first, because the up-down limits the position to the range it has.
        SendMessageW(FUpDown, UDM_SETRANGE32, WPARAM(MinValue), LPARAM(MaxValue));
        SendMessageW(FUpDown, UDM_SETPOS32, 0, LPARAM(Value()));
        PlaceArrows();
    }
}

void TSpinEdit::PlaceArrows() {
    if (FUpDown)
        MoveWindow(FUpDown, FLeft + FWidth, FTop, GetSystemMetrics(SM_CXVSCROLL), FHeight, TRUE);
}

void TSpinEdit::SetBounds(int left, int top, int width, int height) {
    TEdit::SetBounds(left, top, width, height);
    PlaceArrows();
}

void TSpinEdit::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Value")
        SetValue(value.AsInt());
    else if (name == "MinValue")
        MinValue = value.AsInt();
    else if (name == "MaxValue")
        MaxValue = value.AsInt();
    else
        TEdit::SetProperty(name, value);
}
