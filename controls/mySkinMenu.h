// The menu skin: every item of a form's menus drawn by the program (owner draw): an icon column,
// a framed selection, its own check and radio marks, a thin separator line, the shortcut text at
// the right edge, and a caption markup ("[b]", "[i]", "[h]", "[h1]", "[h2]", "[red]", "[blue]")
// that styles a whole caption. Separators are cleaned up (none first, last or doubled).
//
// The rules (separators, accelerators, shortcut split, markup, measuring) are portable; drawing
// is the Windows part (mySkinMenu_win.cpp).
#pragma once
#include "platform/forms/classes.h"
#include "platform/forms/menus.h"
#include "platform/graphics.h"

#include <functional>
#include <string>

class TMyMenuSkinMgr : public TComponent {
public:
    explicit TMyMenuSkinMgr(TComponent* AOwner);
    std::string ClassName() const override { return "TMyMenuSkinMgr"; }

    TColor SeparatorColor = 0;
    TColor SelectionFrameColor = 0;
    TColor SelectionColor = 0;
    bool Dark = false;

    // The colour table by Dark.
    void InitColors();
    // Every menu and menu item among the owner's components.
    void HookFormMenus();
    void HookMenu(TPopupMenu& menu);
    // The dark variant's menu background: the process-wide $222222 brush, for the menu and its
    // sub-menus.
    void SetMenuBackground(TPopupMenu& menu);
    // The item's draw and measure events; they draw and measure Sender as a menu item.
    void MenuItemDraw(TObject* Sender, TCanvas& ACanvas, const TRect& ARect, TOwnerDrawState State);
    void MenuItemMeasure(TObject* Sender, TCanvas& ACanvas, int& Width, int& Height);

private:
    void Hook(TMenuItem& item);
};

// The owner's first menu skin, or a new one owned by it; Dark is set by dark (a manager stays
// dark once it is); the colours, then every menu hooked. Calling it again hooks only items that
// have no draw handler yet and cleans the separators up again.
TMyMenuSkinMgr* AttachMenuSkin(TComponent& owner, bool dark);

// The separators of one level of a menu: all shown, then the doubled, leading and trailing ones
// hidden (sub-menus first).
void HideMenuSeparators(TPopupMenu& menu);
void HideSubmenuSeparators(TMenuItem& item);

// Splits text at its first TAB: shortcut = five blanks and the text after the TAB, text = the
// text before it; without a TAB the shortcut is empty.
void SplitMenuShortcut(std::string& text, std::string& shortcut);

// Gives the item's caption one automatic accelerator: the first letter or digit outside "[...]"
// that is not in used yet (which then takes it); existing accelerators go first, "&&" stays.
void AutoAccelerators(TMenuItem& item, std::string& used);
// AutoAccelerators over the sub-items with a fresh set of letters, recursing into each.
void AssignMenuAccelerators(TMenuItem& item);

// The whole-caption style of the caption markup: a pair counts only when its opening and closing
// tags both occur (exact case); its tags are then removed everywhere (any case).
struct TMenuCaptionStyle {
    std::string Text;
    bool Bold = false;
    bool Italic = false;
    bool HasColor = false; // the last colour pair present wins
    TColor Color = 0;
};
TMenuCaptionStyle MenuCaptionStyle(const std::string& caption, bool dark);

// The size of a menu item as the skin measures it, from the text measures of the menu font
// (width of a text, height of "Yy") and the image list's image size (0 x 0 without one).
struct TMenuItemMetrics {
    std::function<int(const std::string& text)> TextWidth;
    int TextHeight = 0;
    int IconWidth = 0;
    int IconHeight = 0;
};
void MeasureMenuItem(const TMenuItem& item, const TMenuItemMetrics& metrics, int& width,
                     int& height);
