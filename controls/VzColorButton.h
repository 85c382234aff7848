// The colour button and its colour panel: a painted button that shows a colour swatch and a
// drop-down arrow and, when clicked, opens below it (or above, when the form has no room) a
// panel of 40 colours in 5 rows of 8 with a "More Colors..." link to the system's colour dialog.
// The palette, the swatch, the panel's placement, its cells and hit test are portable; the
// controls are the Windows part.
#pragma once
#include "platform/graphics.h"

#include <array>

inline constexpr int ColorPaletteSize = 40;
inline constexpr int ColorPaletteColumns = 8;
// The palette row by row, 8 per row.
const std::array<TColor, ColorPaletteSize>& ColorPalette();
// The index of the palette entry equal to colour, -1 when none is (a system colour is compared
// as it is, unresolved).
int ColorPaletteIndex(TColor colour);

// The swatch inside a colour button of this size.
TRect ColorSwatchRect(int width, int height, int (*scale)(int));
TColor ColorSwatchFrameColor(bool dark);

// The panel's size: 160 by 125 scaled pixels.
TSize ColorPanelSize(int (*scale)(int));
// The panel's place in the form's client area: below the button (anchor: the button's bottom
// left corner in the form's client coordinates), above it when the form's client area ends
// before the panel would, right-aligned with it when the panel would pass the right edge; never
// left of or above the client area.
TPoint ColorPanelPlacement(TPoint anchor, TSize button, TSize panel, TSize formClient);

// The palette cell of an index in a panel of this client size.
TRect ColorPanelCell(int index, int clientWidth, int clientHeight, int (*scale)(int));
// The index of the first cell holding the point, -1 when none does.
int ColorPanelHitTest(TPoint point, int clientWidth, int clientHeight, int (*scale)(int));
// The "More Colors..." link's top: the client bottom less the larger of 25 scaled pixels and
// the link's height.
int ColorPanelLinkTop(int clientHeight, int linkHeight, int (*scale)(int));

#ifdef _WIN32
#include "controls/VzPanel.h"
#include "platform/forms/buttons.h"

class TVzColorPanel;
class TVzLinkLabel;

class TVzColorButton : public TSpeedButton {
public:
    explicit TVzColorButton(TComponent* AOwner);
    std::string ClassName() const override { return "TVzColorButton"; }

    TColor MyColor() const { return FMyColor; }
    void SetMyColor(TColor colour);
    // None before the first click.
    TVzColorPanel* Panel() const { return FPanel; }
    bool Hovered() const { return FHover; }
    bool Pressed() const { return FPressed; }

    // Shows the panel, or hides it when it is shown; OnClick is never fired.
    void Click() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TColor FMyColor = 0xFF0000;
    bool FHover = false, FPressed = false;
    TVzColorPanel* FPanel = nullptr;
};

class TVzColorPanel : public TVzPanel {
public:
    explicit TVzColorPanel(TComponent* AOwner);
    std::string ClassName() const override { return "TVzColorPanel"; }

    void SetButton(TVzColorButton* button) { FButton = button; }
    // Selects the palette entry equal to colour (none when it is not in the palette).
    void SelectColor(TColor colour);
    int SelectedIndex() const { return FSelected; }
    TVzLinkLabel* MoreColorsLink() const { return FLink; }

    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void Paint() override;

private:
    void MoreColorsClick();
    TVzLinkLabel* FLink = nullptr;
    int FSelected = -1;
    TVzColorButton* FButton = nullptr;
};
#endif
