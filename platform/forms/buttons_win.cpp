/*
 * Paints two kinds of button with an image beside the caption: TBitBtn is a system button that
 * draws itself on WM_DRAWITEM, while TSpeedButton has no window of its own and draws in Paint.
 * Both store the names of their image list and menu while a form is read and turn them into
 * pointers in Loaded. They do not own these components, so Notification clears a pointer when its
 * component goes. The speed button's look follows from FFaceHot, FFaceDown and the enabled state.
 */
#include "platform/forms/buttons.h"

#include "platform/forms/canvas.h"
#include "platform/forms/forms.h"
#include "platform/forms/streaming.h"
#include "platform/optionalapi.h"
#include "platform/text.h"

#include <algorithm>
#include <vector>

// Both buttons ask here first in their SetProperty and handle the property themselves when this
// returns false. Only the name is stored; Resolve looks the component up later.
bool TButtonRefNames::Read(const std::string& name, const TFormValue& value) {
    if (name == "Images")
        Images = value.Str;
    else if (name == "PopupMenu")
        PopupMenu = value.Str;
    else
        return false;
    return true;
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

void TBitBtn::CreateParams(TCreateParams& params) {
    TButton::CreateParams(params);
    // The button type is a number in the low bits, not a set of flags, so the old type is cleared
    // before BS_OWNERDRAW goes in.
    params.Style = (params.Style & ~DWORD(BS_TYPEMASK)) | BS_OWNERDRAW;
}

void TBitBtn::SetImages(TImageList* images) {
    FImages = images;
    // Asks the list to report its removal, which lets Notification clear FImages before it
    // dangles.
    if (images)
        images->FreeNotification(this);
    AdjustSize();
    Invalidate();
}

void TBitBtn::SetImageIndex(int index) {
    FImageIndex = index;
    AdjustSize();
    Invalidate();
}

void TBitBtn::SetPopupMenu(TPopupMenu* menu) {
    FPopupMenu = menu;
    if (menu)
        menu->FreeNotification(this);
}

void TBitBtn::SetAutoSize(bool autoSize) {
    FAutoSize = autoSize;
    AdjustSize();
}

void TBitBtn::Notification(TComponent* AComponent, TOperation Operation) {
    TButton::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == FImages)
        FImages = nullptr;
    if (AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

int TBitBtn::PreferredWidth() {
    TScreenCanvas canvas;
    canvas.Font().Assign(Font());
    const int text = FCaption.empty() ? 0 : canvas.TextWidth(FCaption);
    // The image counts only when its index exists in the list, the same test as in DrawButton. A
    // 40-pixel text with a 16-pixel image gives 40 + 16 + 4 + 16 = 76; the text alone gives 56.
    const bool image = FImages && FImageIndex >= 0 && FImageIndex < FImages->Count();
    return text + (image ? FImages->Width() + (text ? 4 : 0) : 0) + 16;
}

void TBitBtn::AdjustSize() {
    // While the form loads, the caption, font or image may still be missing; Loaded measures again
    // at the end.
    if (FAutoSize && !IsLoading())
        SetWidth(PreferredWidth());
}

void TBitBtn::DrawButton(const DRAWITEMSTRUCT& item) {
    const HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    const bool enabled = (item.itemState & ODS_DISABLED) == 0;
    if (FColor == clDefault) {
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    } else {
        // A colour of its own (the dark look): a flat face with a one-pixel frame.
        const TBrushHandle face(CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(FColor))));
        FillRect(dc, &r, face.Get());
        const TBrushHandle frame(CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(0x666666))));
        FrameRect(dc, &r, frame.Get());
    }
    TCanvas canvas;
    // Declared after the canvas and so destroyed before it: the canvas's font, pen and brush leave
    // the DC before they are deleted.
    const TLentCanvas lent(canvas, dc);
    canvas.Font().Assign(Font());
    if (!enabled)
        canvas.Font().SetColor(clGrayText);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    const bool image = FImages && FImageIndex >= 0 && FImageIndex < FImages->Count();
    // A caption with line breaks is a block of lines beside the image.
    std::vector<std::string> lines;
    // "A\r\nB" gives "A" and "B". The test with <= lets a caption that ends in a line break yield
    // an empty last line; an empty caption yields no lines.
    for (std::size_t from = 0; from <= FCaption.size() && !FCaption.empty();) {
        std::size_t end = FCaption.find('\n', from);
        if (end == std::string::npos)
            end = FCaption.size();
        std::string line = FCaption.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        from = end + 1;
    }
    int text = 0;
    for (const std::string& line : lines)
        text = std::max(text, canvas.TextWidth(line));
    const int gap = image && text ? 4 : 0;
    const int total = (image ? FImages->Width() : 0) + gap + text;
    // Image, gap and text are centred as one block. In a rectangle from 0 to 100, an image of 16,
    // a gap of 4 and a text of 40 start at 20, or at 21 when pushed; y is the middle, not the top.
    int x = (r.left + r.right - total) / 2 + (pushed ? 1 : 0);
    const int y = (r.top + r.bottom) / 2 + (pushed ? 1 : 0);
    if (image) {
        FImages->Draw(dc, x, y - FImages->Height() / 2, FImageIndex, enabled);
        x += FImages->Width() + gap;
    }
    if (text) {
        const int lineHeight = canvas.TextHeight("Ag");
        int top = y - lineHeight * int(lines.size()) / 2;
        for (const std::string& line : lines) {
            canvas.TextOut(x, top, line);
            top += lineHeight;
        }
    }
    if (item.itemState & ODS_FOCUS) {
        RECT focus = r;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
}

