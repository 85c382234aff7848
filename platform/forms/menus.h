// Menus: items in a tree, each with caption, visibility, state and a click event. The popup
// menu shows them (it builds its HMENU when it pops up).
#pragma once
#include "platform/forms/classes.h"
#include "platform/forms/controltypes.h"

#include <string>

#include <cstdint>
#include <vector>

// A key combination in 16 bits: the virtual key in the low byte, the modifiers above it.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

TShortCut ShortCut(std::uint16_t Key, TShiftState Shift);
// Splits a combination into its virtual key (the low byte) and its modifiers.
void ShortCutToKey(TShortCut ShortCut, std::uint16_t& Key, TShiftState& Shift);
// The combination as menus show it ("Ctrl+Alt+F12", "Shift+Backspace", "Num 5"); empty for a
// key without a name, a bare Shift, Ctrl or Alt among them, so that such a combination is never
// taken as a shortcut.
std::string ShortCutToText(TShortCut ShortCut);

class TCanvas;
class TMenuItem;
class TPopupMenu;
struct TRect;

// The states of an owner-drawn item as Windows passes them.
enum class TOwnerDrawStateEnum {
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odHotLight,
    odInactive,
    odNoAccel
};
using TOwnerDrawState = TFlagSet<TOwnerDrawStateEnum>;
using TMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas& ACanvas, const TRect& ARect,
                                              TOwnerDrawState AState)>;
using TMenuMeasureItemEvent =
    std::function<void(TObject* Sender, TCanvas& ACanvas, int& AWidth, int& AHeight)>;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}
    ~TMenuItem() override;
    std::string ClassName() const override { return "TMenuItem"; }

    std::string Caption;
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
    bool RadioItem = false;
    // Drawn bold as the menu's default command.
    bool Default = false;
    int ImageIndex = -1;
    TNotifyEvent OnClick;
    // Owner draw: a menu whose OwnerDraw is set lets these draw and measure the item.
    TMenuDrawItemEvent OnDrawItem;
    TMenuMeasureItemEvent OnMeasureItem;

    TMenuItem* Parent() const { return FParent; }
    const std::vector<TMenuItem*>& Items() const { return FItems; }
    int Count() const { return static_cast<int>(FItems.size()); }
    void Add(TMenuItem* item);
    // Puts item at index among the sub-items (the end for an index past it).
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    bool IsLine() const { return Caption == "-"; }
    // The image list of the menu that holds the item (a TImageList on Windows), or none.
    TComponent* ImageList() const;
    // The popup menu that holds the item, or none.
    TPopupMenu* Menu() const;
    // A top-level item of a main menu; popup menus have none, so this is always false here.
    bool IsInMenuBar() const { return false; }

    void SetParentComponent(TComponent* parent) override;
    void SetProperty(const std::string& name, const TFormValue& value) override;

private:
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
};

// A control that carries a popup menu of its own (the log memo, the HTML view, the link label):
// a form's menu skin hooks that menu too.
class TPopupMenuCarrier {
public:
    virtual ~TPopupMenuCarrier() = default;
    virtual TPopupMenu* CarriedPopupMenu() const = 0;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    std::string ClassName() const override { return "TPopupMenu"; }

    TMenuItem* Items() const { return FItems; }
    bool AutoPopup = true;
    bool OwnerDraw = false;
    // The image list of the items' images (a TImageList on Windows), named by a form file.
    TComponent* Images = nullptr;
    // The component the menu was last popped up for.
    TComponent* PopupComponent = nullptr;
    TNotifyEvent OnPopup;
#ifdef _WIN32
    // The brush of the menu's background (and its sub-menus'); none keeps the system's.
    HBRUSH Background = nullptr;
#endif
    void Loaded() override;
#ifdef _WIN32
    // Fires OnPopup, shows the visible items at the screen point and waits for the choice; the
    // chosen item's OnClick runs after the menu has closed.
    void Popup(int X, int Y);
#endif

    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TMenuItem* FItems; // the invisible root item, owned by the menu
    std::string FImagesName;
};

#ifdef _WIN32
// The menu handle that Popup shows for the menu's visible items (the caller destroys it); the
// items without sub-items in command order, command n being commands[n - 1].
HMENU BuildPopupMenuHandle(const TPopupMenu& menu, std::vector<TMenuItem*>& commands);
#endif
