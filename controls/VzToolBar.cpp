#include "controls/VzToolBar.h"

#include <algorithm>
#include <cstdint>

TColor PanelBackgroundColorFor(bool visualStylesActive) {
    return visualStylesActive ? 0xF8F8F8 : clBtnFace;
}

std::vector<std::size_t> ToolBarOrder(const std::vector<TToolBarPlace>& places, int barWidth) {
    std::vector<std::size_t> order(places.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto key = [&](std::size_t i) {
        return std::int64_t(places[i].Top) * barWidth + places[i].Left;
    };
    // By the key alone, stably: a rule that makes some pairs equal whatever their keys is no
    // order a sort may rely on.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    return order;
}
