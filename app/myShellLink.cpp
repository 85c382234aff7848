/*
 * Maps window states to the numbers stored in a link and back; both directions use the same three
 * pairs, so a written state reads back unchanged.
 */
#include "app/myShellLink.h"

int LinkShowCommand(TLinkWindowState state) {
    switch (state) {
    case TLinkWindowState::wsMinimized:
        return 6;
    case TLinkWindowState::wsMaximized:
        return 3;
    case TLinkWindowState::wsNormal:
        break;
    }
    // Reached for wsNormal and for a value outside the enumeration.
    return 1;
}

void ReadLinkShowCommand(int showCommand, TLinkWindowState& state) {
    if (showCommand == 1)
        state = TLinkWindowState::wsNormal;
    else if (showCommand == 3)
        state = TLinkWindowState::wsMaximized;
    else if (showCommand == 6)
        state = TLinkWindowState::wsMinimized;
}
