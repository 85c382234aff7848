/*
 * Gives controls their Win32 behaviour: colour and font taken from the parent, docking along the
 * parent's edges, painting and mouse input. A TWinControl has a window, while a graphic control
 * has none and lives in its parent's window, in the parent's client coordinates.
 * HandleControlMessage is where the two meet: it passes child notifications back, paints graphic
 * controls over the background and sends mouse input to the control under the pointer or to the
 * one holding the capture. FMouseControl and FCaptureControl are plain pointers, which
 * TGraphicControl::SetParent clears when a control leaves. Changes of bounds, visibility or
 * alignment go through RequestAlign to the parent's AlignControls.
 */
#include "platform/forms/customcontrols.h"

#include "platform/forms/forms.h"

#include <algorithm>
#include <commctrl.h>
#include <vector>

namespace {

// Anything not derived from TWinControl counts, which is wider than the TGraphicControl test in
// PaintControls.
bool IsGraphic(const TControl* c) {
    return dynamic_cast<const TWinControl*>(c) == nullptr;
}

// Font() compares with this first, so that an unchanged parent font is not assigned again on each
// call.
bool SameFont(TFont& a, TFont& b) {
    return a.Name() == b.Name() && a.Size() == b.Size() && a.Style() == b.Style() &&
           a.Color() == b.Color() && a.Quality() == b.Quality() && a.Pitch() == b.Pitch();
}

TShiftState ShiftFromKeys(WPARAM keys) {
    using enum TShiftStateEnum;
    TShiftState s;
    if (keys & MK_SHIFT)
        s.Include(ssShift);
    if (keys & MK_CONTROL)
        s.Include(ssCtrl);
    if (keys & MK_LBUTTON)
        s.Include(ssLeft);
    if (keys & MK_RBUTTON)
        s.Include(ssRight);
    if (keys & MK_MBUTTON)
        s.Include(ssMiddle);
    // The MK_ bits of a mouse message do not include Alt, so its state is asked for separately; a
    // negative value means the key is down.
    if (GetKeyState(VK_MENU) < 0)
        s.Include(ssAlt);
    return s;
}

// A low word of 0xFFFB, for example, becomes -5 and not 65531.
TPoint PointFromLParam(LPARAM lParam) {
    // Signed: a captured mouse reports positions left of and above the window as negative.
    return TPoint{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

void FillWith(HDC dc, const RECT& rect, TColor colour) {
    // CreateSolidBrush takes a plain RGB value, so a system colour has to be resolved first.
    const TBrushHandle brush(CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(colour))));
    FillRect(dc, &rect, brush.Get());
}

// Child windows are included because those with ParentColor show this control's colour too;
// invalidating the window alone would leave them as they were.
void InvalidateWithChildren(TControl& control) {
    if (auto* w = dynamic_cast<TWinControl*>(&control)) {
        if (w->HandleAllocated())
            RedrawWindow(w->Handle(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    } else {
        control.Invalidate();
    }
}

} // namespace

// The canvas outlives a single paint, so the font, brush and pen that the last paint handler left
// behind are put back before the next one runs.
void ResetCanvasForPaint(TCanvas& canvas, TControl& control, TColor colour) {
    canvas.Font().Assign(control.Font());
    canvas.Brush().SetColor(colour);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Pen().SetColor(clBlack);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(TPenStyle::psSolid);
}

// ---- TControl: appearance, alignment, mouse ----

void TControl::SetAlign(TAlign align) {
    if (align != FAlign) {
        FAlign = align;
        // A change to alNone needs this as well: the siblings then take over the strip this
        // control gave up.
        RequestAlign();
    }
}

// May return clDefault unresolved; BackgroundColor gives a colour that can be painted with.
TColor TControl::Color() const {
    return FParentColor && FParent ? FParent->Color() : FColor;
}

void TControl::SetColor(TColor color) {
    // With ParentColor on, even an equal colour goes through, because setting a colour also ends
    // the inheritance.
    if (color == FColor && !FParentColor)
        return;
    FColor = color;
    FParentColor = false;
    ColorChanged();
    InvalidateWithChildren(*this);
}

void TControl::SetParentColor(bool parentColor) {
    if (parentColor != FParentColor) {
        FParentColor = parentColor;
        ColorChanged();
    }
}

// Climbs to the first control that does not inherit. If that one's colour is clDefault, its own
// DefaultColor decides, not that of the control asked.
TColor TControl::BackgroundColor() const {
    const TControl* c = this;
    while (c->FParentColor && c->FParent)
        c = c->FParent;
    return c->FColor == clDefault ? c->DefaultColor() : c->FColor;
}

// The parent's font is not pushed down when it changes; it is fetched here on each call.
// FParent->Font() does the same one level up, so the whole chain is current before the comparison.
TFont& TControl::Font() {
    if (!FFontHooked) {
        FFontHooked = true;
        FFont.OnChange = [this] {
            // Separates the copy made below from a change made by a caller. Without the flag,
            // copying the parent's font would itself switch ParentFont off.
            if (FCopyingParentFont)
                return;
            FParentFont = false;
            FontChanged();
        };
    }
    if (FParentFont && FParent) {
        TFont& parentFont = FParent->Font();
        if (!SameFont(FFont, parentFont)) {
            FCopyingParentFont = true;
            FFont.Assign(parentFont);
            FCopyingParentFont = false;
        }
    }
    return FFont;
}

// Only the flag changes here; the next call of Font() does the copying. After switching off, FFont
// keeps the values last copied.
void TControl::SetParentFont(bool parentFont) {
    if (parentFont != FParentFont) {
        FParentFont = parentFont;
        FontChanged();
    }
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    // Without a window only FEnabled records the state.
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        EnableWindow(w->Handle(), enabled);
    EnabledChanged();
}

void TControl::Invalidate() {
    if (auto* w = dynamic_cast<TWinControl*>(this)) {
        if (w->HandleAllocated())
            InvalidateRect(w->Handle(), nullptr, TRUE);
    } else if (FParent && FParent->HandleAllocated()) {
        // A graphic control's position is already in the parent's client coordinates, so its
        // bounds serve as the rectangle to repaint.
        const RECT r{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
        InvalidateRect(FParent->Handle(), &r, TRUE);
    }
}

TPoint TControl::ClientToScreen(TPoint point) {
    // A control with a parent but no window yet is worked out from its position instead, without
    // calling Handle(). At Left 10 and Top 20, the point 3,4 becomes 13,24 in the parent, which
    // carries on from there.
    if (auto* w = dynamic_cast<TWinControl*>(this); w && (w->HandleAllocated() || !FParent)) {
        POINT p{point.X, point.Y};
        ::ClientToScreen(w->Handle(), &p);
        return {p.x, p.y};
    }
    return FParent ? FParent->ClientToScreen({point.X + FLeft, point.Y + FTop}) : point;
}

TPoint TControl::ScreenToClient(TPoint point) {
    if (auto* w = dynamic_cast<TWinControl*>(this); w && (w->HandleAllocated() || !FParent)) {
        POINT p{point.X, point.Y};
        ::ScreenToClient(w->Handle(), &p);
        return {p.x, p.y};
    }
    if (!FParent)
        return point;
    // The reverse of ClientToScreen: the parent converts first, then this control's own offset is
    // taken off.
    const TPoint p = FParent->ScreenToClient(point);
    return {p.X - FLeft, p.Y - FTop};
}

void TControl::BringToFront() {
    if (FParent) {
        // The end of the list is the front: PaintControls draws it last and GraphicControlAt tries
        // it first. The order also settles ties between controls docked to the same edge.
        auto& list = FParent->FControls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        list.push_back(this);
    }
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        SetWindowPos(w->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

void TWinControl::InvalidateArea(const TRect& area) {
    if (!HandleAllocated())
        return;
    const RECT r{area.Left, area.Top, area.Right, area.Bottom};
    // FALSE leaves the background unmarked for erasing, unlike Invalidate.
    InvalidateRect(Handle(), &r, FALSE);
}

void TControl::SetDark(bool dark) {
    if (dark == FDark)
        return;
    FDark = dark;
    Invalidate();
}

void TControl::RequestAlign() {
    // While the parent is laying out its controls, their SetBounds calls come back here; the flag
    // keeps that from starting another layout inside the first.
    if (FParent && !FParent->FAligning)
        FParent->AlignControls();
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseEnter() {
    FMouseInControl = true;
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::MouseLeave() {
    FMouseInControl = false;
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// Returns false for a name it does not know, leaving it to the caller. A known name with a bad
// value throws EFormError, naming the control and the property.
bool TControl::SetAppearanceProperty(const std::string& name, const TFormValue& value) {
    const auto colour = [&] {
        // The conversion's own error is replaced by one that says which control and property held
        // the bad colour.
        try {
            return value.AsColor();
        } catch (const EFormError&) {
            throw EFormError(Name() + "." + name + ": unknown colour " + value.Str);
        }
    };
    if (name == "Align") {
        static constexpr std::pair<std::string_view, TAlign> aligns[] = {
            {"alNone", TAlign::alNone},     {"alTop", TAlign::alTop},
            {"alBottom", TAlign::alBottom}, {"alLeft", TAlign::alLeft},
            {"alRight", TAlign::alRight},   {"alClient", TAlign::alClient}};
        const auto it = std::find_if(std::begin(aligns), std::end(aligns),
                                     [&](const auto& a) { return a.first == value.Str; });
        if (it == std::end(aligns))
            throw EFormError(Name() + ".Align: unknown value " + value.Str);
        SetAlign(it->second);
    } else if (name == "Color") {
        SetColor(colour());
    } else if (name == "ParentColor") {
        SetParentColor(value.AsBool());
    } else if (name == "Font.Name") {
        // Going through Font() makes sure the change hook is in place, so a change the font
        // reports ends ParentFont. A ParentFont set to true after this brings the parent's font
        // back over the values set here.
        Font().SetName(value.Str);
    } else if (name == "Font.Size") {
        Font().SetSize(value.AsInt());
    } else if (name == "Font.Color") {
        Font().SetColor(colour());
    } else if (name == "Font.Style") {
        // The list replaces the whole style, so an empty list clears it. An unknown item throws
        // before anything is applied.
        TFontStyles style;
        for (const std::string& item : value.Items) {
            if (item == "fsBold")
                style.Include(TFontStyle::fsBold);
            else if (item == "fsItalic")
                style.Include(TFontStyle::fsItalic);
            else if (item == "fsUnderline")
                style.Include(TFontStyle::fsUnderline);
            else if (item == "fsStrikeOut")
                style.Include(TFontStyle::fsStrikeOut);
            else
                throw EFormError(Name() + ".Font.Style: unknown value " + item);
        }
        Font().SetStyle(style);
    } else if (name == "ParentFont") {
        // Takes effect on the font itself at the next call of Font().
        SetParentFont(value.AsBool());
    } else if (name == "Enabled") {
        SetEnabled(value.AsBool());
    } else if (name == "HelpContext") {
        SetHelpContext(value.AsInt());
    } else if (name == "OnClick") {
        SetEventProperty(OnClick, name, value);
    } else if (name == "OnDblClick") {
        SetEventProperty(OnDblClick, name, value);
    } else if (name == "OnMouseEnter") {
        SetEventProperty(OnMouseEnter, name, value);
    } else if (name == "OnMouseLeave") {
        SetEventProperty(OnMouseLeave, name, value);
    } else if (name == "OnMouseDown") {
        SetEventProperty(OnMouseDown, name, value);
    } else if (name == "OnMouseUp") {
        SetEventProperty(OnMouseUp, name, value);
    } else if (name == "OnMouseMove") {
        SetEventProperty(OnMouseMove, name, value);
    } else {
        return false;
    }
    return true;
}

// ---- TWinControl: layout, painted controls inside, mouse routing ----

void TWinControl::AlignControls() {
    if (FAligning)
        return;
    // Clears the flag on every way out, including an exception from a SetBounds call; a flag left
    // set would stop all later layouts of this window.
    struct TGuard {
        bool& Flag;
        ~TGuard() { Flag = false; }
    } guard{FAligning};
    FAligning = true;

    // What is left of the client area. Each docked control cuts its strip off r, so the order of
    // the groups matters: top and bottom get the full width, left and right only the height
    // between them, and alClient the rest.
    TRect r = ClientRect();
    AdjustClientRect(r);
    const auto group = [&](TAlign align) {
        // The pointers are copied, so a change to the order of FControls during SetBounds does not
        // disturb the loops below.
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->Visible() && c->Align() == align)
                list.push_back(c);
        // Each group keeps its order along its edge: the outermost first.
        std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
            switch (align) {
            case TAlign::alTop:
                return a->Top() < b->Top();
            case TAlign::alBottom:
                // For the bottom and right edges the far side counts, largest first: of two
                // controls ending at 100 and 80, the one ending at 100 stays outermost.
                return a->Top() + a->Height() > b->Top() + b->Height();
            case TAlign::alLeft:
                return a->Left() < b->Left();
            case TAlign::alRight:
                return a->Left() + a->Width() > b->Left() + b->Width();
            default:
                // Equal for the sort, so these controls keep their list order.
                return false;
            }
        });
        return list;
    };
    // The strips can add up to more than the client area, which makes r negative; the size is then
    // held at 0.
    const auto width = [&] { return std::max(0, r.Width()); };
    const auto height = [&] { return std::max(0, r.Height()); };
    // In a client area of 200 by 100, a top control 20 high gets 0,0 and 200 by 20, and r.Top
    // becomes 20. A bottom control 10 high then sits at 90, and a left one 50 wide gets 50 by 70
    // at 0,20.
    for (TControl* c : group(TAlign::alTop)) {
        const int h = c->Height();
        c->SetBounds(r.Left, r.Top, width(), h);
        r.Top += h;
    }
    for (TControl* c : group(TAlign::alBottom)) {
        const int h = c->Height();
        c->SetBounds(r.Left, r.Bottom - h, width(), h);
        r.Bottom -= h;
    }
    for (TControl* c : group(TAlign::alLeft)) {
        const int w = c->Width();
        c->SetBounds(r.Left, r.Top, w, height());
        r.Left += w;
    }
    for (TControl* c : group(TAlign::alRight)) {
        const int w = c->Width();
        c->SetBounds(r.Right - w, r.Top, w, height());
        r.Right -= w;
    }
    // All of them get the same rectangle and so lie on top of each other.
    for (TControl* c : group(TAlign::alClient))
        c->SetBounds(r.Left, r.Top, width(), height());
}

// Climbs from a window to the nearest one that belongs to a control, so a window inside a control
// leads to that control. Null when the chain ends without one.
TWinControl* TWinControl::FindControl(HWND window) {
    for (HWND h = window; h; h = GetParent(h)) {
        // GWLP_USERDATA holds a control pointer only in windows of our own class; other classes
        // may keep anything there. The class's procedure is compared, as it stays the same when a
        // single window is subclassed.
        if (reinterpret_cast<WNDPROC>(GetClassLongPtrW(h, GCLP_WNDPROC)) == StaticWndProc) {
            if (auto* c = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(h, GWLP_USERDATA)))
                return c;
        }
        if (auto* c = SystemControlOf(h))
            return c;
    }
    return nullptr;
}

// Searches from the front, so where controls overlap the one painted last is found. Disabled
// controls are found as well; the mouse cases in HandleControlMessage turn those into hits on the
// window.
TControl* TWinControl::GraphicControlAt(TPoint point) const {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (IsGraphic(c) && c->Visible() && c->BoundsRect().Contains(point))
            return c;
    }
    return nullptr;
}

void TWinControl::PaintControls(HDC dc, const RECT& area) {
    for (TControl* c : FControls) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g || !g->Visible() || g->Width() <= 0 || g->Height() <= 0)
            continue;
        const RECT bounds{g->Left(), g->Top(), g->Left() + g->Width(), g->Top() + g->Height()};
        RECT common;
        // Controls outside the area to be painted are skipped.
        if (!IntersectRect(&common, &bounds, &area))
            continue;
        // The shift and the clipping below add to what the DC already has, so they must be undone
        // before the next control.
        const TSaveDCScope saved(dc);
        // Offset and not set, which keeps an origin already on the DC. For a control at Left 30,
        // its own x of 0 now lands 30 to the right of the parent's.
        OffsetWindowOrgEx(dc, -g->Left(), -g->Top(), nullptr);
        ::IntersectClipRect(dc, 0, 0, g->Width(), g->Height());
        g->PaintOn(dc);
    }
}

// True means the message is answered, with the answer in m.Result. The mouse button and move cases
// return false even after handlers have run.
bool TWinControl::HandleControlMessage(TMessage& m) {
    const auto hasGraphic = [this] {
        return std::any_of(FControls.begin(), FControls.end(),
                           [](TControl* c) { return IsGraphic(c) && c->Visible(); });
    };
    const auto setMouseControl = [this](TControl* c) {
        if (c == FMouseControl)
            return;
        // The pointer is switched before either call, so a message handled inside them already
        // meets the new state; leaving comes before entering.
        TControl* old = FMouseControl;
        FMouseControl = c;
        if (old)
            old->MouseLeave();
        if (c)
            c->MouseEnter();
    };

    // A notification about a child control goes back to that control first.
    const auto reflect = [&m](HWND child) {
        if (!child)
            return false;
        // Only the window itself is looked up, not its parents as in FindControl: a notification
        // belongs to the control that sent it.
        TWinControl* c = SystemControlOf(child);
        if (!c && reinterpret_cast<WNDPROC>(GetClassLongPtrW(child, GCLP_WNDPROC)) == StaticWndProc)
            c = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(child, GWLP_USERDATA));
        return c && c->ReflectedMessage(m);
    };

