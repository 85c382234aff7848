// The link label: a label that looks and acts like a hyperlink (link colours, underline on
// hover, hand cursor), with an optional image before its caption and an optional drop-down:
// a small arrow, and on click a menu of choices given as text (the chosen one becomes the
// caption) or the label's own popup menu. The menu split and the colours are portable.
#pragma once
#include "platform/graphics.h"

#include <string>
#include <vector>

// The choices of "|" or ";" separated text, in order; empty pieces give no choice.
std::vector<std::string> LinkLabelMenuItems(const std::string& text);

enum class TLinkLabelState { Disabled, Hover, DropDown, Link };
TColor LinkLabelColor(TLinkLabelState state, bool dark);
TColor LinkLabelArrowColor(bool enabled, bool dark);

#ifdef _WIN32
#include "platform/forms/imglist.h"
#include "platform/forms/menus.h"
#include "platform/forms/stdctrls.h"

class TVzLinkLabel : public TSelfPaintedLabel, public TPopupMenuCarrier {
public:
    explicit TVzLinkLabel(TComponent* AOwner);
    ~TVzLinkLabel() override;
    std::string ClassName() const override { return "TVzLinkLabel"; }

    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* images);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index);
    int LeftOffset() const { return FLeftOffset; }
    void SetLeftOffset(int value);
    bool Underline = true; // myUnderline
    bool MyAutoSize() const { return FMyAutoSize; }
    void SetMyAutoSize(bool value);
    bool ShowDropDown() const { return FShowDropDown; }
    void SetShowDropDown(bool value);
    bool PopupOnClick() const { return FPopupOnClick; }
    void SetPopupOnClick(bool value);
    const std::string& MenuItems() const { return FMenuItems; }
    void SetMenuItems(const std::string& items);
    // The label's own menu (PopupMenu), shown on click with myPopupOnClick.
    TPopupMenu* PopupMenu = nullptr;
    TNotifyEvent OnMyMenuChange;

    // The built-in menu of the choices, none without them.
    TPopupMenu* CarriedPopupMenu() const override { return FMenu; }
    bool Hovered() const { return FHover; }

    void Click() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

protected:
    void PaintLabel(HDC dc) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void DrawArrow(TCanvas& canvas, bool withImage);
    bool IsDropDown() const;
    TImageList* FImages = nullptr;
    int FImageIndex = -1;
    int FLeftOffset = 0;
    bool FMyAutoSize = false, FShowDropDown = false, FPopupOnClick = false, FHover = false;
    std::string FMenuItems, FImagesName, FPopupMenuName;
    TPopupMenu* FMenu = nullptr;
    TChangeLink FImagesLink;
};
#endif
