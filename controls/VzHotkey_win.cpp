#include "controls/VzHotkey.h"

#include "platform/debuglog.h"
#include "platform/forms/streaming.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzHotKey>("TVzHotKey");
    return true;
}();

} // namespace

TVzHotKey::TVzHotKey(TComponent* AOwner) : TCustomControl(AOwner) {
    Modifiers = {};
    EmptyText = "None";
    SetCursor(crIBeam);
    SetBounds(Left(), Top(), 80, 23);
}

void TVzHotKey::SetHotkey(TShortCut value) {
    FHotkey = value;
    Invalidate();
}

void TVzHotKey::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style |= WS_TABSTOP;
    if (BorderStyle == TBorderStyle::bsSingle)
        params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TVzHotKey::DoEnter() {
    DebugLn("THotKey.DoEnter");
    CreateCaret(Handle(), nullptr, 1, 16);
    POINT caret{};
    GetCaretPos(&caret);
    DebugLn(", X: " + std::to_string(caret.x));
    SetCaretPos(1, caret.y);
    ShowCaret(Handle());
    Invalidate();
}

void TVzHotKey::DoExit() {
    DebugLn("THotKey.DoExit");
    // The caret goes with the focus (hidden alone, it would stay the window's).
    HideCaret(Handle());
    DestroyCaret();
}

void TVzHotKey::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (HandleAllocated() && IsWindowVisible(Handle()) && IsWindowEnabled(Handle()))
        ::SetFocus(Handle());
}

void TVzHotKey::KeyDown(std::uint16_t key, TShiftState) {
    DebugLn("THotKey.KeyDown " + std::to_string(key));
}

void TVzHotKey::KeyUp(std::uint16_t key, TShiftState shift) {
    DebugLn("THotKey.KeyUp " + std::to_string(key));
    FHotkey = HotKeyAfterKeyUp(FHotkey, key, shift, Modifiers);
    Invalidate();
}

void TVzHotKey::EditingDone() {
    DebugLn("THotKey.EditingDone");
    Invalidate();
}

void TVzHotKey::Paint() {
    TCustomControl::Paint();
    TCanvas& c = Canvas();
    c.Brush().SetColor(clWhite);
    c.Font().Assign(Font());
    c.FillRect(ClientRect());
    c.TextOut(1, 1, FHotkey != 0 ? ShortCutToText(FHotkey) : EmptyText);
}

LRESULT TVzHotKey::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        DoEnter();
        return 0;
    case WM_KILLFOCUS:
        DoExit();
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        KeyDown(std::uint16_t(wParam), KeyboardShiftState());
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        KeyUp(std::uint16_t(wParam), KeyboardShiftState());
        return 0;
    default:
        return TCustomControl::WndProc(msg, wParam, lParam);
    }
}

void TVzHotKey::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Hotkey")
        SetHotkey(TShortCut(value.AsInt()));
    else if (name == "EmptyText")
        EmptyText = value.Str;
    else if (name == "BorderStyle")
        BorderStyle = value.Str == "bsSingle" ? TBorderStyle::bsSingle : TBorderStyle::bsNone;
    else if (name == "Modifiers") {
        Modifiers = {};
        for (const std::string& item : value.Items) {
            THKModifier m;
            if (!ReadEnum(TFormValue{TFormValue::Kind::Ident, 0, item, {}},
                          {"hkShift", "hkCtrl", "hkAlt", "hkExt"}, m))
                throw EFormError(Name() + ".Modifiers: unknown value " + item);
            Modifiers.Include(m);
        }
    } else if (name == "TabStop" || name == "AutoSize")
        return; // always a tab stop; never sized to its text
    else
        TCustomControl::SetProperty(name, value);
}