    switch (m.Msg) {
    case WM_COMMAND:
        // Menus and accelerators send a null handle here, so their commands are not reflected.
        return reflect(reinterpret_cast<HWND>(m.LParam));
    case WM_NOTIFY:
        return reflect(reinterpret_cast<const NMHDR*>(m.LParam)->hwndFrom);
    case WM_DRAWITEM:
        return reflect(reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam)->hwndItem);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
        return reflect(reinterpret_cast<HWND>(m.LParam));
    case WM_VSCROLL:
    case WM_HSCROLL:
        // From a scroll bar control; a window's own bars send no handle.
        return reflect(reinterpret_cast<HWND>(m.LParam));
    case WM_SIZE:
        // First the controls inside follow the new size, then the parent lays out this control's
        // siblings. If the parent's own layout caused the size, RequestAlign does nothing.
        AlignControls();
        if (FAlign != TAlign::alNone)
            RequestAlign();
        return false;
    case WM_ERASEBKGND:
        if (hasGraphic()) {
            m.Result = 1; // WM_PAINT paints the background with the controls, in one go
            return true;
        }
        // Only a colour set here or inherited is painted; a control left at clDefault is not
        // erased here.
        if (FColor != clDefault || FParentColor) {
            RECT r;
            GetClientRect(FHandle, &r);
            FillWith(reinterpret_cast<HDC>(m.WParam), r, BackgroundColor());
            m.Result = 1;
            return true;
        }
        return false;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        if (!hasGraphic())
            return false;
        const auto paint = [this](HDC dc, const RECT& area) {
            // Background and controls are drawn into the buffer together, so the bare background
            // does not flash up between them.
            TDoubleBuffer buffer(dc, area);
            FillWith(buffer.DC(), area, BackgroundColor());
            PaintControls(buffer.DC(), area);
        };
        if (m.Msg == WM_PAINT) {
            const TPaintScope ps(FHandle);
            paint(ps.DC(), ps.Rect());
        } else {
            // WM_PRINTCLIENT brings its DC in wParam and has no update area, so the whole client
            // area is painted.
            RECT r;
            GetClientRect(FHandle, &r);
            paint(reinterpret_cast<HDC>(m.WParam), r);
        }
        m.Result = 0;
        return true;
    }
    case WM_SETCURSOR: {
        // A child window can pass this message up to its parent, so wParam is compared with our
        // own window. A cursor set for the whole screen takes precedence.
        if (LOWORD(m.LParam) != HTCLIENT || reinterpret_cast<HWND>(m.WParam) != FHandle ||
            (Screen && Screen->Cursor() != crDefault))
            return false;
        POINT p;
        GetCursorPos(&p);
        ::ScreenToClient(FHandle, &p);
        const TControl* c = FCaptureControl ? FCaptureControl : GraphicControlAt({p.x, p.y});
        if (!c || c == this || c->Cursor() == crDefault)
            return false;
        ::SetCursor(TScreen::Cursors(c->Cursor()));
        m.Result = TRUE;
        return true;
    }
    case WM_MOUSEMOVE: {
        const TPoint p = PointFromLParam(m.LParam);
        // Windows drops the request once it has sent WM_MOUSELEAVE, so that case clears the flag
        // and the next move asks again. A failed request is retried on the next move too.
        if (!FTrackingLeave) {
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, FHandle, 0};
            FTrackingLeave = TrackMouseEvent(&track) != FALSE;
        }
        TControl* under = GraphicControlAt(p);
        // A disabled graphic control lets the mouse through to the window beneath it.
        if (under && !under->Enabled())
            under = nullptr;
        // During a capture the control that counts as under the mouse stays the same, so dragging
        // across others causes no enter or leave calls.
        if (!FCaptureControl)
            setMouseControl(under ? under : this);
        // Handlers get coordinates relative to their own control. For one at Left 40, a pointer at
        // 55 gives 15, and one dragged back to 30 gives -10.
        TControl* target = FCaptureControl ? FCaptureControl : under ? under : this;
        target->MouseMove(ShiftFromKeys(m.WParam), p.X - (target == this ? 0 : target->Left()),
                          p.Y - (target == this ? 0 : target->Top()));
        return false;
    }
    case WM_MOUSELEAVE:
        FTrackingLeave = false;
        if (!FCaptureControl)
            setMouseControl(nullptr);
        return false;
    case WM_CAPTURECHANGED:
        // lParam names the window that now gets the mouse. If that is another window or none, the
        // press is over and no click will follow from it.
        if (reinterpret_cast<HWND>(m.LParam) != FHandle)
            FCaptureControl = nullptr;
        return false;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const bool down =
            m.Msg == WM_LBUTTONDOWN || m.Msg == WM_RBUTTONDOWN || m.Msg == WM_MBUTTONDOWN;
        const bool dbl =
            m.Msg == WM_LBUTTONDBLCLK || m.Msg == WM_RBUTTONDBLCLK || m.Msg == WM_MBUTTONDBLCLK;
        const TMouseButton button =
            m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK || m.Msg == WM_LBUTTONUP
                ? TMouseButton::mbLeft
            : m.Msg == WM_RBUTTONDOWN || m.Msg == WM_RBUTTONDBLCLK || m.Msg == WM_RBUTTONUP
                ? TMouseButton::mbRight
                : TMouseButton::mbMiddle;
        const TPoint p = PointFromLParam(m.LParam);
        TShiftState shift = ShiftFromKeys(m.WParam);
        if (FSystemControl) {
            // The system's control keeps its own capture and reports its clicks itself.
            if (dbl)
                shift.Include(TShiftStateEnum::ssDouble);
            if (down || dbl)
                MouseDown(button, shift, p.X, p.Y);
            else
                MouseUp(button, shift, p.X, p.Y);
            return false;
        }
        TControl* under = GraphicControlAt(p);
        if (under && !under->Enabled())
            under = nullptr;
        TControl* target = FCaptureControl ? FCaptureControl : under ? under : this;
        const int x = p.X - (target == this ? 0 : target->Left());
        const int y = p.Y - (target == this ? 0 : target->Top());
        if (down || dbl) {
            // The first button pressed takes the capture; others pressed while it is held go to
            // the same control, wherever the pointer is.
            if (!FCaptureControl) {
                FCaptureControl = target;
                SetCapture(FHandle);
            }
            if (dbl)
                shift.Include(TShiftStateEnum::ssDouble);
            target->MouseDown(button, shift, x, y);
            // MouseDown may have freed the control or ended the capture. Freeing a graphic control
            // clears FCaptureControl, so the comparison fails and the pointer is not used.
            if (dbl && button == TMouseButton::mbLeft && FCaptureControl == target)
                target->DblClick();
        } else {
            // Whether this is a click is decided after the call, from the same x and y. A release
            // at x = -10, or at x equal to the width, is outside and does not count; nor does one
            // whose press went elsewhere.
            target->MouseUp(button, shift, x, y);
            // A handler may have freed the control: it then is no longer the captured one, and
            // its size is not read.
            const bool click = button == TMouseButton::mbLeft && FCaptureControl == target &&
                               x >= 0 && y >= 0 && x < target->Width() && y < target->Height();
            // The capture ends before the click, so that a click handler that throws or opens a
            // modal window does not leave this window holding the mouse.
            if (!(m.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
                // The capture lasts until the final button is up; wParam lists those still down.
                FCaptureControl = nullptr;
                // A handler may have given the mouse to another window, which ReleaseCapture would
                // take away again.
                if (GetCapture() == FHandle)
                    ReleaseCapture();
            }
            if (click)
                target->Click();
        }
        return false;
    }
    default:
        return false;
    }
}

