// The bitmap button: a push button of the system, drawn by the program so that it can show an
// image of an image list beside its caption. It carries a popup menu that code may show.
// The speed button: a painted button without a window, with the same image and caption.
#pragma once
#include "platform/forms/customcontrols.h"
#include "platform/forms/imglist.h"
#include "platform/forms/menus.h"
#include "platform/forms/stdctrls.h"

// The image list and popup menu a form file names for a button, kept until the form is read.
struct TButtonRefNames {
    std::string Images, PopupMenu;
    // Takes "Images" and "PopupMenu"; false for any other property.
    bool Read(const std::string& name, const TFormValue& value);
    // Gives the button the components named.
    template <typename TButtonLike> void Resolve(TButtonLike& button) {
        if (!Images.empty())
            button.SetImages(button.template FindNamedComponent<TImageList>(Images, "Images"));
        if (!PopupMenu.empty())
            button.SetPopupMenu(
                button.template FindNamedComponent<TPopupMenu>(PopupMenu, "PopupMenu"));
        Images.clear();
        PopupMenu.clear();
    }
};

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
    TButtonRefNames FRefNames;
};

// A painted button: the system's push-button face (the theme's while visual styles are in use,
// else the classic frame) for normal, hot, pressed and disabled, and the image left of the
// caption, both centred in the content rectangle. Pressed is the left button held down with the
// mouse over the button.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    std::string ClassName() const override { return "TSpeedButton"; }

    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* images);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index);
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* menu);
    void SetCaption(const std::string& caption) override;
    // The face the next paint draws.
    bool FaceHot() const { return FFaceHot; }
    bool FacePressed() const { return FFaceDown && FFaceHot; }

    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

protected:
    void Paint() override;
    // Where the image and caption are centred: the client area; a subclass may narrow it.
    virtual TRect ContentRect() const { return ClientRect(); }
    void EnabledChanged() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void PaintFace(HDC dc, const RECT& rect);
    TImageList* FImages = nullptr;
    int FImageIndex = -1;
    TPopupMenu* FPopupMenu = nullptr;
    bool FFaceHot = false, FFaceDown = false;
    TButtonRefNames FRefNames;
};
