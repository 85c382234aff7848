/*
 * Implements a label that paints itself and wraps the system's edit, button, combo box and scroll
 * bar windows as controls. A wrapper picks the window class and styles in CreateParams, and the
 * window's notifications come back through ReflectedMessage, which brings the fields up to date
 * before it fires events. State set before the window exists waits in fields; check states, list
 * items and scroll ranges are handed over in CreateHandle. Labels and check or radio buttons size
 * themselves in AdjustSize, which does nothing during loading and is run again from Loaded.
 */
#include "platform/forms/stdctrls.h"

#include "platform/forms/forms.h"
#include "platform/text.h"
#include "platform/winhandles.h"

#include <algorithm>

namespace {

// Measuring and painting share these flags, so the size AdjustSize finds fits what Paint draws.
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
    // Properties arrive one by one during loading, so measuring waits until Loaded, when caption
    // and font are both known.
    if (!FAutoSize || IsLoading())
        return;
    TScreenDC dc;
    // Declared after dc, so it ends first, while the device context still exists.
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
        // DT_CALCRECT only fills in r and draws nothing. Without DT_WORDBREAK the text breaks just
        // at its own line breaks, so the width is that of the longest line.
        DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &r,
                  LabelTextFlags | DT_CALCRECT);
        size = {r.right - r.left, r.bottom - r.top};
    }
    SetBounds(FLeft, FTop, size.cx, size.cy);
}

void TLabel::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "AutoSize")
        SetAutoSize(value.AsBool());
    else if (name == "Transparent")
        SetTransparent(value.AsBool());
    else if (name == "WordWrap")
        SetWordWrap(value.AsBool());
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
    // The background has been filled by WM_ERASEBKGND, so the text must not paint its own box over
    // it.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Font().Color())));
    const std::wstring text = Utf8ToWide(FCaption);
    const UINT flags = LabelTextFlags | (FWordWrap ? DT_WORDBREAK : 0);
    if (FLayout != TTextLayout::tlTop) {
        // DrawText can centre or bottom-align only a single line, so the height is measured first,
        // with the same wrapping, and the top is moved by hand. In a label 40 high, text of 16
        // leaves a room of 24: tlCenter starts at 12, tlBottom at 24. Text taller than the label
        // gives a negative room and starts above the top edge.
        RECT need = r;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &need, flags | DT_CALCRECT);
        const int room = (r.bottom - r.top) - (need.bottom - need.top);
        r.top += FLayout == TTextLayout::tlCenter ? room / 2 : room;
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
}

void TLabel::SetWordWrap(bool wordWrap) {
    if (wordWrap == FWordWrap)
        return;
    FWordWrap = wordWrap;
    Invalidate();
}

void TLabel::SetTransparent(bool transparent) {
    if (transparent == FTransparent)
        return;
    FTransparent = transparent;
    Invalidate();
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
        // BeginPaint also marks the area as painted; without it Windows would keep sending
        // WM_PAINT.
        const HDC dc = BeginPaint(Handle(), &ps);
        Paint(dc);
        EndPaint(Handle(), &ps);
        return 0;
    }
    case WM_GETFONT:
        // The label's window is not a system control that remembers a font, so it has to answer
        // with its own.
        return reinterpret_cast<LRESULT>(Font().Handle());
    case WM_ERASEBKGND:
        // The parent's plain background colour is filled in; nothing the parent has drawn there
        // shows through. Returning 1 tells Windows that the background is done.
        if (FTransparent && FParent) {
            RECT r;
            GetClientRect(Handle(), &r);
            const TBrushHandle brush(
                CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(FParent->BackgroundColor()))));
            FillRect(reinterpret_cast<HDC>(wParam), &r, brush.Get());
            return 1;
        }
        return TWinControl::WndProc(msg, wParam, lParam);
    default:
        return TWinControl::WndProc(msg, wParam, lParam);
    }
}

LRESULT TSelfPaintedLabel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1; // the paint fills the whole client area
    case WM_PAINT: {
        const TPaintScope ps(Handle());
        // The buffer is declared after the paint scope and so is destroyed before it, while the
        // paint's device context is still open. PaintLabel draws only into the buffer.
        const TDoubleBuffer buffer(ps.DC(), ps.Rect());
        PaintLabel(buffer.DC());
        return 0;
    }
    default:
        return TLabel::WndProc(msg, wParam, lParam);
    }
}

// ---- the system's controls ----

