/*
 * Moves icons between files, handles and TIconPixels through GDI and the shell. Extraction from a
 * file tries the requested size first and then falls back to the small shell icon. IconToPixels
 * and PixelsToIcon convert in opposite directions, with ReadBits and MakeBitmap doing the bitmap
 * transfer, and ScaleImageList uses the same two around ScaleIconPixels. GDI handles are freed by
 * hand, so each new early return must come before a handle is obtained or release it.
 */
#include "util/mytool_icons.h"

#include "platform/text.h"

#include <algorithm>

namespace {

BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks GDI for top-down rows, the order TIconPixels uses; a positive one
    // would turn images upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The bitmap's rows as 32-bit pixels, top row first.
bool ReadBits(HBITMAP bitmap, int width, int height, std::vector<std::uint32_t>& pixels) {
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    BITMAPINFO info = TopDown32(width, height);
    const HDC dc = GetDC(nullptr);
    const int rows =
        GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // Fewer rows than asked for count as failure, since the rest of pixels would still be zero.
    return rows == height;
}

// A 32-bit top-down bitmap holding the pixels; null on failure.
HBITMAP MakeBitmap(const TIconPixels& image) {
    BITMAPINFO info = TopDown32(image.Width, image.Height);
    void* bits = nullptr;
    const HDC dc = GetDC(nullptr);
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, dc);
    // The copy runs over all of image.Pixels, so the caller must pass exactly Width * Height of
    // them. The memory at bits belongs to the bitmap and goes with it.
    if (bitmap && bits)
        std::copy(image.Pixels.begin(), image.Pixels.end(), static_cast<std::uint32_t*>(bits));
    return bitmap;
}

// A single pixel with nonzero alpha is enough. An image with alpha 0 throughout is taken as having
// no alpha channel, not as fully transparent.
bool HasAlpha(const std::vector<std::uint32_t>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p >> 24; });
}

} // namespace

bool IsValidIconHandle(HICON icon) {
    return reinterpret_cast<UINT_PTR>(icon) > 1;
}

HICON GetSmallShellIcon(const std::string& file) {
    const std::wstring name = Utf8ToWide(file);
    SHFILEINFOW info{};
    SHGetFileInfoW(name.c_str(), 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON);
    if (IsValidIconHandle(info.hIcon))
        return info.hIcon;
    // ExtractIconW returns 1 for a file that is not an executable, DLL or icon file, so callers
    // test the result with IsValidIconHandle rather than against null.
    return ExtractIconW(GetModuleHandleW(nullptr), name.c_str(), 0);
}

HICON ExtractIconAtSize(const std::string& file, int size) {
    HICON icon = nullptr;
    UINT id = 0;
    const UINT count = PrivateExtractIconsW(Utf8ToWide(file).c_str(), 0, size, size, &icon, &id, 1,
                                            LR_LOADFROMFILE);
    // 0xFFFFFFFF is the function's answer for a file it cannot find, and would otherwise pass as a
    // large count.
    if (count != 0xFFFFFFFF && count >= 1 && IsValidIconHandle(icon))
        return icon;
    return GetSmallShellIcon(file);
}

HICON IconFromIcoBytes(std::string_view bytes, int size) {
    const std::vector<TIcoEntry> entries = ReadIcoDirectory(bytes);
    if (entries.empty())
        return nullptr;
    const TIcoEntry& entry = entries[PickIcoEntry(entries, size)];
    // The image bytes are copied: the loader wants them aligned and writable.
    std::vector<BYTE> image(bytes.begin() + entry.Offset,
                            bytes.begin() + entry.Offset + entry.Size);
    // TRUE asks for an icon, not a cursor. With 0, 0 and no LR_DEFAULTSIZE the image keeps its own
    // size, so the icon may be larger or smaller than size.
    return CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE,
                                    0x00030000, 0, 0, LR_DEFAULTCOLOR);
}

