// Where the last C++ exception of a thread was thrown. The program is linked with
// --wrap=__cxa_throw, so that every throw passes the wrapper of this unit first, which records
// the thrown object, its type and the return addresses of the throw site and below. The unit
// holds nothing else, so that every program linking the diagnostics can take it in.
#pragma once
#ifdef _WIN32
#include <typeinfo>

struct TThrowRecord {
    void* Object = nullptr;
    const std::type_info* Type = nullptr;
    void* Frames[64] = {};
    unsigned short Count = 0;
};

// The calling thread's record.
const TThrowRecord& LastThrowRecord();
#endif