// ---- TControlCanvas ----

TControlCanvas::~TControlCanvas() {
    // Done here, while this class's HandleReleased can still be reached; once this destructor is
    // over, the override is gone.
    SetHandle(nullptr);
}

void TControlCanvas::CreateHandle() {
    auto* w = dynamic_cast<TWinControl*>(&FControl);
    TWinControl* host = w ? w : FControl.Parent();
    if (!host)
        return;
    // Kept because ReleaseDC needs the window the DC came from, even if the control has moved to
    // another parent since.
    FWindow = host->Handle();
    FOwnDC = GetDC(FWindow);
    if (!FOwnDC)
        return;
    if (!w) {
        // The DC covers the parent's window, so the origin is moved to the control's corner and
        // drawing is cut to its size. Both hold only for the present bounds, which is why
        // SetBounds and SetParent free the handle.
        SetWindowOrgEx(FOwnDC, -FControl.Left(), -FControl.Top(), nullptr);
        ::IntersectClipRect(FOwnDC, 0, 0, FControl.Width(), FControl.Height());
    }
    SetHandle(FOwnDC);
}

void TControlCanvas::HandleReleased(HDC dc) {
    // Only the DC fetched in CreateHandle is given back; one lent for a paint belongs to whoever
    // lent it.
    if (dc == FOwnDC) {
        ReleaseDC(FWindow, dc);
        FOwnDC = nullptr;
    }
}

