// The tool button: a self-painted push button with five colour themes, a gradient or flat face
// that changes on hover and press, an optional image and a one-line caption with word ellipsis,
// or the look of a close cross. The task dialog builds its command buttons from it. The colours
// and the gradient are portable; the control is the Windows part.
#pragma once
#include "platform/graphics.h"

#include <vector>

enum class TVzToolButtonTheme { tbtSilver, tbtBlue, tbtTaskDialog, tbtToolbar, tbtCloseButton };

// Three triples: normal, hover, pressed; in each the two face colours, then the frame.
struct TVzToolButtonColors {
    TColor N1, N2, N3, H1, H2, H3, P1, P2, P3;
};
TVzToolButtonColors ToolButtonColors(TVzToolButtonTheme theme, bool closeButton, bool dark);
TColor ToolButtonFontColor(TVzToolButtonTheme theme, bool enabled, bool dark);
// a * (1 - x) + b * x per channel, rounded with halves to even; system colours resolved first.
TColor BlendColor(TColor a, TColor b, double x);
// The colours of the rows top .. bottom - 1 of a gradient face between a and b (the rectangle
// inside the frame), the upper half lightened towards white (grey when dark).
std::vector<TColor> ToolButtonGradientRows(TColor a, TColor b, int top, int bottom, bool dark);

#ifdef _WIN32
#include "platform/forms/customcontrols.h"
#include "platform/forms/imglist.h"

class TVzToolButton : public TCustomControl {
public:
    explicit TVzToolButton(TComponent* AOwner);
    ~TVzToolButton() override;
    std::string ClassName() const override { return "TVzToolButton"; }

    TVzToolButtonTheme Theme() const { return FTheme; }
    void SetTheme(TVzToolButtonTheme theme);
    bool CloseButton() const { return FCloseButton; }
    void SetCloseButton(bool value);
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* images);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index);
    void SetCaption(const std::string& caption) override;
    bool Hovered() const { return FHover; }
    bool Pressed() const { return FPressed; }

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void Paint() override;
    void EnabledChanged() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void PaintFace(TCanvas& canvas, TColor a, TColor b, TColor frame, bool flat);
    TVzToolButtonTheme FTheme = TVzToolButtonTheme::tbtSilver;
    bool FCloseButton = false;
    bool FHover = false, FPressed = false;
    TImageList* FImages = nullptr;
    int FImageIndex = -1;
    std::string FImagesName;
    TChangeLink FImagesLink;
};
#endif