namespace {

// The font of a system control follows the control's.
void SendFont(TWinControl& control) {
    // Without a window there is nobody to tell, and the message is skipped.
    if (control.HandleAllocated())
        SendMessageW(control.Handle(), WM_SETFONT,
                     reinterpret_cast<WPARAM>(control.Font().Handle()), TRUE);
}

} // namespace

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 80, 23);
}

void TEdit::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.WindowClass = L"EDIT";
    params.SystemClass = true;
    // ES_AUTOHSCROLL lets the text scroll when typing goes past the right edge. TMemo starts from
    // these styles and takes this one out again when it wraps.
    params.Style |= WS_TABSTOP | ES_AUTOHSCROLL;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

bool TEdit::ReflectedMessage(TMessage& m) {
    if (m.Msg == WM_COMMAND && HIWORD(m.WParam) == EN_CHANGE) {
        const int length = GetWindowTextLengthW(Handle());
        // GetWindowText writes a closing zero, so the buffer has one character more than the text
        // and is cut back afterwards: "abc" needs four and keeps three.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        GetWindowTextW(Handle(), text.data(), length + 1);
        text.resize(static_cast<size_t>(length));
        // Stored before OnChange runs, so a handler that reads Text sees the new text.
        FCaption = WideToUtf8(text);
        if (OnChange)
            OnChange(this);
        m.Result = 0;
        return true;
    }
    // With clDefault the message is left unhandled and the system's colours stay.
    if (m.Msg == WM_CTLCOLOREDIT && FColor != clDefault) {
        const HDC dc = reinterpret_cast<HDC>(m.WParam);
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Font().Color())));
        SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(FColor)));
        // DC_BRUSH is a stock brush that takes its colour from the device context, so there is no
        // brush to create, keep or delete.
        SetDCBrushColor(dc, static_cast<COLORREF>(ColorToRGB(FColor)));
        m.Result = reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
        return true;
    }
    return false;
}

LRESULT TEdit::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN && OnKeyDown) {
        // The handler may change key. Zero ends the message here, before the edit sees it; another
        // value replaces wParam and goes on to the edit.
        auto key = static_cast<std::uint16_t>(wParam);
        OnKeyDown(this, key, KeyboardShiftState());
        if (key == 0)
            return 0;
        wParam = key;
    } else if (msg == WM_CHAR && OnKeyPress) {
        auto key = static_cast<wchar_t>(wParam);
        OnKeyPress(this, key);
        if (key == 0)
            return 0;
        wParam = key;
    }
    return TWinControl::WndProc(msg, wParam, lParam);
}

void TEdit::FontChanged() {
    SendFont(*this);
    TWinControl::FontChanged();
}

void TEdit::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Text")
        SetText(value.Str);
    else if (name == "OnChange")
        SetEventProperty(OnChange, name, value);
    else if (name == "OnKeyDown")
        SetEventProperty(OnKeyDown, name, value);
    else if (name == "OnKeyPress")
        SetEventProperty(OnKeyPress, name, value);
    else
        TWinControl::SetProperty(name, value);
}

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 75, 25);
}

DWORD TButton::ButtonStyle() const {
    return FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.WindowClass = L"BUTTON";
    params.SystemClass = true;
    params.Style |= ButtonStyle() | (FTabStop ? WS_TABSTOP : 0);
    // A caption with a line break shows as more lines.
    if (Caption().find('\n') != std::string::npos)
        params.Style |= BS_MULTILINE;
}

void TButton::SetDefault(bool value) {
    FDefault = value;
    if (HandleAllocated())
        SendMessageW(Handle(), BM_SETSTYLE, ButtonStyle(), TRUE);
}

void TButton::SetTabStop(bool value) {
    FTabStop = value;
    if (!HandleAllocated())
        return;
    const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    // The bit is changed on the live window because dialog-style keyboard navigation looks for
    // WS_TABSTOP there.
    SetWindowLongPtrW(Handle(), GWL_STYLE, value ? style | WS_TABSTOP : style & ~WS_TABSTOP);
}

void TButton::Click() {
    // The form's result first, then OnClick: a handler that finds the input incomplete keeps
    // the form open by setting the result back to mrNone.
    if (ModalResult != 0)
        for (TControl* c = Parent(); c; c = c->Parent())
            if (auto* form = dynamic_cast<TForm*>(c)) {
                // Only the nearest form up the parent chain counts, and the break keeps the walk
                // from reaching a form around it. A form that is not modal gets no result.
                if (form->Modal())
                    form->SetModalResult(ModalResult);
                break;
            }
    TWinControl::Click();
}

