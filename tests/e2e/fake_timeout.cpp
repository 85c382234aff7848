// timeout.exe for the Wine prefix, which has none: "timeout <seconds>" waits that long. The
// error dialog's restart batch file waits with it for the old copy to end.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    const long seconds = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 0;
    Sleep(DWORD(seconds > 0 ? seconds : 0) * 1000);
    return 0;
}
