// The menu skin's rules: separators cleaned up, automatic accelerators, the shortcut split, the
// caption markup, measuring, and attaching the skin again.
#include "controls/mySkinMenu.h"
#include "util/mytool_dpi.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

// A menu of items with the captions ("-" a separator), owned by owner.
TPopupMenu* MakeMenu(TComponent& owner, std::initializer_list<const char*> captions) {
    auto* menu = new TPopupMenu(&owner);
    for (const char* caption : captions) {
        auto* item = new TMenuItem(&owner);
        item->Caption = caption;
        menu->Items()->Add(item);
    }
    return menu;
}

std::string Shown(const TMenuItem& parent) {
    std::string out;
    for (const TMenuItem* item : parent.Items())
        if (item->Visible)
            out += item->IsLine() ? "|" : item->Caption;
    return out;
}

TEST(MenuSkin, SeparatorsAreNeverFirstLastOrDoubled) {
    const struct {
        std::initializer_list<const char*> Items;
        const char* Shown;
    } cases[] = {
        {{"-", "-", "A", "-", "-", "-", "B", "-"}, "A|B"},
        {{"A", "-", "B"}, "A|B"},
        {{"-"}, ""},
        {{"A", "-", "-"}, "A"},
    };
    for (const auto& c : cases) {
        TComponent owner(nullptr);
        TPopupMenu* menu = MakeMenu(owner, c.Items);
        HideMenuSeparators(*menu);
        EXPECT_EQ(Shown(*menu->Items()), c.Shown);
    }
    // A hidden item between two separators does not separate them; a separator hidden before
    // shows again when the menu changed.
    TComponent owner(nullptr);
    TPopupMenu* menu = MakeMenu(owner, {"A", "-", "X", "-", "B"});
    menu->Items()->Items()[2]->Visible = false;
    HideMenuSeparators(*menu);
    EXPECT_EQ(Shown(*menu->Items()), "A|B");
    menu->Items()->Items()[2]->Visible = true;
    HideMenuSeparators(*menu);
    EXPECT_EQ(Shown(*menu->Items()), "A|X|B");
    // Sub-menus are cleaned first.
    auto* sub = new TMenuItem(&owner);
    sub->Caption = "-";
    menu->Items()->Items()[0]->Add(sub);
    HideMenuSeparators(*menu);
    EXPECT_FALSE(sub->Visible);
}

TEST(MenuSkin, AutomaticAccelerators) {
    const struct {
        const char* Caption;
        const char* Result;
    } cases[] = {
        {"Tom && Jerry", "&Tom && Jerry"},
        {"[b]Bold[/b]", "[b]&Bold[/b]"},
        {"E&xit", "&Exit"},
        {"Open\tCtrl+O", "&Open\tCtrl+O"},
        {"--", "--"},
    };
    for (const auto& c : cases) {
        TMenuItem item(nullptr);
        item.Caption = c.Caption;
        std::string used;
        AutoAccelerators(item, used);
        EXPECT_EQ(item.Caption, c.Result) << c.Caption;
    }
    // Letters already used go to the next free one.
    TMenuItem parent(nullptr);
    for (const char* caption : {"Edit", "Exit", "Ee"}) {
        auto* item = new TMenuItem(&parent);
        item->Caption = caption;
        parent.Add(item);
    }
    AssignMenuAccelerators(parent);
    EXPECT_EQ(parent.Items()[0]->Caption, "&Edit");
    EXPECT_EQ(parent.Items()[1]->Caption, "E&xit");
    EXPECT_EQ(parent.Items()[2]->Caption, "Ee");
}

TEST(MenuSkin, CaptionMarkupStylesTheWholeCaption) {
    const struct {
        const char* Caption;
        bool Dark;
        const char* Text;
        bool Bold, Italic, HasColor;
        TColor Color;
    } cases[] = {
        {"[h2][i]Drive E:  1.50 MB free[/i][/h2]", false, "Drive E:  1.50 MB free", true, true,
         true, 0x606060},
        {"[h1][i]Driftpad 4.2[/i][/h1]", false, "Driftpad 4.2", true, true, true, 0x984E00},
        {"[h1][i]Driftpad 4.2[/i][/h1]", true, "Driftpad 4.2", true, true, true, 0xF0CAA6},
        {"[b]Applications...[/b]", false, "Applications...", true, false, false, 0},
        {"[b]no closer", false, "[b]no closer", false, false, false, 0},
        {"[B]Capitals[/B]", false, "[B]Capitals[/B]", false, false, false, 0},
        {"[red]a[/red] [blue]b[/blue]", false, "a b", false, false, true, 0xC75C1B},
        {"[h]hi[/h]", false, "hi", false, false, true, clHighlight},
        {"plain", false, "plain", false, false, false, 0},
    };
    for (const auto& c : cases) {
        const TMenuCaptionStyle s = MenuCaptionStyle(c.Caption, c.Dark);
        EXPECT_EQ(s.Text, c.Text) << c.Caption;
        EXPECT_EQ(s.Bold, c.Bold) << c.Caption;
        EXPECT_EQ(s.Italic, c.Italic) << c.Caption;
        EXPECT_EQ(s.HasColor, c.HasColor) << c.Caption;
        if (c.HasColor) {
            EXPECT_EQ(s.Color, c.Color) << c.Caption;
        }
    }
    // A closing tag in other letters still goes once the pair is there.
    EXPECT_EQ(MenuCaptionStyle("[b]x[/b][/B]", false).Text, "x");
}

