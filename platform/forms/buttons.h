// The bitmap button: a push button of the system, drawn by the program so that it can show an
// image of an image list beside its caption. It carries a popup menu that code may show.
#pragma once
#include "platform/forms/imglist.h"
#include "platform/forms/menus.h"
#include "platform/forms/stdctrls.h"

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* AOwner);
    std::string ClassName() const override { return "TBitBtn"; }

    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* images);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index);
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* menu);
    // The button's width follows its caption and image.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

protected:
    void CreateParams(TCreateParams& params) override;
    bool ReflectedMessage(TMessage& message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The width the caption and image take, with the button's margins.
    int PreferredWidth();

private:
    void DrawButton(const DRAWITEMSTRUCT& item);
    void AdjustSize();
    TImageList* FImages = nullptr;
    int FImageIndex = -1;
    TPopupMenu* FPopupMenu = nullptr;
    bool FAutoSize = false;
    std::string FImagesName, FPopupMenuName;
};
