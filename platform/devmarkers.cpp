/*
 * Joins the two per-file checks; when the first fails, the second is skipped.
 */
#include "platform/devmarkers.h"

bool DeveloperMarkersTrusted() {
    return DeveloperMarkerTrusted(DeveloperMarkerExe) && DeveloperMarkerTrusted(DeveloperMarkerIni);
}
