#include "controls/VzLinkLabel.h"

#include "util/mytool_strings.h"

std::vector<std::string> LinkLabelMenuItems(const std::string& text) {
    std::string rest = ReplaceChar(ReplaceChar(text, '|', '\t'), ';', '\t');
    std::vector<std::string> items;
    std::string piece;
    while (TakeFirstLine(rest, piece))
        if (!piece.empty())
            items.push_back(piece);
    return items;
}

TColor LinkLabelColor(TLinkLabelState state, bool dark) {
    switch (state) {
    case TLinkLabelState::Disabled:
        return dark ? 0x666666 : clBtnShadow;
    case TLinkLabelState::Hover:
        return dark ? 0x11BBBB : 0x008000;
    case TLinkLabelState::DropDown:
        return dark ? 0x8DC595 : 0x008000;
    case TLinkLabelState::Link:
        break;
    }
    return dark ? 0xD1B499 : 0xAA5500;
}

TColor LinkLabelArrowColor(bool enabled, bool dark) {
    if (enabled)
        return dark ? 0x808080 : 0xA0A0A0;
    return dark ? 0x404040 : 0xC0C0C0;
}
