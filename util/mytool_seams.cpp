/*
 * Holds the program's one set of hooks, created on first call.
 */
#include "util/mytool_seams.h"

TUtilitySeams& UtilitySeams() {
    static TUtilitySeams seams;
    return seams;
}
