/*
 * Keeps the list of pictures, decides which download may start, and works out sizes, converter
 * calls and trace names. In a paint, BeginPaint clears the wanted marks, FindByUrl sets them again
 * on what is asked for, and Add appends what was missing and trims. A finished download comes back
 * through SetLoadedFile, which searches by address and size kind, since trimming shifts the
 * indexes. The queue is separate and only counts, so each request it hands out must be answered by
 * one call of Finished. Neither class takes a lock.
 */
#include "htmlview/wvimagecache.h"

#include "markup/myhtmlscan.h"

#include <algorithm>

namespace {

// Setting bit 20 hexadecimal turns 41 into 61, A into a. Bytes outside A to Z pass unchanged
// whatever the locale, those of UTF-8 sequences included.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c;
}

} // namespace

bool SameImageUrl(std::string_view a, std::string_view b) {
    // The lengths must be compared first: this form of std::equal takes no end for b and would
    // read past it.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// Leaves WantedNow alone, so a picture that merely arrives does not become wanted by the paint.
int TWVImageCache::Find(std::string_view url, bool keepSize) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->KeepSize == keepSize && SameImageUrl(FItems[i]->Url, url))
            return int(i);
    return -1;
}

int TWVImageCache::FindByUrl(std::string_view url, bool keepSize) {
    const int index = Find(url, keepSize);
    if (index >= 0)
        FItems[std::size_t(index)]->WantedNow = true;
    return index;
}

int TWVImageCache::Add(std::string_view url, std::int32_t lineHeight, bool keepSize) {
    auto item = std::make_unique<TWVImageItem>();
    item->Url = url;
    item->LineHeight = lineHeight;
    item->KeepSize = keepSize;
    item->Downloading = true;
    item->WantedNow = true;
    // The items are held by pointer, so this address survives the vector's growth and shifting.
    // The two flags set above keep Trim from removing the item, but its index may drop: when 151
    // idle items shrink to 100, the new one lands at 99.
    const TWVImageItem* added = item.get();
    FItems.push_back(std::move(item));
    Trim();
    for (std::size_t i = FItems.size(); i-- > 0;)
        if (FItems[i].get() == added)
            return int(i);
    return -1;
}

void TWVImageCache::Trim() {
    if (Count() <= TrimAbove)
        return;
    std::size_t excess = FItems.size() - TrimTo;
    // The oldest first, passing over the items still needed.
    std::erase_if(FItems, [&](const std::unique_ptr<TWVImageItem>& item) {
        // Once the excess is used up the rest stays. If too many items are protected, the count
        // remains above the limit until a later Add.
        if (excess == 0 || item->Downloading || item->WantedNow)
            return false;
        --excess;
        return true;
    });
}

bool TWVImageCache::SetLoadedFile(std::string_view url, std::string_view picture, bool keepSize) {
    const int index = Find(url, keepSize);
    if (index < 0)
        return false;
    TWVImageItem& item = *FItems[std::size_t(index)];
    // Cleared before the test for empty bytes, so that a failed download does not shield its item
    // from trimming for good.
    item.Downloading = false;
    if (picture.empty())
        return false;
    item.Picture = picture;
    return true;
}

void TWVImageCache::BeginPaint() {
    for (const auto& item : FItems)
        item->WantedNow = false;
}

std::optional<TWVDownloadQueue::TRequest> TWVDownloadQueue::Request(TRequest request) {
    if (FRunning < MaxRunning) {
        // The slot is taken when the request is handed out, not when a worker reports in.
        ++FRunning;
        return request;
    }
    FWaiting.push_back(std::move(request));
    return std::nullopt;
}

std::optional<TWVDownloadQueue::TRequest> TWVDownloadQueue::Finished() {
    if (FRunning > 0)
        --FRunning;
    if (FWaiting.empty() || FRunning >= MaxRunning)
        return std::nullopt;
    // The ended download frees its slot and the oldest waiting request takes it: with 6 running
    // the count goes to 5 and back to 6.
    TRequest next = std::move(FWaiting.front());
    FWaiting.pop_front();
    ++FRunning;
    return next;
}

bool ImageSizeReadable(TImageSize size) {
    // Both limits apply: 16384 by 3051 passes with 49,987,584 pixels, 16384 by 3052 does not.
    return size.Width > 0 && size.Height > 0 && size.Width <= MaxImageSide &&
           size.Height <= MaxImageSide && std::int64_t(size.Width) * size.Height <= MaxImagePixels;
}

TImageSize ImageTargetSize(TImageSize picture, std::int32_t lineHeight, bool keepSize) {
    if (!keepSize || picture.Width <= 0 || picture.Height <= 0)
        return {lineHeight, lineHeight};
    const std::int32_t height = 6 * lineHeight;
    // With a line height of 20, a picture of 800 by 600 becomes 160 by 120.
    const double width = double(height) * double(picture.Width) / double(picture.Height);
    if (width <= MaxKeepSizeWidth)
        return {std::int32_t(width), height};
    // Too wide: narrowed to the limit, the height following the proportions.
    const double narrowed =
        double(MaxKeepSizeWidth) * double(picture.Height) / double(picture.Width);
    // A picture of 10000 by 100 gives 4096 by 40, the fraction dropped; the lower bound of 1 keeps
    // very flat pictures from losing their height.
    return {MaxKeepSizeWidth, std::max<std::int32_t>(1, std::int32_t(narrowed))};
}

TImageConversion ImageConversionFor(std::string_view data) {
    if (IsSvgDocument(data))
        return TImageConversion::Svg;
    if (IsWebpFile(data))
        return TImageConversion::Webp;
    return TImageConversion::None;
}

TConverterCall ConverterCallFor(TImageConversion kind, std::string_view tempFolder,
                                std::string_view id) {
    if (kind == TImageConversion::None)
        return {};
    const bool svg = kind == TImageConversion::Svg;
    TConverterCall call;
    call.SourceFile = std::string(tempFolder) + std::string(id) + (svg ? ".svg" : ".webp");
    call.OutputFile = std::string(tempFolder) + std::string(id) + ".bmp";
    // The quotes keep a path with spaces in one piece.
    call.Parameters = "/file=\"" + call.SourceFile + "\" /out=\"" + call.OutputFile + "\" " +
                      (svg ? "/SVG" : "/WEBP");
    return call;
}

std::string ImageTraceName(std::string_view url) {
    std::string shown(url);
    const std::size_t scheme = shown.find("://");
    if (scheme != std::string::npos) {
        const std::size_t hostStart = scheme + 3;
        const std::size_t hostEnd = std::min(shown.find_first_of("/?#", hostStart), shown.size());
        const std::size_t at = shown.rfind('@', hostEnd - 1);
        if (at != std::string::npos && at >= hostStart && at < hostEnd)
            shown.erase(hostStart, at + 1 - hostStart);
    }
    return "Download: " + shown;
}