bool TButton::ReflectedMessage(TMessage& m) {
    if (m.Msg == WM_COMMAND && HIWORD(m.WParam) == BN_CLICKED) {
        // Wine's buttons report a BM_CLICK also while disabled; a disabled button takes none.
        if (FEnabled)
            Click();
        // The notification counts as handled even when the button is disabled and Click was not
        // called.
        m.Result = 0;
        return true;
    }
    return false;
}

void TButton::FontChanged() {
    SendFont(*this);
    TWinControl::FontChanged();
}

void TButton::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Default")
        SetDefault(value.AsBool());
    else if (name == "TabStop")
        SetTabStop(value.AsBool());
    else if (name == "ModalResult")
        ModalResult = value.AsInt();
    else if (name == "Cancel")
        Cancel = value.AsBool();
    else
        TWinControl::SetProperty(name, value);
}

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
    // The box and caption are drawn on the parent's colour unless a colour is set later.
    FParentColor = true;
    SetBounds(0, 0, 90, 19);
}

bool TButtonControl::Checked() const {
    return WindowState() == TCheckBoxState::cbChecked;
}

// The window is the authority once it exists, because the automatic button styles change the check
// by themselves. FState stands in for it before that.
TCheckBoxState TButtonControl::WindowState() const {
    if (!HandleAllocated())
        return FState;
    const LRESULT check =
        SendMessageW(const_cast<TButtonControl*>(this)->Handle(), BM_GETCHECK, 0, 0);
    return check == BST_CHECKED         ? TCheckBoxState::cbChecked
           : check == BST_INDETERMINATE ? TCheckBoxState::cbGrayed
                                        : TCheckBoxState::cbUnchecked;
}

void TButtonControl::SetWindowState(TCheckBoxState state) {
    // Compared with the window before anything is written, so a change the user made also counts.
    // BM_SETCHECK sends no click notification, which is why OnChange has to be fired from here.
    const bool changed = state != WindowState();
    FState = state;
    if (HandleAllocated())
        SendMessageW(Handle(), BM_SETCHECK,
                     state == TCheckBoxState::cbChecked  ? BST_CHECKED
                     : state == TCheckBoxState::cbGrayed ? BST_INDETERMINATE
                                                         : BST_UNCHECKED,
                     0);
    if (changed && OnChange)
        OnChange(this);
}

void TButtonControl::CreateHandle() {
    TWinControl::CreateHandle();
    // A new system button starts unchecked, so the state kept in FState is passed on now.
    SetWindowState(FState);
}

bool TButtonControl::ReflectedMessage(TMessage& m) {
    if (m.Msg == WM_COMMAND && HIWORD(m.WParam) == BN_CLICKED) {
        // By the time BN_CLICKED arrives the window has already switched its check, while FState
        // still has the last known state; the difference between them decides about OnChange.
        // OnChange runs before Click, so a click handler finds FState up to date.
        const TCheckBoxState before = FState;
        FState = WindowState();
        if (FState != before && OnChange)
            OnChange(this);
        if (FEnabled)
            Click();
        m.Result = 0;
        return true;
    }
    if (m.Msg == WM_CTLCOLORSTATIC || m.Msg == WM_CTLCOLORBTN) {
        // On the colour of the control (its parent's while ParentColor), not the button face.
        const TColor colour = BackgroundColor();
        // Windows uses the returned brush after this call and does not delete it, so it is kept in
        // a field and made again only when the colour changes.
        if (!FBackground || colour != FBackgroundColor) {
            FBackground.Reset(CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(colour))));
            FBackgroundColor = colour;
        }
        const HDC dc = reinterpret_cast<HDC>(m.WParam);
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Font().Color())));
        SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(colour)));
        m.Result = reinterpret_cast<LRESULT>(FBackground.Get());
        return true;
    }
    return false;
}

void TButtonControl::FontChanged() {
    SendFont(*this);
    AdjustSize();
    TWinControl::FontChanged();
}

void TButtonControl::SetAutoSize(bool autoSize) {
    if (autoSize == FAutoSize)
        return;
    FAutoSize = autoSize;
    AdjustSize();
}

void TButtonControl::SetCaption(const std::string& caption) {
    TWinControl::SetCaption(caption);
    AdjustSize();
    Invalidate();
}

