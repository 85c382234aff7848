#include "controls/VzToolBar.h"

#include "platform/optionalapi.h"

TColor PanelBackgroundColor() {
    return PanelBackgroundColorFor(VisualStylesActive());
}