TEST(MenuSkin, MeasuringAnItem) {
    TMenuItemMetrics metrics;
    metrics.TextWidth = [](const std::string& text) { return int(text.size()) * 7; };
    metrics.TextHeight = 13;
    TMenuItem item(nullptr);
    int width = 1, height = 1;
    item.Caption = "Open\tCtrl+O";
    MeasureMenuItem(item, metrics, width, height);
    // "Open" and five blanks and "Ctrl+O": 15 characters; no images: a 16 pixel icon column.
    EXPECT_EQ(width, 15 * 7 + ScaleDpi(16) + ScaleDpi(20));
    EXPECT_EQ(height, 13 + ScaleDpi(7));
    item.Caption = "A&&B &x";
    MeasureMenuItem(item, metrics, width, height);
    // Measured as "A&&B x": "&&" stays two characters, an accelerator's "&" goes.
    EXPECT_EQ(width, 6 * 7 + ScaleDpi(16) + ScaleDpi(20));
    metrics.IconWidth = metrics.IconHeight = 32;
    MeasureMenuItem(item, metrics, width, height);
    EXPECT_EQ(height, 32 + ScaleDpi(7));
    item.Caption = "-";
    width = 99;
    MeasureMenuItem(item, metrics, width, height);
    EXPECT_EQ(height, ScaleDpi(7));
    EXPECT_EQ(width, 99);
}

TEST(MenuSkin, AttachingAgainKeepsOneSetOfHandlers) {
    TComponent form(nullptr);
    TPopupMenu* menu = MakeMenu(form, {"A", "-", "B"});
    TMyMenuSkinMgr* skin = AttachMenuSkin(form, false);
    EXPECT_TRUE(menu->OwnerDraw);
    TMenuItem* a = menu->Items()->Items()[0];
    ASSERT_TRUE(a->OnDrawItem);
    const auto* before = a->OnDrawItem.target_type().name();
    auto* c = new TMenuItem(&form);
    c->Caption = "C";
    menu->Items()->Add(c);
    EXPECT_EQ(AttachMenuSkin(form, true), skin);
    EXPECT_TRUE(skin->Dark);
    EXPECT_EQ(skin->SelectionColor, 0x505050);
    EXPECT_TRUE(c->OnDrawItem);
    EXPECT_STREQ(a->OnDrawItem.target_type().name(), before);
    int managers = 0;
    for (TComponent* component : form.Components())
        managers += dynamic_cast<TMyMenuSkinMgr*>(component) != nullptr;
    EXPECT_EQ(managers, 1);
    // An item with a handler of its own keeps it.
    auto* d = new TMenuItem(&form);
    const auto own = [](TObject*, TCanvas&, const TRect&, TOwnerDrawState) {};
    d->OnDrawItem = own;
    AttachMenuSkin(form, false);
    EXPECT_EQ(d->OnDrawItem.target_type(), typeid(own));
}

} // namespace

namespace {

// A control that carries a popup menu of its own, as the log memo and the link label do.
class TCarrier : public TComponent, public TPopupMenuCarrier {
public:
    TCarrier(TComponent* owner, TPopupMenu* menu) : TComponent(owner), FMenu(menu) {}
    TPopupMenu* CarriedPopupMenu() const override { return FMenu; }

private:
    TPopupMenu* FMenu;
};

TEST(MenuSkin, AControlsOwnPopupMenuIsHookedToo) {
    TComponent form(nullptr);
    // The carried menu and its items belong to another owner, as a control's inner menu does.
    TComponent inner(nullptr);
    TPopupMenu* menu = MakeMenu(inner, {"-", "Copy", "-"});
    new TCarrier(&form, menu);
    AttachMenuSkin(form, false);
    EXPECT_TRUE(menu->OwnerDraw);
    EXPECT_TRUE(menu->Items()->Items()[1]->OnDrawItem);
    EXPECT_EQ(Shown(*menu->Items()), "Copy");
}

} // namespace
