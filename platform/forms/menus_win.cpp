/*
 * Shows a popup menu and runs the chosen item's click. AppendItems turns the visible items into an
 * HMENU, numbers those without sub-items through commands and notes the items' positions in the
 * tracking record. Popup publishes that record in Tracking, blocks in TrackPopupMenu and then
 * restores the previous one; in between, the hidden owner window measures, draws and answers keys
 * through OwnerMessage. OnPopup must run before the items are read, as it may change them, and
 * OnClick comes last, when the menu is gone.
 */
#include "platform/forms/canvas.h"
#include "platform/forms/forms.h"
#include "platform/forms/menus.h"
#include "platform/text.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <vector>

namespace {

// The menu that is tracking: its items by HMENU, in the order of their positions, so that the
// owner window can answer measuring, drawing and "&" keys.
struct TTrackingMenu {
    TPopupMenu* Menu = nullptr;
    std::map<HMENU, std::vector<TMenuItem*>> Items;
};
// Points at a local of the running Popup, so it is set only around TrackPopupMenu and is null when
// no Popup is tracking.
TTrackingMenu* Tracking = nullptr;

TOwnerDrawState DrawState(UINT state) {
    TOwnerDrawState s;
    if (state & ODS_SELECTED)
        s.Include(TOwnerDrawStateEnum::odSelected);
    if (state & ODS_GRAYED)
        s.Include(TOwnerDrawStateEnum::odGrayed);
    if (state & ODS_DISABLED)
        s.Include(TOwnerDrawStateEnum::odDisabled);
    if (state & ODS_CHECKED)
        s.Include(TOwnerDrawStateEnum::odChecked);
    if (state & ODS_FOCUS)
        s.Include(TOwnerDrawStateEnum::odFocused);
    if (state & ODS_DEFAULT)
        s.Include(TOwnerDrawStateEnum::odDefault);
    if (state & ODS_HOTLIGHT)
        s.Include(TOwnerDrawStateEnum::odHotLight);
    if (state & ODS_INACTIVE)
        s.Include(TOwnerDrawStateEnum::odInactive);
    if (state & ODS_NOACCEL)
        s.Include(TOwnerDrawStateEnum::odNoAccel);
    return s;
}

// The item of an "&" key: its accelerator character, letter case ignored.
bool HasAccelerator(const std::string& caption, wchar_t key) {
    const std::wstring text = Utf8ToWide(caption);
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&')
            continue;
        // A doubled "&" stands for a literal one, and both characters are skipped: in "Cut &&
        // &Paste" the key is P.
        if (text[i + 1] == L'&') {
            ++i;
            continue;
        }
        return std::towlower(text[i + 1]) == std::towlower(key);
    }
    return false;
}

LRESULT OwnerMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        auto* item = m->CtlType == ODT_MENU ? reinterpret_cast<TMenuItem*>(m->itemData) : nullptr;
        if (!item || !item->OnMeasureItem)
            break;
        TScreenCanvas canvas;
        int width = int(m->itemWidth), height = int(m->itemHeight);
        item->OnMeasureItem(item, canvas, width, height);
        // Below zero is cut to 0, as -1 would become 4294967295 as a UINT.
        m->itemWidth = UINT(std::max(0, width));
        m->itemHeight = UINT(std::max(0, height));
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        auto* item = d->CtlType == ODT_MENU ? reinterpret_cast<TMenuItem*>(d->itemData) : nullptr;
        if (!item || !item->OnDrawItem)
            break;
        const TSaveDCScope saved(d->hDC);
        TCanvas canvas;
        canvas.SetHandle(d->hDC);
        item->OnDrawItem(item, canvas,
                         TRect{d->rcItem.left, d->rcItem.top, d->rcItem.right, d->rcItem.bottom},
                         DrawState(d->itemState));
        canvas.SetHandle(nullptr);
        return TRUE;
    }
    case WM_MENUCHAR: {
        // Owner-drawn items leave their "&" keys to the program.
        if (!Tracking)
            break;
        // lParam is the menu or sub-menu that is active, so a key is matched against its items
        // alone.
        const auto it = Tracking->Items.find(reinterpret_cast<HMENU>(lParam));
        if (it == Tracking->Items.end())
            break;
        const auto key = static_cast<wchar_t>(LOWORD(wParam));
        const std::vector<TMenuItem*>& items = it->second;
        // Index i doubles as the position in the HMENU, since separators are listed and hidden
        // items are not: with "Open", a line and "E&xit", the key x gives 2. The high word tells
        // the system to run the item or, when it has sub-items, to select it.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] && items[i]->Enabled && HasAccelerator(items[i]->Caption, key))
                return MAKELRESULT(i, items[i]->Count() > 0 ? MNC_SELECT : MNC_EXECUTE);
        return MAKELRESULT(0, MNC_IGNORE);
    }
    default:
        break;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