void TButtonControl::AdjustSize() {
    if (!FAutoSize || IsLoading())
        return;
    // The box, a gap, and the caption in the control's font.
    TScreenDC dc;
    TSelectObjectScope font(dc.Get(), Font().Handle());
    const std::wstring text = Utf8ToWide(FCaption);
    RECT r{0, 0, 0, 0};
    // An empty caption is measured as one space to get the height of a line; its width is left out
    // below. DT_NOPREFIX is absent because the button itself treats an ampersand as a shortcut
    // mark and does not show it.
    DrawTextW(dc.Get(), text.empty() ? L" " : text.c_str(), text.empty() ? 1 : int(text.size()), &r,
              DT_SINGLELINE | DT_CALCRECT);
    const int box = GetSystemMetrics(SM_CXMENUCHECK);
    // Falls back to 96 pixels per inch while there is no Screen.
    const int ppi = Screen ? Screen->PixelsPerInch() : 96;
    // The gap grows with the resolution: 6 pixels at 96 per inch, 9 at 144. A box of 13 and a
    // caption of 60 give 13 + 6 + 60 = 79 at 96.
    const int width = box + MulDiv(6, ppi, 96) + (text.empty() ? 0 : int(r.right - r.left));
    const int height =
        std::max<int>(r.bottom - r.top, GetSystemMetrics(SM_CYMENUCHECK)) + MulDiv(2, ppi, 96);
    SetBounds(FLeft, FTop, width, height);
}

void TButtonControl::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "AutoSize")
        SetAutoSize(value.AsBool());
    else if (name == "Checked")
        SetChecked(value.AsBool());
    else if (name == "OnChange")
        SetEventProperty(OnChange, name, value);
    else
        TWinControl::SetProperty(name, value);
}

void TButtonControl::Loaded() {
    TWinControl::Loaded();
    AdjustSize();
}

void TCheckBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.WindowClass = L"BUTTON";
    params.SystemClass = true;
    // BS_AUTOCHECKBOX makes the window toggle its own check on a click, so ReflectedMessage only
    // reads the result and must not toggle it again.
    params.Style |= WS_TABSTOP | BS_AUTOCHECKBOX;
}

void TCheckBox::SetChecked(bool checked) {
    SetWindowState(checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

void TRadioButton::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.WindowClass = L"BUTTON";
    params.SystemClass = true;
    params.Style |= WS_TABSTOP | BS_AUTORADIOBUTTON;
}

void TRadioButton::SetChecked(bool checked) {
    // Read before the state is set, since afterwards it could not be told whether the button had
    // been checked already.
    const bool was = Checked();
    SetWindowState(checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
    // Unchecking ends here, which also stops the calls made on the other buttons below from going
    // any further. Checking a checked button fires no second click.
    if (!checked || was)
        return;
    // Windows unchecks the neighbours only when the user clicks, so a change by code does it by
    // hand. If A is checked and B gets SetChecked(true), B is set first, then A is cleared, and
    // B's click comes last.
    if (FParent)
        for (TControl* c : FParent->Controls())
            if (auto* other = dynamic_cast<TRadioButton*>(c); other && other != this)
                other->SetChecked(false);
    // A state read from a form being loaded is not a click, so handlers stay quiet until loading
    // is over.
    if (!IsLoading())
        Click();
}

// ---- TComboBox ----

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 100, 23);
}

void TComboBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.WindowClass = L"COMBOBOX";
    params.SystemClass = true;
    params.Style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    // The window's height is that of the open list.
    params.Height = std::max(params.Height, 200);
}

void TComboBox::CreateHandle() {
    TWinControl::CreateHandle();
    // The items go in before the selection, because CB_SETCURSEL can only choose an entry that
    // exists. The converted string lives until SendMessage returns, by which time the list has its
    // own copy.
    for (const std::string& item : FItems)
        SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf8ToWide(item).c_str()));
    // An index of -1 clears the selection.
    SendMessageW(Handle(), CB_SETCURSEL, WPARAM(FItemIndex), 0);
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
    FItems = items;
    // The old index means nothing in a new list, so the choice is dropped. An ItemIndex has to be
    // set after the items, or it is lost here.
    FItemIndex = -1;
    if (!HandleAllocated())
        return;
    SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
    for (const std::string& item : FItems)
        SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf8ToWide(item).c_str()));
}

