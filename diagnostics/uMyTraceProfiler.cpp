#include "diagnostics/uMyTraceProfiler.h"

void InitTimeBase() {}