bool TBitBtn::ReflectedMessage(TMessage& m) {
    if (m.Msg == WM_DRAWITEM) {
        DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam));
        m.Result = TRUE;
        return true;
    }
    return TButton::ReflectedMessage(m);
}

void TBitBtn::SetProperty(const std::string& name, const TFormValue& value) {
    if (FRefNames.Read(name, value))
        return;
    if (name == "ImageIndex")
        SetImageIndex(value.AsInt());
    else if (name == "AutoSize")
        SetAutoSize(value.AsBool());
    else
        TButton::SetProperty(name, value);
}

void TBitBtn::Loaded() {
    // The names come first, since the width measured below includes the image.
    FRefNames.Resolve(*this);
    TButton::Loaded();
    AdjustSize();
}

// ---- TSpeedButton ----

namespace {

// The constant exists for its initializer, which registers the class at program start, before any
// form is read by class name.
const bool SpeedButtonRegistered = [] {
    RegisterComponentClass<TSpeedButton>("TSpeedButton");
    return true;
}();

// The theme's button part and its states.
constexpr int BP_PUSHBUTTON_PART = 1;
// The values go straight to DrawThemeBackground, so their order and the start at 1 must stay.
enum { PBS_NORMAL_STATE = 1, PBS_HOT_STATE, PBS_PRESSED_STATE, PBS_DISABLED_STATE };

} // namespace

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 23, 22);
}

void TSpeedButton::SetImages(TImageList* images) {
    FImages = images;
    if (images)
        images->FreeNotification(this);
    Invalidate();
}

void TSpeedButton::SetImageIndex(int index) {
    if (index == FImageIndex)
        return;
    FImageIndex = index;
    Invalidate();
}

void TSpeedButton::SetPopupMenu(TPopupMenu* menu) {
    FPopupMenu = menu;
    if (menu)
        menu->FreeNotification(this);
}

void TSpeedButton::SetCaption(const std::string& caption) {
    if (caption == FCaption)
        return;
    TGraphicControl::SetCaption(caption);
    Invalidate();
}

void TSpeedButton::MouseEnter() {
    TGraphicControl::MouseEnter();
    FFaceHot = true;
    Invalidate();
}