int TComboBox::ItemIndex() const {
    if (!HandleAllocated())
        return FItemIndex;
    // With nothing chosen, CB_GETCURSEL returns CB_ERR, which is -1, the same value the field uses
    // for none.
    return int(SendMessageW(const_cast<TComboBox*>(this)->Handle(), CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index) {
    // Anything outside the list becomes -1: with three items, 2 is kept and 3 is not. Windows
    // sends no CBN_SELCHANGE for a selection made by code, so OnChange does not fire.
    FItemIndex = index >= 0 && index < int(FItems.size()) ? index : -1;
    if (HandleAllocated())
        SendMessageW(Handle(), CB_SETCURSEL, WPARAM(FItemIndex), 0);
}

bool TComboBox::ReflectedMessage(TMessage& m) {
    if (m.Msg == WM_COMMAND && HIWORD(m.WParam) == CBN_SELCHANGE) {
        // Saved before the handler runs, and also there for CreateHandle should the window be made
        // again.
        FItemIndex = ItemIndex();
        if (OnChange)
            OnChange(this);
        m.Result = 0;
        return true;
    }
    return false;
}

void TComboBox::FontChanged() {
    SendFont(*this);
    TWinControl::FontChanged();
}

void TComboBox::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Items.Strings")
        SetItems(value.Items);
    else if (name == "ItemIndex")
        SetItemIndex(value.AsInt());
    else if (name == "OnChange")
        SetEventProperty(OnChange, name, value);
    else
        TWinControl::SetProperty(name, value);
}

// ---- TMemo ----

TMemo::TMemo(TComponent* AOwner) : TEdit(AOwner) {
    SetBounds(0, 0, 185, 90);
}

void TMemo::CreateParams(TCreateParams& params) {
    TEdit::CreateParams(params);
    // A multi-line edit wraps only without ES_AUTOHSCROLL, so the style set by TEdit is removed
    // and comes back just when WordWrap is off. ES_WANTRETURN makes Enter start a new line instead
    // of pressing a dialog's default button.
    params.Style = (params.Style & ~DWORD(ES_AUTOHSCROLL)) | ES_MULTILINE | ES_AUTOVSCROLL |
                   ES_WANTRETURN | (ReadOnly ? ES_READONLY : 0) | (WordWrap ? 0 : ES_AUTOHSCROLL);
    // The automatic styles count as shown here, as the style is fixed when the window is created.
    if (HasVerticalScrollBar(ScrollBars))
        params.Style |= WS_VSCROLL;
    if (HasHorizontalScrollBar(ScrollBars))
        params.Style |= WS_HSCROLL;
}

bool HasVerticalScrollBar(TScrollStyle style) {
    using S = TScrollStyle;
    return style == S::ssVertical || style == S::ssBoth || style == S::ssAutoVertical ||
           style == S::ssAutoBoth;
}

bool HasHorizontalScrollBar(TScrollStyle style) {
    using S = TScrollStyle;
    return style == S::ssHorizontal || style == S::ssBoth || style == S::ssAutoHorizontal ||
           style == S::ssAutoBoth;
}

TScrollStyle ScrollStyleFromName(const std::string& name) {
    using S = TScrollStyle;
    static const std::pair<const char*, S> names[] = {{"ssNone", S::ssNone},
                                                      {"ssHorizontal", S::ssHorizontal},
                                                      {"ssVertical", S::ssVertical},
                                                      {"ssBoth", S::ssBoth},
                                                      {"ssAutoHorizontal", S::ssAutoHorizontal},
                                                      {"ssAutoVertical", S::ssAutoVertical},
                                                      {"ssAutoBoth", S::ssAutoBoth}};
    // The comparison is exact, including upper and lower case.
    for (const auto& [n, style] : names)
        if (name == n)
            return style;
    return S::ssVertical;
}

void TMemo::SetProperty(const std::string& name, const TFormValue& value) {
    // These values are only stored; CreateParams reads them, so they do not alter a window that
    // already exists.
    if (name == "ReadOnly")
        ReadOnly = value.AsBool();
    else if (name == "WordWrap")
        WordWrap = value.AsBool();
    else if (name == "ScrollBars")
        ScrollBars = ScrollStyleFromName(value.Str);
    else if (name == "OnEnter")
        SetEventProperty(OnEnter, name, value);
    else
        TEdit::SetProperty(name, value);
}

bool TMemo::ReflectedMessage(TMessage& m) {
    // The message goes on to TEdit whether or not the handler ran, so its own handling of
    // EN_CHANGE and colours still applies.
    if (m.Msg == WM_COMMAND && HIWORD(m.WParam) == EN_SETFOCUS && OnEnter)
        OnEnter(this);
    return TEdit::ReflectedMessage(m);
}

namespace {

int ScrollPosOf(HWND window, int bar) {
    SCROLLBARINFO info{};
    // GetScrollBarInfo fails unless the size is filled in first.
    info.cbSize = sizeof info;
    // Element 0 of rgstate describes the bar as a whole. A failed query, a hidden bar and a
    // disabled one all count as position 0.
    if (!GetScrollBarInfo(window, bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL, &info) ||
        (info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE)))
        return 0;
    return GetScrollPos(window, bar);
}

} // namespace

