/*
 * Prepares a form's menus for owner drawing and holds the text rules that the drawing relies on.
 * AttachMenuSkin finds or creates the skin, settles its colours, then has it hook the items and
 * clean up the separators; the hooked items call back into the skin to be measured and drawn. The
 * functions for accelerators, markup and measuring keep no state and can be used without a skin.
 */
#include "controls/mySkinMenu.h"

#include "controls/mycolors.h"
#include "util/mytool_dpi.h"
#include "util/mytool_strings.h"

#include <algorithm>

TMyMenuSkinMgr::TMyMenuSkinMgr(TComponent* AOwner) : TComponent(AOwner) {
    InitColors();
}

// The colours are stored, not worked out while drawing, so this must run again whenever Dark
// changes.
void TMyMenuSkinMgr::InitColors() {
    SeparatorColor = Dark ? 0x666666 : DarkenColor(clBtnFace, 25);
    SelectionFrameColor = Dark ? 0x888888 : clHighlight;
    SelectionColor = Dark ? 0x505050 : LightenColor(BlendAlpha(clHighlight, clWindow, 77), 15);
}

void TMyMenuSkinMgr::Hook(TMenuItem& item) {
    // An item that already has a draw handler is left alone, its measure handler included. This
    // also makes repeated hooking harmless.
    if (item.OnDrawItem)
        return;
    // Both handlers capture the skin, so it must live as long as the items can be drawn.
    item.OnDrawItem = [this](TObject* s, TCanvas& c, const TRect& r, TOwnerDrawState st) {
        MenuItemDraw(s, c, r, st);
    };
    item.OnMeasureItem = [this](TObject* s, TCanvas& c, int& w, int& h) {
        MenuItemMeasure(s, c, w, h);
    };
}

void TMyMenuSkinMgr::HookMenu(TPopupMenu& menu) {
    menu.OwnerDraw = true;
    if (Dark)
        SetMenuBackground(menu);
    HideMenuSeparators(menu);
    // A carried menu's items are not components of the form: its submenus (one level down) are
    // hooked here too.
    for (TMenuItem* item : menu.Items()->Items()) {
        Hook(*item);
        for (TMenuItem* sub : item->Items())
            Hook(*sub);
    }
}

void TMyMenuSkinMgr::HookFormMenus() {
    if (!Owner())
        return;
    // Popup menus only: a main menu would also get automatic accelerators here. Every item of
    // the form is hooked, sub-items included, as they are components of the form too.
    for (TComponent* c : Owner()->Components()) {
        if (auto* menu = dynamic_cast<TPopupMenu*>(c)) {
            menu->OwnerDraw = true;
            if (Dark)
                SetMenuBackground(*menu);
            HideMenuSeparators(*menu);
        } else if (auto* item = dynamic_cast<TMenuItem*>(c)) {
            Hook(*item);
        } else if (auto* carrier = dynamic_cast<TPopupMenuCarrier*>(c)) {
            // A carrier may have no menu to hand out. One it does have goes through HookMenu,
            // since its items are not found by this loop.
            if (TPopupMenu* menu = carrier->CarriedPopupMenu())
                HookMenu(*menu);
        }
    }
}

TMyMenuSkinMgr* AttachMenuSkin(TComponent& owner, bool dark) {
    TMyMenuSkinMgr* skin = nullptr;
    // The cast result is assigned at each step, so skin ends up null when no component matches,
    // and also when there are none.
    for (TComponent* c : owner.Components())
        if ((skin = dynamic_cast<TMyMenuSkinMgr*>(c)))
            break;
    if (!skin)
        skin = new TMyMenuSkinMgr(&owner);
    // Dark has to be settled before the colours are computed, and both before the menus get their
    // background.
    skin->Dark = skin->Dark || dark;
    skin->InitColors();
    skin->HookFormMenus();
    return skin;
}

// Showing all lines first lets a separator hidden by an earlier call come back when items around
// it have since been shown. Visibility of ordinary items is read but not changed.
void HideSubmenuSeparators(TMenuItem& parent) {
    const std::vector<TMenuItem*>& items = parent.Items();
    for (TMenuItem* item : items) {
        if (item->IsLine())
            item->Visible = true;
        else if (item->Count() > 0)
            HideSubmenuSeparators(*item);
    }
    // Doubled: a separator after a shown separator with no shown item between them.
    bool afterSeparator = false;
    // Hidden items don't clear the flag: in A, line, hidden B, line, C the second line is hidden.
    for (TMenuItem* item : items) {
        if (item->IsLine()) {
            if (afterSeparator)
                item->Visible = false;
            afterSeparator = true;
        } else if (item->Visible) {
            afterSeparator = false;
        }
    }
    // Leading and trailing: up to the first and from the last shown item.
    for (TMenuItem* item : items) {
        if (!item->IsLine() && item->Visible)
            break;
        if (item->IsLine())
            item->Visible = false;
    }
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!(*it)->IsLine() && (*it)->Visible)
            break;
        if ((*it)->IsLine())
            (*it)->Visible = false;
    }
}

void HideMenuSeparators(TPopupMenu& menu) {
    HideSubmenuSeparators(*menu.Items());
}