LRESULT CALLBACK OwnerWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // No exception may leave a window procedure into system code, so it is reported here and the
    // message is answered with 0.
    try {
        return OwnerMessage(window, msg, wParam, lParam);
    } catch (...) {
        if (Application)
            Application->HandleException(nullptr);
        return 0;
    }
}

// The window that owns a popup menu while it tracks: a hidden top-level window of the thread,
// as TrackPopupMenu needs one, which also measures and draws the owner-drawn items.
HWND MenuOwnerWindow() {
    static HWND window = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = OwnerWndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TPopupMenuOwner";
        RegisterClassExW(&wc);
        return CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0,
                               nullptr, nullptr, wc.hInstance, nullptr);
    }();
    return window;
}

// Appends the visible items to the menu. Items without sub-items get the command id of their
// place in commands; owner-drawn items keep their caption as their string, for screen readers
// and test drivers, and carry the item as their data.
void AppendItems(HMENU menu, const TMenuItem& parent, bool ownerDraw,
                 std::vector<TMenuItem*>& commands, TTrackingMenu* tracking) {
    // The pointer stays good while the recursion adds entries for sub-menus, because a std::map
    // does not move its elements.
    std::vector<TMenuItem*>* positions = tracking ? &tracking->Items[menu] : nullptr;
    for (TMenuItem* item : parent.Items()) {
        if (!item->Visible)
            continue;
        std::wstring caption = Utf8ToWide(item->Caption);
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_DATA | MIIM_ID;
        info.dwItemData = reinterpret_cast<ULONG_PTR>(item);
        const bool drawn = ownerDraw && item->OnDrawItem;
        if (item->IsLine()) {
            info.fType = MFT_SEPARATOR;
        } else {
            info.fMask |= MIIM_STRING;
            info.dwTypeData = caption.data();
        }
        if (drawn)
            info.fType |= MFT_OWNERDRAW;
        if (item->RadioItem)
            info.fType |= MFT_RADIOCHECK;
        info.fState = (item->Enabled ? 0 : MFS_DISABLED) | (item->Checked ? MFS_CHECKED : 0) |
                      (item->Default ? MFS_DEFAULT : 0);
        if (item->Count() > 0 && !item->IsLine()) {
            HMENU sub = CreatePopupMenu();
            AppendItems(sub, *item, ownerDraw, commands, tracking);
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = sub;
        } else if (!item->IsLine()) {
            // Pushed first, so ids start at 1 and 0 stays free for "nothing chosen". Copy, Export
            // with PDF and HTML inside, and Exit give 1 for Copy, 2 and 3 for the inner two and 4
            // for Exit; Export gets no id.
            commands.push_back(item);
            info.wID = UINT(commands.size());
        }
        InsertMenuItemW(menu, UINT(GetMenuItemCount(menu)), TRUE, &info);
        if (positions)
            positions->push_back(item);
    }
}

} // namespace

HMENU BuildPopupMenuHandle(const TPopupMenu& menu, std::vector<TMenuItem*>& commands) {
    HMENU handle = CreatePopupMenu();
    // No tracking record is filled, since this menu is not opened by Popup; the ids are given out
    // just as there.
    AppendItems(handle, *menu.Items(), menu.OwnerDraw, commands, nullptr);
    return handle;
}

void TPopupMenu::Popup(int X, int Y) {
    if (OnPopup)
        OnPopup(this);
    std::vector<TMenuItem*> commands;
    TTrackingMenu tracking;
    tracking.Menu = this;
    HMENU menu = CreatePopupMenu();
    AppendItems(menu, *FItems, OwnerDraw, commands, &tracking);
    // Set after AppendItems, as MIM_APPLYTOSUBMENUS reaches the sub-menus already attached.
    if (Background) {
        MENUINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIM_BACKGROUND | MIM_APPLYTOSUBMENUS;
        info.hbrBack = Background;
        SetMenuInfo(menu, &info);
    }
    HWND owner = MenuOwnerWindow();
    // The owner must be the foreground window, or the menu does not close on a click outside.
    SetForegroundWindow(owner);
    // Kept for a menu that opens while another is tracking: the outer one gets its record back
    // when the inner one closes.
    TTrackingMenu* outer = Tracking;
    Tracking = &tracking;
    // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, instead
    // of sending WM_COMMAND.
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, X, Y, 0, owner, nullptr));
    Tracking = outer;
    // Goes with SetForegroundWindow above: without a message posted to the owner, the next popup
    // could close as soon as it appears.
    PostMessageW(owner, WM_NULL, 0, 0);
    // Destroys the sub-menus too; commands holds items, not menu handles, so the choice can still
    // be looked up.
    DestroyMenu(menu);
    if (chosen >= 1 && chosen <= commands.size()) {
        TMenuItem* item = commands[chosen - 1];
        if (item->OnClick)
            item->OnClick(item);
    }
}
