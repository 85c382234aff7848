#include "platform/forms/forms.h"
#include "platform/forms/menus.h"
#include "platform/text.h"

#include <vector>

namespace {

// The window that owns a popup menu while it tracks: a hidden top-level window of the thread,
// as TrackPopupMenu needs one.
HWND MenuOwnerWindow() {
    static HWND window = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TPopupMenuOwner";
        RegisterClassExW(&wc);
        return CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0,
                               nullptr, nullptr, wc.hInstance, nullptr);
    }();
    return window;
}

// Appends the visible items to the menu; each gets the command id of its place in items.
void AppendItems(HMENU menu, const TMenuItem& parent, std::vector<TMenuItem*>& items) {
    for (TMenuItem* item : parent.Items()) {
        if (!item->Visible)
            continue;
        if (item->IsLine()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = MF_STRING | (item->Enabled ? 0 : MF_GRAYED) | (item->Checked ? MF_CHECKED : 0);
        const std::wstring caption = Utf8ToWide(item->Caption);
        if (item->Count() > 0) {
            HMENU sub = CreatePopupMenu();
            AppendItems(sub, *item, items);
            AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), caption.c_str());
        } else {
            items.push_back(item);
            AppendMenuW(menu, flags, items.size(), caption.c_str());
        }
    }
}

} // namespace

void TPopupMenu::Popup(int X, int Y) {
    if (OnPopup)
        OnPopup(this);
    std::vector<TMenuItem*> items;
    HMENU menu = CreatePopupMenu();
    AppendItems(menu, *FItems, items);
    HWND owner = MenuOwnerWindow();
    // The owner must be the foreground window, or the menu does not close on a click outside.
    SetForegroundWindow(owner);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, X, Y, 0, owner, nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (chosen >= 1 && chosen <= items.size()) {
        TMenuItem* item = items[chosen - 1];
        if (item->OnClick)
            item->OnClick(item);
    }
}
