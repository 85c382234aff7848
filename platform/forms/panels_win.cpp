/*
 * Draws a panel as a filled rectangle with up to two bevels, a border between them and one line of
 * caption, and keeps its children laid out inside that frame. The setters do nothing when the
 * value stays the same; otherwise they store it and repaint, and those that alter the room inside
 * go through Changed, which also realigns the children. AdjustClientRect and Paint work from the
 * same bevel and border fields, so a change to the frame in one needs the same change in the
 * other.
 */
#include "platform/forms/panels.h"

#include <algorithm>

namespace {

// Bevels: a frame of width lines, lighter on the top and left edges when raised.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
    // Each turn draws a frame one pixel thick and shrinks rect by a pixel on every side, so the
    // caller gets back the area inside: 0,0,10,10 with width 2 ends as 2,2,8,8. The loop stops
    // early once nothing is left to draw in.
    for (int i = 0; i < width && rect.Width() > 0 && rect.Height() > 0; ++i) {
        const int l = rect.Left, t = rect.Top, r = rect.Right - 1, b = rect.Bottom - 1;
        canvas.Pen().SetColor(topColor);
        canvas.MoveTo(l, b);
        canvas.LineTo(l, t);
        canvas.LineTo(r, t);
        canvas.Pen().SetColor(bottomColor);
        canvas.LineTo(r, b);
        // A line stops short of its end point, so this one runs to l - 1 to cover the corner pixel
        // at l.
        canvas.LineTo(l - 1, b);
        rect = TRect{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    }
}

void BevelColors(TPanelBevel bevel, TColor face, TColor& top, TColor& bottom) {
    switch (bevel) {
    case TPanelBevel::bvLowered:
        top = clBtnShadow, bottom = clBtnHighlight;
        break;
    case TPanelBevel::bvRaised:
        top = clBtnHighlight, bottom = clBtnShadow;
        break;
    default:
        // A bvSpace bevel lands here: it takes up room but shows in the panel's own colour.
        top = bottom = face;
        break;
    }
}

} // namespace

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {}

void TPanel::Changed() {
    Invalidate();
    // While FAligning is set only the repaint happens, so a change made during an alignment does
    // not start another one inside it.
    if (!FAligning)
        AlignControls();
}

void TPanel::SetBevelInner(TPanelBevel bevel) {
    if (bevel != FBevelInner) {
        FBevelInner = bevel;
        Changed();
    }
}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
    if (bevel != FBevelOuter) {
        FBevelOuter = bevel;
        Changed();
    }
}

void TPanel::SetBevelWidth(int width) {
    // Raised to 1 before the comparison, so setting 0 on a width of 1 changes nothing. A bevel is
    // removed with bvNone, not with its width.
    width = std::max(width, 1);
    if (width != FBevelWidth) {
        FBevelWidth = width;
        Changed();
    }
}

void TPanel::SetBorderWidth(int width) {
    width = std::max(width, 0);
    if (width != FBorderWidth) {
        FBorderWidth = width;
        Changed();
    }
}

