// The toolbar skin: every tool bar of a form drawn flat by the program: sizes from the image
// list, a plain background with edge lines, framed hot and pressed buttons, a thin separator,
// its own drop-down arrow, grey disabled icons, and labels centred at button height. The unit
// also rebuilds image lists for the screen's density from unscaled copies.
//
// The rules (state groups, sizes, placement, colours) are portable; the manager and the drawing
// are the Windows part (mySkinToolbar_win.cpp).
#pragma once
#include "platform/graphics.h"

// The skin's groups of a toolbar theme state number.
struct TToolButtonStates {
    bool Hot = false;      // 2, 6 or 10
    bool Pressed = false;  // 3, 7 or 11
    bool Inactive = false; // 4, 8 or 12
    bool Checked = false;  // 5 to 8
};
TToolButtonStates ToolButtonStates(int state);

// The skinned button height (and width): the images' height + S(8), or S(26) without images; at
// least S(26).
int SkinnedButtonSize(int imageHeight, bool hasImages);

// Where a button's image and caption go inside its button part (sizes 0 x 0 when it has none):
// centred alone, side by side on a list tool bar, else the image above the caption.
struct TToolButtonLayout {
    TPoint Image;
    TPoint Text;
};
TToolButtonLayout PlaceToolButtonContent(const TRect& part, TSize image, TSize text, bool list);

struct TToolbarSkinColors {
    TColor LineColor;
    TColor SeparatorColor;
    TColor HotFrameColor;
    TColor HotColor;
};
TToolbarSkinColors ToolbarSkinColors(bool dark);

#ifdef _WIN32
#include "platform/forms/classes.h"

class TImageList;
class TForm;
class TToolBar;
class TToolButton;
class TCanvas;

class TMyToolbarSkinMgr : public TComponent {
public:
    explicit TMyToolbarSkinMgr(TComponent* AOwner);
    std::string ClassName() const override { return "TMyToolbarSkinMgr"; }

    TColor LineColor = 0, SeparatorColor = 0, HotFrameColor = 0, HotColor = 0;
    bool Dark = false;

    void InitColors();
    // Sizes, handlers and layout for every tool bar among the owner's components.
    void ApplyToForm();
    void ToolBarPaint(TObject* Sender);
    void ToolButtonPaint(TToolButton* Sender, int State);
    void DrawSkinnedToolButton(TToolBar& bar, TToolButton& button, int state);
};

// The owner's first toolbar skin, or a new one owned by it; Dark once set stays; then the
// colours and every tool bar.
TMyToolbarSkinMgr* SkinFormToolbars(TComponent& owner, bool dark);
// Every label on the tool bar: button height, centred, its text's width + S(8).
void LayoutToolBarLabels(TToolBar& bar);
void DrawDropDownArrow(TCanvas& canvas, const TRect& rect, bool enabled, bool dark);

// Rebuilds images at the icon size for designSize at the screen's density, from unscaled: an
// empty unscaled copy first receives the images as they are (so the first call keeps them at
// their design size), and every rebuild starts from that copy, never from scaled images.
void ScaleImageListFromOriginal(TImageList& images, TImageList& unscaled, int designSize);
#endif
