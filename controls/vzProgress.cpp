#include "controls/vzProgress.h"

void ReshowProgressWindow() {
    // No progress window is ever active yet.
}
