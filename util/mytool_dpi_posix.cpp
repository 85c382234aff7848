#include "util/mytool_dpi.h"

// Natively there is no screen object.
int ScreenPixelsPerInch() { return 96; }
