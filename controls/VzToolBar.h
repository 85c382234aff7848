// The tool bar that keeps its child controls in the order of their places, and the unit's colour
// routine: the light background of the themed panels.
#pragma once
#include "platform/graphics.h"

#include <cstddef>
#include <vector>

// $F8F8F8 with visual styles, else clBtnFace.
TColor PanelBackgroundColorFor(bool visualStylesActive);

// The order of controls placed at (left, top) on a tool bar of the given width: ascending by the
// key top x width + left (in 64 bits); equal keys keep their order.
struct TToolBarPlace {
    int Left = 0;
    int Top = 0;
};
std::vector<std::size_t> ToolBarOrder(const std::vector<TToolBarPlace>& places, int barWidth);

#ifdef _WIN32
#include "platform/forms/comctrls.h"

// PanelBackgroundColorFor with the system's answer whether visual styles are active.
TColor PanelBackgroundColor();

class TVzToolBar : public TToolBar {
public:
    explicit TVzToolBar(TComponent* AOwner) : TToolBar(AOwner) {}
    std::string ClassName() const override { return "TVzToolBar"; }
    void Loaded() override;
    // Wrapping off; the child controls, in child order, sorted by their places (ToolBarOrder).
    void SortButtons();
    // The sorted list; empty until the tool bar is read from a form file.
    const std::vector<TControl*>& SortedControls() const { return FList; }

protected:
    std::vector<TControl*> RowOrder() const override;

private:
    std::vector<TControl*> FList;
};
#endif
