// The tool bar unit's colour routine: the light background of the themed panels.
#pragma once
#include "platform/graphics.h"

// $F8F8F8 with visual styles, else clBtnFace.
TColor PanelBackgroundColorFor(bool visualStylesActive);

#ifdef _WIN32
// PanelBackgroundColorFor with the system's answer whether visual styles are active.
TColor PanelBackgroundColor();
#endif