// ---- TCustomControl ----

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(*this) {}

TCustomControl::~TCustomControl() {
    // The window goes in TWinControl's destructor; the canvas lets go of its DC first.
    FCanvas.FreeHandle();
}

void TCustomControl::SetVisible(bool visible) {
    if (visible == FVisible)
        return;
    TWinControl::SetVisible(visible);
    // Has to follow the change of visibility, because the layout leaves out hidden controls.
    RequestAlign();
}

void TCustomControl::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "OnPaint")
        SetEventProperty(OnPaint, name, value);
    else
        TWinControl::SetProperty(name, value);
}

void TCustomControl::Paint() {
    if (OnPaint)
        OnPaint(this);
}

// Draws from back to front: background, the control's own Paint, then the graphic controls inside
// it. Both the buffered WM_PAINT and WM_PRINTCLIENT come through here.
void TCustomControl::PaintWindow(HDC dc, const RECT& area) {
    {
        // The loan ends with this block, before PaintControls uses the same DC for other canvases.
        const TLentCanvas lent(FCanvas, dc);
        const TColor colour = BackgroundColor();
        ResetCanvasForPaint(FCanvas, *this, colour);
        FCanvas.FillRect(TRect{area.left, area.top, area.right, area.bottom});
        Paint();
    }
    PaintControls(dc, area);
}

