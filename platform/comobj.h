// Errors of the system's COM objects: a failed creation or interface query raises EOleSysError
// with the HRESULT, which callers catch as an Exception.
#pragma once
#include "platform/sysutils.h"

#include <cstdio>

class EOleSysError : public Exception {
public:
    EOleSysError(const std::string& message, long code) : Exception(message), ErrorCode(code) {}
    long ErrorCode;
};

#ifdef _WIN32
// Raises EOleSysError for a failed result; what names the call.
inline void OleCheck(HRESULT result, const char* what) {
    if (SUCCEEDED(result))
        return;
    char text[128];
    std::snprintf(text, sizeof text, "%s failed (0x%08lX)", what,
                  static_cast<unsigned long>(result));
    throw EOleSysError(text, static_cast<long>(result));
}
#endif