void TPanel::SetBorderStyle(TBorderStyle style) {
    if (style == FBorderStyle)
        return;
    FBorderStyle = style;
    // Without a window the stored style is enough, because CreateParams reads it later; a live
    // window needs its style bits edited.
    if (HandleAllocated()) {
        const HWND h = Handle();
        LONG_PTR s = GetWindowLongPtrW(h, GWL_STYLE);
        s = style == TBorderStyle::bsSingle ? (s | WS_BORDER)
                                            : (s & ~static_cast<LONG_PTR>(WS_BORDER));
        SetWindowLongPtrW(h, GWL_STYLE, s);
        // Windows keeps the old frame until SWP_FRAMECHANGED makes it work out the client area
        // again. The other flags leave place, size, order and activation alone.
        SetWindowPos(h, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    Changed();
}

void TPanel::SetAlignment(TAlignment alignment) {
    if (alignment != FAlignment) {
        FAlignment = alignment;
        // Alignment moves only the caption, so no realigning is needed.
        Invalidate();
    }
}

void TPanel::SetParentBackground(bool parentBackground) {
    if (parentBackground != FParentBackground) {
        FParentBackground = parentBackground;
        Invalidate();
    }
}

void TPanel::SetCaption(const std::string& caption) {
    if (caption == FCaption)
        return;
    TCustomControl::SetCaption(caption);
    Invalidate();
}

void TPanel::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    if (FBorderStyle == TBorderStyle::bsSingle)
        params.Style |= WS_BORDER;
}

void TPanel::AdjustClientRect(TRect& rect) {
    // With BorderWidth 2, BevelWidth 1 and only the outer bevel set, the inset is 3 and 0,0,100,50
    // becomes 3,3,97,47.
    int inset = FBorderWidth;
    if (FBevelOuter != TPanelBevel::bvNone)
        inset += FBevelWidth;
    if (FBevelInner != TPanelBevel::bvNone)
        inset += FBevelWidth;
    rect = TRect{rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset};
}

TColor TPanel::PanelColor() const {
    if (FParentBackground && FParent)
        return FParent->BackgroundColor();
    return BackgroundColor();
}

void TPanel::Paint() {
    TCanvas& canvas = Canvas();
    const TColor face = PanelColor();
    TRect r = ClientRect();
    canvas.Brush().SetColor(face);
    canvas.FillRect(r);
    TColor top, bottom;
    if (FBevelOuter != TPanelBevel::bvNone) {
        BevelColors(FBevelOuter, face, top, bottom);
        Frame3D(canvas, r, top, bottom, FBevelWidth);
    }
    // The border has the face colour and cannot be seen; the call matters because it shrinks r for
    // the inner bevel and the caption.
    Frame3D(canvas, r, face, face, FBorderWidth);
    if (FBevelInner != TPanelBevel::bvNone) {
        BevelColors(FBevelInner, face, top, bottom);
        Frame3D(canvas, r, top, bottom, FBevelWidth);
    }
    if (!FCaption.empty()) {
        // A clear brush keeps the text from painting a box behind itself; it is set back to solid
        // for whatever draws next.
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        const unsigned align = FAlignment == TAlignment::taLeftJustify    ? DT_LEFT
                               : FAlignment == TAlignment::taRightJustify ? DT_RIGHT
                                                                          : DT_CENTER;
        // DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX shows an ampersand as it
        // is.
        canvas.DrawText(FCaption, r, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    }
    TCustomControl::Paint();
}

void TPanel::SetProperty(const std::string& name, const TFormValue& value) {
    static const std::initializer_list<const char*> bevels = {"bvNone", "bvLowered", "bvRaised",
                                                              "bvSpace"};
    TPanelBevel bevel;
    // A bevel name that ReadEnum refuses fails this test and the next, then runs down the chain to
    // the later branch for the same two names, which throws.
    if (name == "BevelInner" && ReadEnum(value, bevels, bevel))
        SetBevelInner(bevel);
    else if (name == "BevelOuter" && ReadEnum(value, bevels, bevel))
        SetBevelOuter(bevel);
    else if (name == "BevelWidth")
        SetBevelWidth(value.AsInt());
    else if (name == "BorderWidth")
        SetBorderWidth(value.AsInt());
    else if (name == "BorderStyle") {
        TBorderStyle style;
        if (!ReadEnum(value, {"bsNone", "bsSingle"}, style))
            throw EFormError(Name() + ".BorderStyle: unknown value " + value.Str);
        SetBorderStyle(style);
    } else if (name == "Alignment") {
        TAlignment a;
        if (!ReadEnum(value, {"taLeftJustify", "taRightJustify", "taCenter"}, a))
            throw EFormError(Name() + ".Alignment: unknown value " + value.Str);
        SetAlignment(a);
    } else if (name == "ParentBackground")
        SetParentBackground(value.AsBool());
    else if (name == "BevelInner" || name == "BevelOuter")
        throw EFormError(Name() + "." + name + ": unknown value " + value.Str);
    else
        TCustomControl::SetProperty(name, value);
}
