// The HTML view's pictures: one process-wide cache of the pictures a page shows, each fetched
// once per address and size kind by a worker and stored as BMP bytes, and the rules around it:
// when the cache is trimmed, how many downloads run at once, how large a picture may be and is
// drawn, and what the outside converter is given. The rules and the cache's bookkeeping are
// portable; the workers, the download and the decoding are the Windows part.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TWVImageItem {
    std::string Url;     // as requested
    std::string Picture; // BMP bytes; empty until the download has finished
    std::int32_t LineHeight = 0;
    bool KeepSize = false;
    // Its download has started and not yet delivered (queued or running).
    bool Downloading = false;
    // The paint under way asked for it: trimming keeps it.
    bool WantedNow = false;
};

// Addresses equal with the letters a to z compared without regard to case, nothing else folded.
bool SameImageUrl(std::string_view a, std::string_view b);

// The cache's items oldest first, touched only on the GUI thread.
class TWVImageCache {
public:
    // The first item of this size kind whose address is the same, -1 when none; it counts as
    // wanted by the paint under way.
    int FindByUrl(std::string_view url, bool keepSize);
    // Appends an item whose download starts now (Downloading set), then trims; its index.
    int Add(std::string_view url, std::int32_t lineHeight, bool keepSize);
    // The bytes of a finished download go to the first matching item, whose download then
    // counts as done; false when none matches (trimmed meanwhile) or the bytes are empty, so
    // that no repaint is asked for. An empty result still ends the item's download.
    bool SetLoadedFile(std::string_view url, std::string_view picture, bool keepSize);
    // A paint begins: no item is wanted by it yet.
    void BeginPaint();

    int Count() const { return static_cast<int>(FItems.size()); }
    const TWVImageItem& Item(int index) const { return *FItems[std::size_t(index)]; }

    // Over 150 items the oldest are removed until 100 remain, except those still downloading
    // or wanted by the paint under way, so that a page with many pictures in view does not
    // fetch them again at every paint.
    static constexpr int TrimAbove = 150;
    static constexpr int TrimTo = 100;

private:
    int Find(std::string_view url, bool keepSize) const;
    void Trim();
    std::vector<std::unique_ptr<TWVImageItem>> FItems;
};

// At most this many downloads run at once; the others wait in the order they were asked for.
class TWVDownloadQueue {
public:
    static constexpr int MaxRunning = 6;
    struct TRequest {
        std::string Url;
        std::int32_t LineHeight = 0;
        bool KeepSize = false;
        // The surface that asked, which the result is posted to while it lives.
        std::uintptr_t Target = 0;
        friend bool operator==(const TRequest&, const TRequest&) = default;
    };
    // Returns the request to start now, or none when it has to wait.
    std::optional<TRequest> Request(TRequest request);
    // A download ended: the next waiting request to start, if any.
    std::optional<TRequest> Finished();
    int Running() const { return FRunning; }
    int Waiting() const { return static_cast<int>(FWaiting.size()); }

private:
    int FRunning = 0;
    std::deque<TRequest> FWaiting;
};

// ---- sizes ----

struct TImageSize {
    std::int32_t Width = 0, Height = 0;
    friend bool operator==(const TImageSize&, const TImageSize&) = default;
};
// A picture is read only when no side is 0, none is over 16 384 pixels and it has at most
// 50 million pixels; judged from its header, before any pixel is decoded.
inline constexpr std::int32_t MaxImageSide = 16384;
inline constexpr std::int64_t MaxImagePixels = 50'000'000;
bool ImageSizeReadable(TImageSize size);
// The size a picture is drawn at: a square one line high, or with keep-size six lines high in its
// proportions, at most 4 096 pixels wide (narrowed, not cut).
inline constexpr std::int32_t MaxKeepSizeWidth = 4096;
TImageSize ImageTargetSize(TImageSize picture, std::int32_t lineHeight, bool keepSize);
// Bodies of pictures are read up to 16 MiB.
inline constexpr std::size_t MaxImageBytes = 16u << 20;

// ---- the outside converter ----

enum class TImageConversion { None, Svg, Webp };
// SVG by its text, WebP by its content; anything else is not converted.
TImageConversion ImageConversionFor(std::string_view data);
struct TConverterCall {
    std::string SourceFile, OutputFile, Parameters;
};
// The files and the parameter text for a conversion: tempFolder (with its trailing backslash)
// + id + the kind's extension, the output + ".bmp", and
// /file="source" /out="output" /SVG (or /WEBP).
TConverterCall ConverterCallFor(TImageConversion kind, std::string_view tempFolder,
                                std::string_view id);

// The name a download's worker is traced by: "Download: " and the address without a user name
// and password, which a trace must not show.
std::string ImageTraceName(std::string_view url);
