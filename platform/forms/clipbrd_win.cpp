/*
 * Moves text between UTF-8 strings and the Windows clipboard. One shared TClipboard counts nested
 * opens, and each operation that needs the clipboard open holds a TOpenScope, so an outer Open can
 * group several of them. A hidden message-only window, made on first use, serves as the owner that
 * EmptyClipboard assigns and SetClipboardData relies on.
 */
#include "platform/forms/clipbrd.h"

#include "platform/text.h"

#include <cstring>

namespace {

// The clipboard needs an owner window for SetClipboardData to succeed.
HWND OwnerWindow() {
    static const HWND window = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TClipboardOwner";
        RegisterClassExW(&wc);
        return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               wc.hInstance, nullptr);
    }();
    return window;
}

// Opens and closes the clipboard for one operation, also when it throws.
class TOpenScope {
public:
    explicit TOpenScope(TClipboard& c) : FClipboard(c) { FClipboard.Open(); }
    ~TOpenScope() { FClipboard.Close(); }
    TOpenScope(const TOpenScope&) = delete;
    TOpenScope& operator=(const TOpenScope&) = delete;

private:
    TClipboard& FClipboard;
};

} // namespace

TClipboard& Clipboard() {
    static TClipboard clipboard;
    return clipboard;
}

void TClipboard::Open() {
    // The throw comes before the count is raised, and a TOpenScope whose constructor throws runs
    // no destructor, so a failed open leaves the count balanced.
    if (FOpenCount == 0 && !OpenClipboard(OwnerWindow()))
        throw EClipboardException("Cannot open clipboard");
    ++FOpenCount;
}

void TClipboard::Close() {
    // A surplus Close is ignored and the count never drops below zero.
    if (FOpenCount > 0 && --FOpenCount == 0)
        CloseClipboard();
}

void TClipboard::Clear() {
    const TOpenScope open(*this);
    EmptyClipboard();
}

bool TClipboard::HasFormat(unsigned format) {
    // This query works without opening the clipboard, so it needs no scope.
    return IsClipboardFormatAvailable(format) != FALSE;
}

std::string TClipboard::AsText() {
    const TOpenScope open(*this);
    // The handle stays the clipboard's property: it is locked, copied from and unlocked here, but
    // not freed.
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data)
        return {};
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    if (!text)
        return {};
    // The text ends at its NUL or at the end of the block, whichever comes first.
    const std::size_t limit = GlobalSize(data) / sizeof(wchar_t);
    // A 12-byte block gives a limit of 6 characters; with "abc" and a NUL in it, n stops at 3.
    std::size_t n = 0;
    while (n < limit && text[n])
        ++n;
    std::string result = WideToUtf8(std::wstring_view(text, n));
    GlobalUnlock(data);
    return result;
}

void TClipboard::SetAsText(std::string_view text) {
    const std::wstring w = Utf8ToWide(text);
    const TOpenScope open(*this);
    EmptyClipboard();
    // SetClipboardData requires a movable block. The extra character holds the NUL: "Hi" takes 3
    // characters, 6 bytes.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (w.size() + 1) * sizeof(wchar_t));
    if (!block)
        throw EClipboardException("Out of memory for the clipboard");
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        throw EClipboardException("Cannot set the clipboard's text");
    }
    std::memcpy(p, w.c_str(), (w.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    // On success the system owns the block, so it is freed here only when the call fails.
    if (!SetClipboardData(CF_UNICODETEXT, block)) {
        GlobalFree(block);
        throw EClipboardException("Cannot set the clipboard's text");
    }
}