int TMemo::VertScrollPos() {
    return HandleAllocated() ? ScrollPosOf(Handle(), SB_VERT) : 0;
}

int TMemo::HorzScrollPos() {
    return HandleAllocated() ? ScrollPosOf(Handle(), SB_HORZ) : 0;
}

// ---- TScrollBar ----

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
    FWidth = 121;
    // A new bar is horizontal, so its height is the system's thickness for such bars.
    FHeight = GetSystemMetrics(SM_CYHSCROLL);
}

void TScrollBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.WindowClass = L"SCROLLBAR";
    params.SystemClass = true;
    params.Style |= FKind == TScrollBarKind::sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::CreateHandle() {
    TWinControl::CreateHandle();
    UpdateInfo();
}

void TScrollBar::SetKind(TScrollBarKind kind) {
    if (kind == FKind)
        return;
    FKind = kind;
    if (HandleAllocated()) {
        // Only the style bits change and the window is redrawn; width and height stay as they
        // were.
        LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE) & ~LONG_PTR(SBS_VERT | SBS_HORZ);
        SetWindowLongPtrW(Handle(), GWL_STYLE,
                          style | (kind == TScrollBarKind::sbVertical ? SBS_VERT : SBS_HORZ));
        InvalidateRect(Handle(), nullptr, TRUE);
    }
}

void TScrollBar::SetPosition(int position) {
    // std::clamp needs its lower bound not to exceed the upper one. With Min 10 and Max 5 the
    // upper bound becomes 10, and so does the position.
    position = std::clamp(position, FMin, std::max(FMin, FMax));
    if (position == FPosition)
        return;
    FPosition = position;
    // The window is brought up to date before OnChange, so a handler finds the thumb and Position
    // in agreement.
    UpdateInfo();
    if (OnChange)
        OnChange(this);
}

void TScrollBar::SetMax(int max) {
    FMax = max;
    // Sent before SetPosition, which returns early when the position still fits and would then
    // leave the window with the old range. Lowering Max to 50 at position 80 moves it to 50 and
    // fires OnChange.
    UpdateInfo();
    SetPosition(FPosition);
}

void TScrollBar::SetMin(int min) {
    FMin = min;
    UpdateInfo();
    SetPosition(FPosition);
}

void TScrollBar::SetPageSize(int pageSize) {
    // A negative size would turn into a huge number when UpdateInfo converts it to UINT.
    FPageSize = std::max(0, pageSize);
    UpdateInfo();
}

void TScrollBar::UpdateInfo() {
    if (!HandleAllocated())
        return;
    // SIF_DISABLENOSCROLL greys the bar when there is nothing to scroll; otherwise Windows would
    // hide it.
    SCROLLINFO info{
        sizeof(info), SIF_ALL | SIF_DISABLENOSCROLL, FMin, FMax, UINT(FPageSize), FPosition, 0};
    SetScrollInfo(Handle(), SB_CTL, &info, TRUE);
}

bool TScrollBar::ReflectedMessage(TMessage& m) {
    if (m.Msg != WM_VSCROLL && m.Msg != WM_HSCROLL)
        return false;
    // The system's bar only reports what the user asks for and does not move its thumb by itself;
    // the move comes from SetPosition, through UpdateInfo.
    const int code = LOWORD(m.WParam);
    std::optional<int> target;
    // Pages are worked out here because they use LargeChange: at position 50 with LargeChange 10,
    // a page down asks for 60. A change of 0 or less counts as 1, so a click still moves the
    // thumb.
    if (code == SB_PAGEUP || code == SB_PAGEDOWN)
        target = FPosition + (code == SB_PAGEUP ? -1 : 1) * std::max(1, LargeChange);
    else
        target = ScrollRequestPosition(Handle(), SB_CTL, code, FPosition, std::max(1, SmallChange));
    // Without a target the position stays, yet the message is still reported as handled.
    // SetPosition does the clamping, so a target may lie outside the range.
    if (target)
        SetPosition(*target);
    m.Result = 0;
    return true;
}
