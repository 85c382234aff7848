// The speed button of the component library: a painted button with an optional drop-down arrow,
// its popup menu on click (below it or at its right edge), a width that follows caption, image
// and arrow, a checked frame, follower controls and a dark look. The arrow, the automatic width
// and where the dark paint puts image and caption are portable; the control is the Windows part.
#pragma once
#include "platform/graphics.h"

#include <vector>

// One line of the drop-down arrow: y, and x from X1 to X2 (X2 excluded).
struct TArrowLine {
    int Y, X1, X2;
    friend bool operator==(const TArrowLine&, const TArrowLine&) = default;
};
// The arrow pointing down, 2n + 1 pixels wide at its top (n = 3 scaled pixels): at the right
// edge (10 scaled pixels in), or centred when the button shows the arrow alone.
std::vector<TArrowLine> DropDownArrowLines(int clientWidth, int clientHeight, bool centred,
                                           int (*scale)(int));
TColor DropDownArrowColor(bool dark, bool enabled);

// What a speed button shows: the image list's image size when it shows an image (else 0), the
// caption's width and text height.
struct TSpeedButtonContent {
    bool Image = false;
    int ImageWidth = 0, ImageHeight = 0;
    int CaptionWidth = 0, TextHeight = 0;
    bool HasCaption = false;
};

// The width myAutoSize gives: room for caption, image and arrow.
int SpeedButtonAutoWidth(const TSpeedButtonContent& content, bool arrow, int (*scale)(int));

// Where the dark paint draws the caption (when DrawCaption) and the image.
struct TSpeedButtonDarkLayout {
    bool DrawCaption = false;
    TRect Caption;
    TPoint Image;
};
TSpeedButtonDarkLayout SpeedButtonDarkLayout(const TSpeedButtonContent& content, int clientWidth,
                                             int width, int height, bool dropDown, bool enabled,
                                             int (*scale)(int));

// The dark face: pressed, hovered, else normal.
TColor SpeedButtonDarkFace(bool pressed, bool hovered);
TColor SpeedButtonCheckedColor(bool dark);
// The checked frame's closed line through the client rectangle's corners (2 in, 3 before the
// right and bottom edges).
std::vector<TPoint> SpeedButtonCheckedFrame(const TRect& client);

#ifdef _WIN32
#include "controls/VzFollowers.h"
#include "platform/forms/buttons.h"

class TVzSpeedButton : public TVzFollowerHost<TSpeedButton>, public IVzImageButton {
public:
    explicit TVzSpeedButton(TComponent* AOwner);
    std::string ClassName() const override { return "TVzSpeedButton"; }

    bool MyShowDropDown() const { return FShowDropDown; }
    void SetMyShowDropDown(bool value);
    bool MyPopupOnClick() const { return FPopupOnClick; }
    void SetMyPopupOnClick(bool value);
    bool MyAutoSize() const { return FAutoSize; }
    void SetMyAutoSize(bool value);
    bool MyChecked() const { return FChecked; }
    void SetMyChecked(bool value);
    bool MyPopupOnRight = false;
    bool Hovered() const { return FHover; }
    bool Pressed() const { return FPressed; }

    int ImageListHeight() const override { return Images() ? Images()->Height() : -1; }
    // OnClick, then the popup menu when myPopupOnClick asks for it.
    void Click() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    void Paint() override;
    // The arrow's room is not the image's and caption's.
    TRect ContentRect() const override;

private:
    void PaintDarkContent(TCanvas& canvas, const TSpeedButtonContent& content);
    TSpeedButtonContent Content(TCanvas& canvas) const;
    bool FShowDropDown = false, FPopupOnClick = false, FAutoSize = false, FChecked = false;
    bool FHover = false, FPressed = false;
};

// Draws the drop-down arrow on a button's canvas.
void DrawDropDownArrow(TCanvas& canvas, const TControl& button, bool centred, bool dark);
#endif
