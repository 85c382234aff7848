#include "controls/VzToolBar.h"

TColor PanelBackgroundColorFor(bool visualStylesActive) {
    return visualStylesActive ? 0xF8F8F8 : clBtnFace;
}