LRESULT TCustomControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1; // WM_PAINT fills the background on its double buffer
    case WM_PAINT: {
        const TPaintScope ps(Handle());
        const TDoubleBuffer buffer(ps.DC(), ps.Rect());
        PaintWindow(buffer.DC(), ps.Rect());
        return 0;
    }
    case WM_PRINTCLIENT: {
        // The DC comes from the sender, so BeginPaint is not involved and the full client area is
        // drawn.
        RECT r;
        GetClientRect(Handle(), &r);
        PaintWindow(reinterpret_cast<HDC>(wParam), r);
        return 0;
    }
    case WM_SIZE:
        // What a painted control shows usually depends on its size: all of it is painted anew.
        InvalidateRect(Handle(), nullptr, FALSE);
        break;
    default:
        break;
    }
    return TWinControl::WndProc(msg, wParam, lParam);
}

// ---- TGraphicControl ----

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(*this) {
    FParentColor = true;
}

TGraphicControl::~TGraphicControl() {
    FCanvas.FreeHandle();
    // Called while the object is still a TGraphicControl, so the parent's mouse and capture
    // pointers to it are cleared. The checks after MouseDown and MouseUp in HandleControlMessage
    // depend on this.
    SetParent(nullptr);
}

void TGraphicControl::SetParent(TWinControl* parent) {
    if (parent == FParent)
        return;
    // The DC belongs to the old parent's window.
    FCanvas.FreeHandle();
    if (FParent) {
        // Must come before the change of parent, since Invalidate marks the area in the current
        // parent.
        Invalidate();
        if (FParent->FMouseControl == this)
            FParent->FMouseControl = nullptr;
        if (FParent->FCaptureControl == this)
            FParent->FCaptureControl = nullptr;
    }
    TWinControl* old = FParent;
    TControl::SetParent(parent);
    // RequestAlign below reaches only the new parent, so the old one is told here to close the
    // gap.
    if (old && FAlign != TAlign::alNone && !old->FAligning)
        old->AlignControls();
    RequestAlign();
    Invalidate();
}

void TGraphicControl::SetBounds(int left, int top, int width, int height) {
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    FCanvas.FreeHandle(); // its origin and clipping follow the bounds
    // Called on both sides of the change: once for the place being left, once for the new one.
    Invalidate();
    TControl::SetBounds(left, top, width, height);
    Invalidate();
    RequestAlign();
}

void TGraphicControl::SetVisible(bool visible) {
    if (visible == FVisible)
        return;
    if (FVisible)
        Invalidate();
    TControl::SetVisible(visible);
    Invalidate();
    // Showing or hiding a docked control changes the room left for its siblings.
    RequestAlign();
}

void TGraphicControl::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "OnPaint")
        SetEventProperty(OnPaint, name, value);
    else
        TControl::SetProperty(name, value);
}

void TGraphicControl::Paint() {
    if (OnPaint)
        OnPaint(this);
}

// PaintControls has already moved the origin and set the clipping, so Paint draws from 0,0. No
// background is filled here: what the parent painted stays visible wherever Paint draws nothing.
void TGraphicControl::PaintOn(HDC dc) {
    const TLentCanvas lent(FCanvas, dc);
    ResetCanvasForPaint(FCanvas, *this, BackgroundColor());
    Paint();
}
