// File icons: .ico files read and written, icons extracted from files, and icons redrawn at
// another size with their transparency kept.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A 32-bit image, top row first; each pixel 0xAARRGGBB, not premultiplied.
struct TIconPixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

// One image of an .ico file: its size (256 for a 0 in the directory), colour depth and the
// place of its bytes (a DIB without file header, or a PNG) in the file.
struct TIcoEntry {
    int Width = 0;
    int Height = 0;
    int BitCount = 0;
    std::uint32_t Offset = 0;
    std::uint32_t Size = 0;
};

// The images of an .ico file; empty when the bytes are no icon file or an image lies outside
// them.
std::vector<TIcoEntry> ReadIcoDirectory(std::string_view bytes);
// The image to use for an icon of size x size: that size, else the smallest larger one, else
// the largest; of equal sizes the deepest colours. entries must not be empty.
std::size_t PickIcoEntry(const std::vector<TIcoEntry>& entries, int size);
// An .ico file of one 32-bit image with alpha (and the AND mask of its transparent pixels);
// empty for an image without pixels or larger than 256.
std::string WriteIcoFile(const TIconPixels& image);
// The image redrawn at size x size by area averaging, with premultiplied alpha, so that the
// transparent parts stay transparent and edges keep their colour.
TIconPixels ScaleIconPixels(const TIconPixels& image, int size);

#ifdef _WIN32
// An icon handle of 0 or 1 stands for "no icon".
bool IsValidIconHandle(HICON icon);
// The first icon of the file at size x size, else the small shell icon (GetSmallShellIcon).
// The caller owns the handle; 0 or 1 when the file has no icon.
HICON ExtractIconAtSize(const std::string& file, int size);
// The shell's small icon of the file, else the file's first icon; 0 or 1 when none.
HICON GetSmallShellIcon(const std::string& file);
// The icon of .ico bytes, its image picked for size (PickIcoEntry); null when the bytes hold
// no icon. The caller owns the handle.
HICON IconFromIcoBytes(std::string_view bytes, int size);
// The .ico bytes of an icon (one 32-bit image); empty on failure.
std::string IconToIcoBytes(HICON icon);
// The pixels of an icon: its alpha, or where it has none its mask.
bool IconToPixels(HICON icon, TIconPixels& image);
// A new icon of the pixels; null on failure. The caller owns the handle.
HICON PixelsToIcon(const TIconPixels& image);
// The bitmap redrawn at size x size with its transparency kept: its alpha, or for a bitmap
// without alpha the colour of its bottom-left pixel. The bitmap is replaced by a new 32-bit
// one (the old handle is deleted); false, and the bitmap unchanged, on failure.
bool ScaleImageList(HBITMAP& bitmap, int size);
#endif
