// The tree component without a window: what the tests of the portable part need of the set-up
// steps that measure fonts, make panels and set window colours.
#include "controls/VzTree.h"

#include "controls/mydarkmode.h"
#include "util/mytool_dpi.h"

void TVzTree::ApplyFontsAndHeights() {
    RaiseNodeHeight(*FVT, ScaleDpi(17));
}

int TVzTree::HorizontalScrollBarHeight() {
    return 17;
}

void TVzTree::WrapInPanel() {}

void TVzTree::ApplySkin() {
    if (FVT)
        SetTreeModelColors(*FVT, FDark);
}
