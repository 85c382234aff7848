/*
 * Converts lengths and icon sizes between the 96 PPI design and a given or current screen density.
 */
#include "util/mytool_dpi.h"

#include <cstdint>

// At 144 PPI, 5 gives 7 (7.5 cut) and unscaling 7 gives 4, so a round trip can lose a pixel.
int ScaleDpiAt(int x, int ppi) { return static_cast<int>(int64_t{x} * ppi / 96); }

int UnscaleDpiAt(int x, int ppi) { return ppi == 0 ? x : static_cast<int>(int64_t{x} * 96 / ppi); }

int IconSizeAt(int designSize, int ppi) {
    struct Row {
        int design, at144, at192;
    };
    static constexpr Row rows[] = {{12, 16, 24}, {16, 24, 32}, {24, 32, 48}, {32, 48, 64}};
    // A density between two steps takes the lower one: design size 16 stays 16 at 120 PPI and is
    // 24 at 168.
    for (const Row& r : rows)
        if (r.design == designSize)
            return ppi >= 192 ? r.at192 : ppi >= 144 ? r.at144 : r.design;
    return designSize;
}

int ScaleDpi(int x) { return ScaleDpiAt(x, ScreenPixelsPerInch()); }

int UnscaleDpi(int x) { return UnscaleDpiAt(x, ScreenPixelsPerInch()); }

int IconSizeForDpi(int designSize) { return IconSizeAt(designSize, ScreenPixelsPerInch()); }
