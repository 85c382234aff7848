// The client area of a window as it is on the screen, as a PNG file's bytes; empty when the
// window has no area.
#pragma once
#include "platform/forms/canvas.h"
#include "platform/gdiscopes.h"
#include "platform/text.h"
#include "tests/e2e/png.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

inline std::string ClientAreaPng(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return {};
    TBitmap shot(w, h);
    const TWindowDC screen(nullptr);
    BitBlt(shot.Canvas().Handle(), 0, 0, w, h, screen.Get(), r.left, r.top, SRCCOPY | CAPTUREBLT);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    const auto pixels = shot.Pixels();
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    return EncodePng(w, h, rgb);
}

// A folder the build names by its Linux path, as Wine's Z: drive shows it.
inline std::string WinePathOf(std::string linuxPath) {
    for (char& c : linuxPath)
        if (c == '/')
            c = '\\';
    return "Z:" + linuxPath;
}

// Saves a window's client area as <folder>/<name>.png, folder being a Linux path (made when
// missing); true when there was a picture and it was written.
inline bool SaveClientAreaPng(HWND window, const std::string& folder, const std::string& name) {
    const std::string png = ClientAreaPng(window);
    const std::string dir = WinePathOf(folder);
    CreateDirectoryW(Utf8ToWide(dir).c_str(), nullptr);
    std::ofstream out(Utf8ToWide(dir + "\\" + name + ".png").c_str(), std::ios::binary);
    out << png;
    return !png.empty() && out.good();
}

// The colour on the screen at a client point of a window, as $BBGGRR.
inline TColor ScreenPixel(HWND window, TPoint p) {
    POINT s{p.X, p.Y};
    ClientToScreen(window, &s);
    const HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, s.x, s.y);
    ReleaseDC(nullptr, screen);
    return TColor(c);
}
inline TColor ScreenPixel(HWND window, int x, int y) {
    return ScreenPixel(window, TPoint{x, y});
}
