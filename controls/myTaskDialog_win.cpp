#include "controls/myTaskDialog.h"

#include "markup/mydrawhtml.h"
#include "platform/text.h"
#include "util/mytool_forms.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int FirstButtonId = 100;
constexpr int TextId = 99;

// A dialog template in memory: the dialog and its controls, each laid out properly later in
// WM_INITDIALOG once the font can be measured.
class TDialogTemplate {
public:
    TDialogTemplate(const std::wstring& title, DWORD style, DWORD exStyle) {
        Align(2);
        DLGTEMPLATE head{};
        head.style = style | DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        head.dwExtendedStyle = exStyle;
        Append(&head, sizeof head);
        Word(0); // no menu
        Word(0); // the standard dialog class
        String(title);
        Word(8);
        String(L"MS Shell Dlg");
    }

    void AddControl(WORD id, WORD atom, const std::wstring& text, DWORD style) {
        Align(4);
        DLGITEMTEMPLATE item{};
        item.style = style | WS_CHILD | WS_VISIBLE;
        item.id = id;
        item.cx = 10;
        item.cy = 10;
        Append(&item, sizeof item);
        Word(0xFFFF);
        Word(atom);
        String(text);
        Word(0); // no creation data
        ++reinterpret_cast<DLGTEMPLATE*>(FBytes.data())->cdit;
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(FBytes.data()); }

private:
    void Append(const void* data, size_t size) {
        const size_t at = FBytes.size();
        FBytes.resize(at + size);
        std::memcpy(FBytes.data() + at, data, size);
    }
    void Word(WORD w) { Append(&w, sizeof w); }
    void String(const std::wstring& s) { Append(s.c_str(), (s.size() + 1) * sizeof(wchar_t)); }
    void Align(size_t to) {
        while (FBytes.size() % to)
            FBytes.push_back(0);
    }

    // Offsets are aligned from the start, which the allocation aligns for any type.
    std::vector<uint8_t> FBytes;
};

struct TChoiceState {
    std::wstring Text;
    std::vector<std::wstring> Buttons;
    bool Topmost = false;
};

SIZE TextExtent(HWND control, const std::wstring& text, int maxWidth, UINT flags) {
    HDC dc = GetDC(control);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, maxWidth, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void Layout(HWND dialog, const TChoiceState& state) {
    RECT unit{4, 8, 0, 0};
    MapDialogRect(dialog, &unit);
    const int margin = unit.left * 3; // 12 px at 96 DPI
    const int gap = unit.left * 3 / 2;
    const int buttonHeight = unit.top * 14 / 8;
    const int minButton = unit.left * 50 / 4;

    const HWND text = GetDlgItem(dialog, TextId);
    const SIZE textSize =
        TextExtent(text, state.Text, unit.left * 90, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    std::vector<int> widths;
    int buttonsWidth = 0;
    for (size_t i = 0; i < state.Buttons.size(); ++i) {
        const HWND button = GetDlgItem(dialog, FirstButtonId + static_cast<int>(i));
        const int w = std::max<int>(
            minButton, TextExtent(button, state.Buttons[i], 10000, DT_SINGLELINE).cx + 2 * margin);
        widths.push_back(w);
        buttonsWidth += w + (i ? gap : 0);
    }
    const int clientWidth = std::max<int>(textSize.cx, buttonsWidth) + 2 * margin;
    const int clientHeight = margin + textSize.cy + margin + buttonHeight + margin;
    SetWindowPos(text, nullptr, margin, margin, textSize.cx, textSize.cy, SWP_NOZORDER);
    int x = clientWidth - margin - buttonsWidth;
    for (size_t i = 0; i < widths.size(); ++i) {
        SetWindowPos(GetDlgItem(dialog, FirstButtonId + static_cast<int>(i)), nullptr, x,
                     clientHeight - margin - buttonHeight, widths[i], buttonHeight, SWP_NOZORDER);
        x += widths[i] + gap;
    }

    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    SetWindowPos(dialog, state.Topmost ? HWND_TOPMOST : nullptr,
                 area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, width, height,
                 state.Topmost ? 0 : SWP_NOZORDER);
}

INT_PTR CALLBACK ChoiceProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        const auto* state = reinterpret_cast<const TChoiceState*>(lParam);
        Layout(dialog, *state);
        if (state->Topmost)
            SetForegroundWindow(dialog);
        SetFocus(GetDlgItem(dialog, FirstButtonId));
        return FALSE; // the focus is set
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDCANCEL) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        if (id >= FirstButtonId && HIWORD(wParam) == BN_CLICKED) {
            EndDialog(dialog, id - FirstButtonId + 1);
            return TRUE;
        }
        break;
    }
    case WM_CLOSE:
        EndDialog(dialog, -1);
        return TRUE;
    default:
        break;
    }
    return FALSE;
}

int ShowChoice(const std::string& title, const std::string& text,
               const std::vector<std::string>& buttons, bool topmost) {
    TChoiceState state;
    state.Text = Utf8ToWide(MarkupPlainText(text));
    for (const std::string& b : buttons)
        state.Buttons.push_back(Utf8ToWide(b));
    if (state.Buttons.empty())
        state.Buttons.push_back(L"OK");
    state.Topmost = topmost;

    TDialogTemplate tpl(Utf8ToWide(title), topmost ? DS_SYSMODAL | DS_SETFOREGROUND : 0,
                        topmost ? WS_EX_TOPMOST : 0);
    // No prefix: an "&" in a path is shown as itself.
    tpl.AddControl(TextId, 0x0082, state.Text, SS_LEFT | SS_NOPREFIX);
    for (size_t i = 0; i < state.Buttons.size(); ++i)
        tpl.AddControl(static_cast<WORD>(FirstButtonId + i), 0x0080, state.Buttons[i],
                       WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
    return WithProgressWindowAside([&] {
        const INT_PTR result =
            DialogBoxIndirectParamW(GetModuleHandleW(nullptr), tpl.Get(), GetDialogOwnerWindow(),
                                    ChoiceProc, reinterpret_cast<LPARAM>(&state));
        return result <= 0 ? -1 : static_cast<int>(result);
    });
}

} // namespace

void MessageDialog(const std::string& title, const std::string& text) {
    // Plain system boxes until the markup task dialog exists.
    MessageBoxW(GetDialogOwnerWindow(), Utf8ToWide(MarkupPlainText(text)).c_str(),
                Utf8ToWide(title).c_str(), MB_OK | MB_ICONINFORMATION);
}

void MessageDialogTopmost(const std::string& title, const std::string& text) {
    MessageBoxW(GetActiveWindow(), Utf8ToWide(MarkupPlainText(text)).c_str(),
                Utf8ToWide(title).c_str(),
                MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL | MB_SETFOREGROUND);
}

int ChoiceDialog(const std::string& title, const std::string& text,
                 const std::vector<std::string>& buttons) {
    return ShowChoice(title, text, buttons, false);
}

int ChoiceDialogTopmost(const std::string& title, const std::string& text,
                        const std::vector<std::string>& buttons) {
    return ShowChoice(title, text, buttons, true);
}
