/*
 * Keeps the item tree of popup menus and translates key combinations to and from 16-bit values and
 * into text. Add, Insert and Remove keep two links in step, the parent's FItems and the child's
 * FParent, so that an item hangs under one parent at a time. These links are not ownership: that
 * lies with TComponent, and Menu() uses the owner of the topmost item to find the menu. The name
 * of a form's image list waits from SetProperty until Loaded can look it up.
 */
#include "platform/forms/menus.h"

#include <algorithm>
#include <iterator>

// Sub-items are cut loose, not freed, and the parent forgets this item, so that no tree link to it
// stays behind whichever goes first.
TMenuItem::~TMenuItem() {
    for (TMenuItem* item : FItems)
        item->FParent = nullptr;
    if (FParent)
        FParent->Remove(this);
}

void TMenuItem::Add(TMenuItem* item) {
    if (item->FParent)
        item->FParent->Remove(item);
    item->FParent = this;
    FItems.push_back(item);
}

// An item already in a tree is taken out first, so index counts the list without it: with A, B, C,
// inserting A at 2 gives B, C, A. A negative index also means the end.
void TMenuItem::Insert(int index, TMenuItem* item) {
    if (item->FParent)
        item->FParent->Remove(item);
    item->FParent = this;
    const auto at = index < 0 || index > Count() ? FItems.end() : FItems.begin() + index;
    FItems.insert(at, item);
}

// The topmost item counts only when it is the root of the menu that owns it; an item merely owned
// by a menu, but not in its tree, gives null.
TPopupMenu* TMenuItem::Menu() const {
    const TMenuItem* root = this;
    while (root->FParent)
        root = root->FParent;
    return dynamic_cast<TPopupMenu*>(root->Owner()) &&
                   static_cast<TPopupMenu*>(root->Owner())->Items() == root
               ? static_cast<TPopupMenu*>(root->Owner())
               : nullptr;
}

TComponent* TMenuItem::ImageList() const {
    const TPopupMenu* menu = Menu();
    return menu ? menu->Images : nullptr;
}

void TMenuItem::Remove(TMenuItem* item) {
    // From the end: menus are emptied last item first.
    const auto it = std::find(FItems.rbegin(), FItems.rend(), item);
    // A reverse iterator's base() is one past its element, so the step by next gives the forward
    // iterator of the item itself: for the last of three, begin + 2.
    if (it != FItems.rend())
        FItems.erase(std::next(it).base());
    item->FParent = nullptr;
}

void TMenuItem::SetParentComponent(TComponent* parent) {
    if (auto* menu = dynamic_cast<TPopupMenu*>(parent))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(parent))
        item->Add(this);
}

void TMenuItem::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Caption")
        Caption = value.Str;
    else if (name == "Visible")
        Visible = value.AsBool();
    else if (name == "Enabled")
        Enabled = value.AsBool();
    else if (name == "Checked")
        Checked = value.AsBool();
    else if (name == "ImageIndex")
        ImageIndex = value.AsInt();
    else if (name == "RadioItem")
        RadioItem = value.AsBool();
    else if (name == "Default")
        Default = value.AsBool();
    else if (name == "OnClick")
        SetEventProperty(OnClick, name, value);
    else
        TComponent::SetProperty(name, value);
}

// The root item is owned by the menu, which is what TMenuItem::Menu() checks.
TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {}

void TPopupMenu::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "AutoPopup")
        AutoPopup = value.AsBool();
    else if (name == "OwnerDraw")
        OwnerDraw = value.AsBool();
    else if (name == "Images")
        FImagesName = value.Str; // found in Loaded, when the whole form is read
    else if (name == "OnPopup")
        SetEventProperty(OnPopup, name, value);
    else
        TComponent::SetProperty(name, value);
}

void TPopupMenu::Loaded() {
    if (!FImagesName.empty()) {
        Images = FindNamedComponent<TComponent>(FImagesName, "Images");
        // Asks to be told when the list is freed, so that Notification can clear Images.
        Images->FreeNotification(this);
        FImagesName.clear();
    }
    TComponent::Loaded();
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == Images)
        Images = nullptr;
}

TShortCut ShortCut(std::uint16_t Key, TShiftState Shift) {
    // The mask keeps stray key bits out of the modifiers' range. Ctrl+Alt+F12 becomes 0x7B |
    // 0x4000 | 0x8000 = 0xC07B, which ShortCutToText turns back into that text.
    TShortCut result = Key & 0xFF;
    if (Shift.Contains(TShiftStateEnum::ssShift))
        result |= scShift;
    if (Shift.Contains(TShiftStateEnum::ssCtrl))
        result |= scCtrl;
    if (Shift.Contains(TShiftStateEnum::ssAlt))
        result |= scAlt;
    return result;
}

void ShortCutToKey(TShortCut ShortCut, std::uint16_t& Key, TShiftState& Shift) {
    Key = ShortCut & 0xFF;
    Shift = {};
    if (ShortCut & scShift)
        Shift.Include(TShiftStateEnum::ssShift);
    if (ShortCut & scCtrl)
        Shift.Include(TShiftStateEnum::ssCtrl);
    if (ShortCut & scAlt)
        Shift.Include(TShiftStateEnum::ssAlt);
}

namespace {

// The name of a virtual key, empty for a key without one.
std::string KeyName(std::uint16_t key) {
    // Digits and capital letters have their character codes as virtual keys.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    if (key >= 0x70 && key <= 0x87) // F1 to F24
        return "F" + std::to_string(key - 0x70 + 1);
    if (key >= 0x60 && key <= 0x69) // the number pad's digits
        return "Num " + std::to_string(key - 0x60);
    static const std::pair<std::uint16_t, const char*> names[] = {
        {0x08, "Backspace"}, {0x09, "Tab"},   {0x0D, "Enter"}, {0x13, "Pause"}, {0x1B, "Esc"},
        {0x20, "Space"},     {0x21, "PgUp"},  {0x22, "PgDn"},  {0x23, "End"},   {0x24, "Home"},
        {0x25, "Left"},      {0x26, "Up"},    {0x27, "Right"}, {0x28, "Down"},  {0x2D, "Ins"},
        {0x2E, "Del"},       {0x6A, "Num *"}, {0x6B, "Num +"}, {0x6D, "Num -"}, {0x6E, "Num ."},
        {0x6F, "Num /"},     {0xBA, ";"},     {0xBB, "="},     {0xBC, ","},     {0xBD, "-"},
        {0xBE, "."},         {0xBF, "/"},     {0xC0, "`"},     {0xDB, "["},     {0xDC, "\\"},
        {0xDD, "]"},         {0xDE, "'"},
    };
    for (const auto& [code, name] : names)
        if (code == key)
            return name;
    return "";
}

} // namespace

std::string ShortCutToText(TShortCut shortCut) {
    const std::string name = KeyName(shortCut & 0xFF);
    if (name.empty())
        return "";
    std::string text;
    if (shortCut & scShift)
        text += "Shift+";
    if (shortCut & scCtrl)
        text += "Ctrl+";
    if (shortCut & scAlt)
        text += "Alt+";
    return text + name;
}
