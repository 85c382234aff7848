#include "util/mytool_process.h"

void TerminateSelf() {
    TerminateProcess(GetCurrentProcess(), 0);
    ExitProcess(0); // not reached; TerminateProcess does not return for the own process
}
