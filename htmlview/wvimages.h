// The HTML view's picture downloads on Windows: the process-wide cache, the workers that fetch a
// picture (a web address, a local file or the download hook), convert SVG and WebP through the
// outside converter, read it through WIC and scale it to its display size, and hand the BMP
// bytes to the GUI thread, which tells the surface that asked to repaint, if it still lives.
#pragma once
#ifdef _WIN32
#include "htmlview/wvimagecache.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TWinControl;

// Settings of the host program, empty at start. DownloadHook replaces the HTTP download of web
// addresses; ImageConverterPath names the converter (empty: none); ImageTempFolder is where the
// converter's files go (with trailing backslash; empty: the system's temporary folder).
using TImageDownloadHook = std::function<std::string(const std::string& url)>;
extern TImageDownloadHook DownloadHook;
extern std::string ImageConverterPath;
extern std::string ImageTempFolder;

// "zuvhtmlview.exe" lies in the program's folder (looked at once, at start-up).
bool ViewerPresent();

// The process-wide cache, made by the first view; null before.
TWVImageCache* ImageCache();
void EnsureImageCache();

// The surfaces that pictures are delivered to: a result goes only to a surface still registered,
// through its window of that moment. GUI thread only.
std::uintptr_t RegisterImageSurface(TWinControl& surface);
void UnregisterImageSurface(std::uintptr_t id);

// The message a surface gets when one of its pictures has arrived.
inline constexpr unsigned WM_WV_PICTURE_ARRIVED = 0x0400 + 1; // WM_USER + 1

// Appends the item and starts (or queues) its download for the surface, then trims the cache.
void AddAndDownload(std::uintptr_t surface, const std::string& url, std::int32_t lineHeight,
                    bool keepSize);

// The picture read from data (format by content, the first frame) and scaled to its target
// size, transparent pixels over white, as BMP bytes; raises for content that is no readable
// picture (also one whose header claims too large a size). COM must be initialised.
std::string ScalePicture(std::string_view data, std::int32_t lineHeight, bool keepSize);

// What a worker makes of an address: fetched, converted, scaled, or the fallback picture; empty
// when nothing was fetched.
std::string FetchPicture(const std::string& url, std::int32_t lineHeight, bool keepSize);
#endif
