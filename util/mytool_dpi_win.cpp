/*
 * Takes the density for scaling from the global screen object, which may be null.
 */
#include "util/mytool_dpi.h"

#include "platform/forms/forms.h"

int ScreenPixelsPerInch() { return Screen ? Screen->PixelsPerInch() : 96; }
