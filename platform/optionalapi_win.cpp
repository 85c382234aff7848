/*
 * Builds a table of Windows entry points looked up at run time and answers from it whether themes
 * are in use. The first OptionalApi call fills the table and later calls return the same object,
 * so a replaced entry counts at once in VisualStylesActive. While the override holds a value,
 * AreThemesEnabled does not ask the system.
 */
#include "platform/optionalapi.h"

namespace {

std::optional<bool> ThemesEnabledOverride;

// A null module and a missing export both leave a null pointer, so a caller need only test the
// entry itself.
template <typename Fn> void Lookup(HMODULE module, const char* name, Fn& fn) {
    fn = module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                : nullptr;
}

TOptionalApi LoadOptionalApi() {
    TOptionalApi api;
    api.UxTheme = LoadLibraryExW(L"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    Lookup(api.UxTheme, "IsAppThemed", api.IsAppThemed);
    Lookup(api.UxTheme, "IsThemeActive", api.IsThemeActive);
    Lookup(api.UxTheme, "SetWindowTheme", api.SetWindowTheme);
    Lookup(api.UxTheme, "OpenThemeData", api.OpenThemeData);
    Lookup(api.UxTheme, "CloseThemeData", api.CloseThemeData);
    Lookup(api.UxTheme, "DrawThemeBackground", api.DrawThemeBackground);
    Lookup(GetModuleHandleW(L"user32.dll"), "SetWindowCompositionAttribute",
           api.SetWindowCompositionAttribute);
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    Lookup(kernel32, "SetThreadDescription", api.SetThreadDescription);
    Lookup(kernel32, "GetThreadDescription", api.GetThreadDescription);
    return api;
}

} // namespace

TOptionalApi& OptionalApi() {
    static TOptionalApi api = LoadOptionalApi();
    return api;
}

bool VisualStylesActive() {
    const TOptionalApi& api = OptionalApi();
    // The && chain tests the pointers before it calls through them.
    return api.UxTheme && api.IsAppThemed && api.IsThemeActive && api.IsAppThemed() &&
           api.IsThemeActive();
}

bool AreThemesEnabled() {
    return ThemesEnabledOverride ? *ThemesEnabledOverride : VisualStylesActive();
}

void SetThemesEnabledOverride(std::optional<bool> answer) {
    ThemesEnabledOverride = answer;
}
