// Force-included into every translation unit of the Windows build, so that every unit sees
// the same <windows.h> renames (TextOut -> TextOutW and so on) and one method never links
// under two names.
#pragma once
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#undef WINVER
#define WINVER 0x0A00

#ifdef __cplusplus
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#endif
