// The exception base of the utility library is the run-time library's.
#pragma once
#include "platform/sysutils.h"
