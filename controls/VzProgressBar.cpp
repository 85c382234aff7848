/*
 * Integer percentage arithmetic that rounds down: 50 percent of 118 pixels fills 59.
 */
#include "controls/VzProgressBar.h"

#include <algorithm>

int ClampProgressPosition(int position) {
    return std::clamp(position, 0, 100);
}

int ProgressBarFillWidth(int inner, int position) {
    const int width = std::max(0, inner);
    return std::min(width, width * ClampProgressPosition(position) / 100);
}