void SplitMenuShortcut(std::string& text, std::string& shortcut) {
    const std::size_t tab = text.find('\t');
    if (tab == std::string::npos) {
        shortcut.clear();
        return;
    }
    // Taken before the text is cut, as the cut removes it: "Copy", a TAB and "Ctrl+C" become
    // "Copy" and five blanks with "Ctrl+C".
    shortcut = "     " + text.substr(tab + 1);
    text.erase(tab);
}

void AutoAccelerators(TMenuItem& item, std::string& used) {
    std::string caption = item.Caption;
    std::string shortcut;
    // The shortcut part is set aside so that its letters can't receive the accelerator.
    const std::size_t tab = caption.find('\t');
    if (tab != std::string::npos) {
        shortcut = caption.substr(tab + 1);
        caption.erase(tab);
    }
    // A doubled "&" stands for a literal one; it is parked as "{amp}" while the single ones are
    // removed, then put back.
    caption = ReplaceAll(caption, "&&", "{amp}", true);
    caption = ReplaceAll(caption, "&", "", false);
    caption = ReplaceAll(caption, "{amp}", "&&", true);
    static constexpr std::string_view candidates = "abcdefghijklmnopqrstuvwxyz0123456789";
    bool inBracket = false;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // Compared in lower case, so "S" and "s" count as one key. With "s" already used, "&Save"
        // becomes "S&ave" and used becomes "sa". If no candidate is free, the caption stays
        // without an accelerator.
        const char c = caption[i] >= 'A' && caption[i] <= 'Z' ? char(caption[i] + 32) : caption[i];
        if (c == '[')
            inBracket = true;
        else if (c == ']')
            inBracket = false;
        else if (!inBracket && candidates.find(c) != std::string_view::npos &&
                 used.find(c) == std::string::npos) {
            caption.insert(i, "&");
            used += c;
            break;
        }
    }
    item.Caption = tab == std::string::npos ? caption : caption + "\t" + shortcut;
}

void AssignMenuAccelerators(TMenuItem& item) {
    // Letters need to differ only within one level, so each sub-menu starts afresh.
    std::string used;
    for (TMenuItem* sub : item.Items()) {
        AutoAccelerators(*sub, used);
        AssignMenuAccelerators(*sub);
    }
}

TMenuCaptionStyle MenuCaptionStyle(const std::string& caption, bool dark) {
    struct TPair {
        const char* Open;
        const char* Close;
        bool Bold;
        bool Italic;
        bool Colored;
        TColor Light, DarkColor;
    };
    // Colours are in blue-green-red order: the light "[red]" has its value in the lowest byte. The
    // order of the rows matters, as a later colour replaces an earlier one.
    static const TPair pairs[] = {
        {"[b]", "[/b]", true, false, false, 0, 0},
        {"[i]", "[/i]", false, true, false, 0, 0},
        {"[h]", "[/h]", false, false, true, clHighlight, clHighlight},
        {"[h1]", "[/h1]", true, false, true, 0x984E00, 0xF0CAA6},
        {"[h2]", "[/h2]", true, false, true, 0x606060, 0x808080},
        {"[red]", "[/red]", false, false, true, 0x0000C0, 0x3543EA},
        {"[blue]", "[/blue]", false, false, true, 0xC75C1B, 0xF8B48A},
    };
    TMenuCaptionStyle style;
    style.Text = caption;
    for (const TPair& p : pairs) {
        // Tags are looked up in the original caption, not in the partly stripped text. A caption
        // with both the "[red]" and "[blue]" pairs ends up blue, because that row comes last.
        if (caption.find(p.Open) == std::string::npos || caption.find(p.Close) == std::string::npos)
            continue;
        style.Bold = style.Bold || p.Bold;
        style.Italic = style.Italic || p.Italic;
        if (p.Colored) {
            style.HasColor = true;
            style.Color = dark ? p.DarkColor : p.Light;
        }
        style.Text = ReplaceAll(style.Text, p.Open, "", true);
        style.Text = ReplaceAll(style.Text, p.Close, "", true);
    }
    return style;
}

// A separator gets only a height, and a menu bar item gets neither size: the caller's values
// remain there.
void MeasureMenuItem(const TMenuItem& item, const TMenuItemMetrics& metrics, int& width,
                     int& height) {
    std::string text = item.Caption;
    std::string shortcut;
    SplitMenuShortcut(text, shortcut);
    if (item.IsLine()) {
        height = ScaleDpi(7);
        return;
    }
    if (item.IsInMenuBar())
        return;
    const bool images = metrics.IconWidth > 0;
    const int iconWidth = images ? metrics.IconWidth : ScaleDpi(16);
    const int iconHeight = images ? metrics.IconHeight : ScaleDpi(16);
    // Unscaled, a measured text of 100 without images gives 100 + 16 + 20 = 136. The shortcut is
    // measured with its five blanks, which keep it apart from the caption.
    width = metrics.TextWidth(CaptionWidthText(text + shortcut)) + iconWidth + ScaleDpi(20);
    const int h = metrics.TextHeight + ScaleDpi(7);
    // Icons can only make a row taller: a text height of 15 gives 22, and 24-pixel icons raise
    // that to 31.
    height = images ? std::max(h, iconHeight + ScaleDpi(7)) : h;
}
