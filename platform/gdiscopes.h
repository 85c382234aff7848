// Owners of GDI objects and device contexts, and the scopes of painting: BeginPaint/EndPaint, a
// window DC, a saved DC state and a double-buffer DC. All are move-only or not movable at all, so
// a copy that would free a handle twice does not compile.
#pragma once
#include "platform/winhandles.h"

#include <utility>

using TBrushHandle = TOwnedHandle<HBRUSH, TGdiObjectTraits>;
using TPenHandle = TOwnedHandle<HPEN, TGdiObjectTraits>;
using TBitmapHandle = TOwnedHandle<HBITMAP, TGdiObjectTraits>;
using TRegionHandle = TOwnedHandle<HRGN, TGdiObjectTraits>;

struct TMemoryDCTraits {
    static void Free(HDC dc) { DeleteDC(dc); }
};
// A DC made with CreateCompatibleDC.
using TMemoryDCHandle = TOwnedHandle<HDC, TMemoryDCTraits>;

struct TIconTraits {
    static void Free(HICON icon) { DestroyIcon(icon); }
};
using TIconHandle = TOwnedHandle<HICON, TIconTraits>;

// The DC of a window (GetDC) until the scope ends; no window: the screen's DC.
class TWindowDC {
public:
    explicit TWindowDC(HWND window) : FWindow(window), FDC(GetDC(window)) {}
    ~TWindowDC() { Reset(); }
    TWindowDC(TWindowDC&& other) noexcept
        : FWindow(other.FWindow), FDC(std::exchange(other.FDC, nullptr)) {}
    TWindowDC& operator=(TWindowDC&& other) noexcept {
        if (this != &other) {
            Reset();
            FWindow = other.FWindow;
            FDC = std::exchange(other.FDC, nullptr);
        }
        return *this;
    }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;
    HDC Get() const { return FDC; }

private:
    void Reset() {
        if (FDC)
            ReleaseDC(FWindow, std::exchange(FDC, nullptr));
    }
    HWND FWindow;
    HDC FDC;
};

// BeginPaint for the scope, EndPaint at its end.
class TPaintScope {
public:
    explicit TPaintScope(HWND window) : FWindow(window), FDC(BeginPaint(window, &FPaint)) {}
    ~TPaintScope() { EndPaint(FWindow, &FPaint); }
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;
    HDC DC() const { return FDC; }
    // The part of the client area to be painted.
    const RECT& Rect() const { return FPaint.rcPaint; }

private:
    HWND FWindow;
    PAINTSTRUCT FPaint{};
    HDC FDC;
};

// The state of a DC (selected objects, clipping, origins, colours) put back at the scope's end.
class TSaveDCScope {
public:
    explicit TSaveDCScope(HDC dc) : FDC(dc), FSaved(SaveDC(dc)) {}
    ~TSaveDCScope() {
        if (FSaved)
            RestoreDC(FDC, FSaved);
    }
    TSaveDCScope(const TSaveDCScope&) = delete;
    TSaveDCScope& operator=(const TSaveDCScope&) = delete;

private:
    HDC FDC;
    int FSaved;
};

// A memory DC with a bitmap the size of one rectangle of a target DC, in the target's logical
// coordinates: what is drawn on DC() goes to the target in one BitBlt when the scope ends, so a
// control that paints its background and then its content never flickers. When the bitmap cannot
// be made, DC() is the target itself.
class TDoubleBuffer {
public:
    TDoubleBuffer(HDC target, const RECT& rect) : FTarget(target), FRect(rect) {
        const int w = rect.right - rect.left, h = rect.bottom - rect.top;
        if (w <= 0 || h <= 0)
            return;
        FBitmap.Reset(CreateCompatibleBitmap(target, w, h));
        if (FBitmap)
            FMemory.Reset(CreateCompatibleDC(target));
        if (!FMemory)
            return;
        FOldBitmap = SelectObject(FMemory.Get(), FBitmap.Get());
        SetWindowOrgEx(FMemory.Get(), rect.left, rect.top, nullptr);
    }
    ~TDoubleBuffer() {
        if (!FMemory)
            return;
        SetWindowOrgEx(FMemory.Get(), 0, 0, nullptr);
        BitBlt(FTarget, FRect.left, FRect.top, FRect.right - FRect.left, FRect.bottom - FRect.top,
               FMemory.Get(), 0, 0, SRCCOPY);
        SelectObject(FMemory.Get(), FOldBitmap);
    }
    TDoubleBuffer(const TDoubleBuffer&) = delete;
    TDoubleBuffer& operator=(const TDoubleBuffer&) = delete;
    HDC DC() const { return FMemory ? FMemory.Get() : FTarget; }

private:
    HDC FTarget;
    RECT FRect;
    TBitmapHandle FBitmap; // declared before the DC, so the DC goes first
    TMemoryDCHandle FMemory;
    HGDIOBJ FOldBitmap = nullptr;
};
