// Move-only owners of Windows handles, and scopes for the screen DC and a selected GDI object. A
// copy that would free a handle twice does not compile.
#pragma once

template <typename T, typename Traits> class TOwnedHandle {
public:
    TOwnedHandle() = default;
    explicit TOwnedHandle(T handle) : FHandle(handle) {}
    ~TOwnedHandle() { Reset(); }
    TOwnedHandle(const TOwnedHandle&) = delete;
    TOwnedHandle& operator=(const TOwnedHandle&) = delete;
    TOwnedHandle(TOwnedHandle&& other) noexcept : FHandle(other.Release()) {}
    TOwnedHandle& operator=(TOwnedHandle&& other) noexcept {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }

    T Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != T{}; }
    T Release() {
        T h = FHandle;
        FHandle = T{};
        return h;
    }
    void Reset(T handle = T{}) {
        if (FHandle != T{})
            Traits::Free(FHandle);
        FHandle = handle;
    }

private:
    T FHandle{};
};

struct TGdiObjectTraits {
    static void Free(HGDIOBJ h) { DeleteObject(h); }
};
struct TWindowTraits {
    static void Free(HWND h) { DestroyWindow(h); }
};
using TFontHandle = TOwnedHandle<HFONT, TGdiObjectTraits>;
using TWindowHandle = TOwnedHandle<HWND, TWindowTraits>;

// The screen's device context for one scope (measuring text without a window).
class TScreenDC {
public:
    TScreenDC() : FDC(GetDC(nullptr)) {}
    ~TScreenDC() {
        if (FDC)
            ReleaseDC(nullptr, FDC);
    }
    TScreenDC(const TScreenDC&) = delete;
    TScreenDC& operator=(const TScreenDC&) = delete;
    HDC Get() const { return FDC; }

private:
    HDC FDC;
};

// Selects a GDI object into a DC for one scope and puts the previous one back.
class TSelectObjectScope {
public:
    TSelectObjectScope(HDC dc, HGDIOBJ object) : FDC(dc), FOld(SelectObject(dc, object)) {}
    ~TSelectObjectScope() { SelectObject(FDC, FOld); }
    TSelectObjectScope(const TSelectObjectScope&) = delete;
    TSelectObjectScope& operator=(const TSelectObjectScope&) = delete;

private:
    HDC FDC;
    HGDIOBJ FOld;
};
