#include "platform/forms/menus.h"

#include <algorithm>
#include <iterator>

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

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (item->FParent)
        item->FParent->Remove(item);
    item->FParent = this;
    const auto at = index < 0 || index > Count() ? FItems.end() : FItems.begin() + index;
    FItems.insert(at, item);
}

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
