#include "util/mytool_process.h"

#include <cstdlib>

void TerminateSelf() {
    std::_Exit(0);
}
