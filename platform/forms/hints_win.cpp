// Hints: one tooltip window of the system for the program's thread, with a tool per windowed
// control whose ShowHint is on. The tooltip watches the tool's window itself (TTF_SUBCLASS), so
// hints appear and go as the mouse rests and moves, without help from the message loop.
#include "platform/forms/controls.h"

#include "platform/text.h"

#include <commctrl.h>

namespace {

HWND ToolTipWindow() {
    static HWND window = nullptr;
    if (!window || !IsWindow(window)) {
        window = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        if (window)
            SendMessageW(window, TTM_SETMAXTIPWIDTH, 0, 600);
    }
    return window;
}

TTTOOLINFOW ToolOf(HWND control) {
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control) ? GetParent(control) : control;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    return tool;
}

} // namespace

void TWinControl::DropHintTool() {
    if (!FHandle)
        return;
    TTTOOLINFOW tool = ToolOf(FHandle);
    if (const HWND tips = ToolTipWindow())
        SendMessageW(tips, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
}

void TWinControl::HintChanged() {
    if (!FHandle)
        return;
    const HWND tips = ToolTipWindow();
    if (!tips)
        return;
    DropHintTool();
    TTTOOLINFOW tool = ToolOf(FHandle);
    if (!FShowHint || FHint.empty())
        return;
    std::wstring text = Utf8ToWide(FHint);
    tool.lpszText = text.data(); // the tooltip keeps its own copy
    SendMessageW(tips, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
}
