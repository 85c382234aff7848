/*
 * Registers the tool bar for form files and, once it is loaded, sorts its children by place and
 * lays them out in that order.
 */
#include "controls/VzToolBar.h"

#include "platform/forms/streaming.h"
#include "platform/optionalapi.h"

TColor PanelBackgroundColor() {
    return PanelBackgroundColorFor(VisualStylesActive());
}

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzToolBar>("TVzToolBar");
    return true;
}();

} // namespace

void TVzToolBar::Loaded() {
    TToolBar::Loaded();
    // Sorting comes before LayoutButtons, so that RowOrder already has the list. In a bar 200
    // wide, children at left 60 and left 0 of one row have the keys 60 and 0 and change places.
    SortButtons();
    LayoutButtons();
}

void TVzToolBar::SortButtons() {
    Wrapable = false;
    std::vector<TToolBarPlace> places;
    for (TControl* c : Controls())
        places.push_back({c->Left(), c->Top()});
    FList.clear();
    for (const std::size_t i : ToolBarOrder(places, Width()))
        FList.push_back(Controls()[i]);
}

std::vector<TControl*> TVzToolBar::RowOrder() const {
    return FList.empty() ? TToolBar::RowOrder() : FList;
}