void TSpeedButton::MouseLeave() {
    TGraphicControl::MouseLeave();
    // FFaceDown stays set, so a held button rises when the mouse leaves and sinks again when it
    // comes back.
    FFaceHot = false;
    Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft)
        return;
    FFaceDown = true;
    FFaceHot = true; // a press comes with the mouse over the button
    Invalidate();
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    if (button != TMouseButton::mbLeft)
        return;
    FFaceDown = false;
    Invalidate();
}

void TSpeedButton::EnabledChanged() {
    // Forgets hover and press, so that a button enabled again starts with the normal face.
    if (!Enabled())
        FFaceHot = FFaceDown = false;
    TGraphicControl::EnabledChanged();
}

void TSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == FImages)
        FImages = nullptr;
    if (AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

void TSpeedButton::PaintFace(HDC dc, const RECT& rect) {
    const bool pressed = FacePressed();
    const TOptionalApi& api = OptionalApi();
    // The theme functions are optional and are tested before use. The theme is opened on the
    // parent's window because this control has none; if any step fails, the classic frame below is
    // drawn.
    if (AreThemesEnabled() && api.OpenThemeData && api.DrawThemeBackground && FParent) {
        if (HANDLE theme = api.OpenThemeData(FParent->Handle(), L"BUTTON")) {
            const int state = !Enabled() ? PBS_DISABLED_STATE
                              : pressed  ? PBS_PRESSED_STATE
                              : FFaceHot ? PBS_HOT_STATE
                                         : PBS_NORMAL_STATE;
            const HRESULT drawn =
                api.DrawThemeBackground(theme, dc, BP_PUSHBUTTON_PART, state, &rect, nullptr);
            // Closed before the result is looked at, so the theme handle is released on success
            // and on failure.
            if (api.CloseThemeData)
                api.CloseThemeData(theme);
            if (SUCCEEDED(drawn))
                return;
        }
    }
    // A copy, because DFCS_ADJUSTRECT makes DrawFrameControl shrink the rectangle it gets.
    RECT r = rect;
    UINT state = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (pressed)
        state |= DFCS_PUSHED;
    if (!Enabled())
        state |= DFCS_INACTIVE;
    if (FFaceHot && !pressed)
        state |= DFCS_HOT;
    DrawFrameControl(dc, &r, DFC_BUTTON, state);
}

void TSpeedButton::Paint() {
    TCanvas& c = Canvas();
    const TRect client = ClientRect();
    const RECT face{client.Left, client.Top, client.Right, client.Bottom};
    PaintFace(c.Handle(), face);
    const TRect content = ContentRect();
    const bool image = FImages && FImageIndex >= 0 && FImageIndex < FImages->Count();
    const int imageWidth = image ? FImages->Width() : 0;
    const int textWidth = FCaption.empty() ? 0 : c.TextWidth(FCaption);
    const int gap = image && textWidth > 0 ? 4 : 0;
    const int shift = FacePressed() ? 1 : 0; // a pressed face sinks its content
    int x = content.Left + (content.Right - content.Left - imageWidth - gap - textWidth) / 2;
    // Content wider than its area starts at the left edge instead of outside it: 60 pixels in an
    // area of 40 would start at -10 and are moved to 0. The caption then loses its end to an
    // ellipsis.
    x = std::max(x, content.Left) + shift;
    if (image) {
        FImages->Draw(c.Handle(), x, (Height() - FImages->Height()) / 2 + shift, FImageIndex,
                      Enabled());
        x += imageWidth + gap;
    }
    if (textWidth == 0)
        return;
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Font().SetColor(Enabled() ? clBtnText : clGrayText);
    TRect text{x, content.Top + shift, content.Right, content.Bottom + shift};
    c.DrawText(FCaption, text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void TSpeedButton::SetProperty(const std::string& name, const TFormValue& value) {
    if (FRefNames.Read(name, value))
        return;
    if (name == "ImageIndex")
        SetImageIndex(value.AsInt());
    else
        TGraphicControl::SetProperty(name, value);
}

void TSpeedButton::Loaded() {
    // Runs before the inherited Loaded, so that code already finds the image list and menu in
    // place.
    FRefNames.Resolve(*this);
    TGraphicControl::Loaded();
}