bool IconToPixels(HICON icon, TIconPixels& image) {
    image = {};
    ICONINFO info{};
    // GetIconInfo creates new bitmaps that belong to the caller, hence the single exit below that
    // deletes both.
    if (!IsValidIconHandle(icon) || !GetIconInfo(icon, &info))
        return false;
    bool ok = false;
    BITMAP bm{};
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bm, &bm)) {
        image.Width = bm.bmWidth;
        image.Height = bm.bmHeight;
        ok = ReadBits(info.hbmColor, image.Width, image.Height, image.Pixels);
        std::vector<std::uint32_t> mask;
        // Icons without alpha carry their transparency in the mask. Read as 32 bits, a set mask
        // bit becomes white and means transparent, a clear one black and means opaque.
        if (ok && !HasAlpha(image.Pixels) &&
            ReadBits(info.hbmMask, image.Width, image.Height, mask)) {
            for (size_t i = 0; i < mask.size(); ++i)
                image.Pixels[i] =
                    (image.Pixels[i] & 0xFFFFFF) | ((mask[i] & 0xFFFFFF) ? 0u : 0xFF000000u);
        }
    } else if (info.hbmMask && GetObjectW(info.hbmMask, sizeof bm, &bm)) {
        // A monochrome icon: the mask bitmap holds the AND rows over the XOR rows.
        image.Width = bm.bmWidth;
        // Both halves share one bitmap, so a 32 x 32 icon has a mask of 32 x 64.
        image.Height = bm.bmHeight / 2;
        std::vector<std::uint32_t> both;
        ok = image.Height > 0 && ReadBits(info.hbmMask, image.Width, image.Height * 2, both);
        if (ok) {
            const size_t half = static_cast<size_t>(image.Width) * image.Height;
            image.Pixels.resize(half);
            for (size_t i = 0; i < half; ++i)
                image.Pixels[i] =
                    (both[half + i] & 0xFFFFFF) | ((both[i] & 0xFFFFFF) ? 0u : 0xFF000000u);
        }
    }
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (!ok)
        image = {};
    return ok;
}

// The caller's image is checked first because MakeBitmap and the mask loop both rely on the pixel
// count matching the size.
HICON PixelsToIcon(const TIconPixels& image) {
    if (image.Width < 1 || image.Height < 1 ||
        image.Pixels.size() != static_cast<size_t>(image.Width) * image.Height)
        return nullptr;
    const HBITMAP color = MakeBitmap(image);
    // The AND mask: rows of 16-bit words, a set bit where the image is transparent.
    const size_t stride = static_cast<size_t>((image.Width + 15) / 16 * 2);
    // A width of 20, for example, makes the stride 35 / 16 * 2 = 4 bytes. CreateBitmap expects
    // this word alignment; rows packed to whole bytes would shear the mask.
    std::vector<BYTE> maskBits(stride * image.Height, 0);
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            if ((image.Pixels[static_cast<size_t>(y * image.Width + x)] >> 24) == 0)
                maskBits[y * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    }
    const HBITMAP mask = CreateBitmap(image.Width, image.Height, 1, 1, maskBits.data());
    HICON icon = nullptr;
    if (color && mask) {
        ICONINFO info{TRUE, 0, 0, mask, color};
        icon = CreateIconIndirect(&info);
    }
    // CreateIconIndirect copies both bitmaps, so they are deleted whether or not the icon was
    // made.
    if (color)
        DeleteObject(color);
    if (mask)
        DeleteObject(mask);
    return icon;
}

std::string IconToIcoBytes(HICON icon) {
    TIconPixels image;
    return IconToPixels(icon, image) ? WriteIcoFile(image) : std::string();
}

// The whole bitmap is treated as one picture and stretched to a square. It must not be selected
// into a device context, since GetDIBits and DeleteObject both need it free.
bool ScaleImageList(HBITMAP& bitmap, int size) {
    BITMAP bm{};
    if (!bitmap || size < 1 || !GetObjectW(bitmap, sizeof bm, &bm) || bm.bmWidth < 1 ||
        bm.bmHeight < 1)
        return false;
    TIconPixels image{bm.bmWidth, bm.bmHeight, {}};
    if (!ReadBits(bitmap, image.Width, image.Height, image.Pixels))
        return false;
    if (!HasAlpha(image.Pixels)) {
        // Without alpha, the class library's rule: the bottom-left pixel's colour is clear.
        const std::uint32_t clear = image.Pixels[image.Pixels.size() - image.Width] & 0xFFFFFF;
        // Index size - width is the first pixel of the last row, 256 - 16 = 240 for 16 x 16.
        // Pixels of that colour get alpha 0 wherever they lie, all others 255.
        for (std::uint32_t& p : image.Pixels)
            p = (p & 0xFFFFFF) == clear ? (p & 0xFFFFFF) : (p | 0xFF000000u);
    }
    const HBITMAP scaled = MakeBitmap(ScaleIconPixels(image, size));
    if (!scaled)
        return false;
    // The old bitmap goes only once its replacement exists, so a failure leaves the caller's
    // handle valid. Other copies of the old handle are dead from here on.
    DeleteObject(bitmap);
    bitmap = scaled;
    return true;
}
