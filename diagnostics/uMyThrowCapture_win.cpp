/*
 * Notes each throw in a thread-local record, then hands it to the real __cxa_throw, which does not
 * return.
 */
#include "diagnostics/uMyThrowCapture.h"

#include <windows.h>

namespace {

thread_local TThrowRecord LastThrow;

} // namespace

const TThrowRecord& LastThrowRecord() {
    return LastThrow;
}

extern "C" {
[[noreturn]] void __real___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*));
[[noreturn]] void __wrap___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
    LastThrow.Object = object;
    LastThrow.Type = type;
    // Skipping one frame leaves out this wrapper, so Frames[0] is the throw site.
    LastThrow.Count = RtlCaptureStackBackTrace(1, 64, LastThrow.Frames, nullptr);
    __real___cxa_throw(object, type, destroy);
}
}
