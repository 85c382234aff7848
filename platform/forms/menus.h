// Menus: items in a tree, each with caption, visibility, state and a click event. The popup
// menu shows them (it builds its HMENU when it pops up).
#pragma once
#include "platform/forms/classes.h"
#include "platform/forms/controltypes.h"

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

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}
    ~TMenuItem() override;
    std::string ClassName() const override { return "TMenuItem"; }

    std::string Caption;
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
    int ImageIndex = -1;
    TNotifyEvent OnClick;

    TMenuItem* Parent() const { return FParent; }
    const std::vector<TMenuItem*>& Items() const { return FItems; }
    int Count() const { return static_cast<int>(FItems.size()); }
    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);
    bool IsLine() const { return Caption == "-"; }

    void SetParentComponent(TComponent* parent) override;
    void SetProperty(const std::string& name, const TFormValue& value) override;

private:
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    std::string ClassName() const override { return "TPopupMenu"; }

    TMenuItem* Items() const { return FItems; }
    bool AutoPopup = true;
    TNotifyEvent OnPopup;
#ifdef _WIN32
    // Fires OnPopup, shows the visible items at the screen point and waits for the choice; the
    // chosen item's OnClick runs after the menu has closed.
    void Popup(int X, int Y);
#endif

    void SetProperty(const std::string& name, const TFormValue& value) override;

private:
    TMenuItem* FItems; // the invisible root item, owned by the menu
};
