#include "platform/forms/stdctrls.h"

#include "platform/forms/forms.h"
#include "platform/text.h"

namespace {

constexpr UINT LabelTextFlags = DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS;

} // namespace

TLabel::TLabel(TComponent* AOwner) : TWinControl(AOwner) {
    AdjustSize();
}

void TLabel::FontChanged() {
    AdjustSize();
    Invalidate();
}

void TLabel::SetAutoSize(bool autoSize) {
    if (autoSize != FAutoSize) {
        FAutoSize = autoSize;
        AdjustSize();
    }
}

void TLabel::SetCaption(const std::string& caption) {
    TWinControl::SetCaption(caption);
    AdjustSize();
    Invalidate();
}

void TLabel::AdjustSize() {
    if (!FAutoSize || IsLoading())
        return;
    TScreenDC dc;
    TSelectObjectScope font(dc.Get(), Font().Handle());
    const std::wstring text = Utf8ToWide(FCaption);
    SIZE size{0, 0};
    if (text.empty()) {
        // An empty label keeps the height of one line.
        TEXTMETRICW tm{};
        GetTextMetricsW(dc.Get(), &tm);
        size.cy = tm.tmHeight;
    } else {
        RECT r{0, 0, 0, 0};
        DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &r,
                  LabelTextFlags | DT_CALCRECT);
        size = {r.right - r.left, r.bottom - r.top};
    }
    SetBounds(FLeft, FTop, size.cx, size.cy);
}

void TLabel::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "AutoSize")
        SetAutoSize(value.AsBool());
    else
        TWinControl::SetProperty(name, value);
}

void TLabel::Loaded() {
    TWinControl::Loaded();
    AdjustSize();
}

void TLabel::Paint(HDC dc) {
    RECT r;
    GetClientRect(Handle(), &r);
    TSelectObjectScope font(dc, Font().Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Font().Color())));
    const std::wstring text = Utf8ToWide(FCaption);
    if (FLayout != TTextLayout::tlTop) {
        RECT need = r;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &need,
                  LabelTextFlags | DT_CALCRECT);
        const int room = (r.bottom - r.top) - (need.bottom - need.top);
        r.top += FLayout == TTextLayout::tlCenter ? room / 2 : room;
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, LabelTextFlags);
}

void TLabel::SetLayout(TTextLayout layout) {
    if (layout == FLayout)
        return;
    FLayout = layout;
    Invalidate();
}

LRESULT TLabel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(Handle(), &ps);
        Paint(dc);
        EndPaint(Handle(), &ps);
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(Font().Handle());
    default:
        return TWinControl::WndProc(msg, wParam, lParam);
    }
}
