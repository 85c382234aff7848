// Windows functions that older systems or Wine may lack, looked up once (on first use, which the
// application's start-up makes) in one table. Everything else is called directly.
#pragma once
#include <optional>

struct TOptionalApi {
    // The theme library, loaded when the system has one.
    HMODULE UxTheme = nullptr;
    BOOL(WINAPI* IsAppThemed)() = nullptr;
    BOOL(WINAPI* IsThemeActive)() = nullptr;
    // The window theme of a control (the dark variant's "DarkMode_Explorer" and the like).
    HRESULT(WINAPI* SetWindowTheme)(HWND, LPCWSTR, LPCWSTR) = nullptr;
    // The theme's parts, drawn as the system draws its own controls.
    HANDLE(WINAPI* OpenThemeData)(HWND, LPCWSTR) = nullptr;
    HRESULT(WINAPI* CloseThemeData)(HANDLE) = nullptr;
    HRESULT(WINAPI* DrawThemeBackground)(HANDLE, HDC, int, int, const RECT*, const RECT*) = nullptr;
    // user32's window composition call; its attribute 26 gives a window dark colours.
    struct TWindowCompositionData {
        DWORD Attribute;
        PVOID Data;
        SIZE_T Size;
    };
    BOOL(WINAPI* SetWindowCompositionAttribute)(HWND, TWindowCompositionData*) = nullptr;
    // kernel32's thread descriptions (Windows 10 1607 and later), which debuggers and the
    // diagnostics' stack walker show.
    HRESULT(WINAPI* SetThreadDescription)(HANDLE, PCWSTR) = nullptr;
    HRESULT(WINAPI* GetThreadDescription)(HANDLE, PWSTR*) = nullptr;
};

// The table. It is writable so that tests can give an entry another answer (and put it back).
TOptionalApi& OptionalApi();

// Visual styles are active: the theme library is loaded and both IsAppThemed and IsThemeActive
// report true.
bool VisualStylesActive();

// Whether the controls paint in the theme's look: VisualStylesActive, unless a test has fixed
// the answer with SetThemesEnabledOverride (nullopt asks the system again).
bool AreThemesEnabled();
void SetThemesEnabledOverride(std::optional<bool> answer);
