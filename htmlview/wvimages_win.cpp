/*
 * Fetches pictures for the HTML view on worker threads and turns them into 32-bit BMP bytes with
 * WIC. AddAndDownload enters the address in the cache and asks the queue whether a thread may
 * start at once. The thread fetches, converts if a converter is set, scales, and passes its bytes
 * to Deliver in a synchronised call. Deliver fills the cache, posts a message to the requesting
 * surface and starts the request the queue hands out next. The shared state is created on first
 * use and needs no lock, because workers leave it to Deliver.
 */
#include "htmlview/wvimages.h"

#include "diagnostics/uMyTrace.h"
#include "htmlview/wvbitmap.h"
#include "htmlview/wvsurface.h"
#include "platform/comobj.h"
#include "platform/forms/controls.h"
#include "platform/forms/threads.h"
#include "platform/text.h"
#include "util/mytool_files.h"
#include "util/mytool_http.h"
#include "util/mytool_packing.h"
#include "util/mytool_paths.h"
#include "util/mytool_process.h"
#include "util/mytool_strings.h"
#include "util/mytool_url.h"

#include <wincodec.h>

#include <atomic>
#include <map>
#include <memory>

TImageDownloadHook DownloadHook;
std::string ImageConverterPath;
std::string ImageTempFolder;

namespace {

// The cache, the queue and the surfaces live on the GUI thread; workers reach them only through
// synchronised calls, which check first that the cache still exists.
struct TImageState {
    TWVImageCache Cache;
    TWVDownloadQueue Queue;
    // Requests carry the id, not the pointer: a surface that has gone during its download is then
    // just not found.
    std::map<std::uintptr_t, TWinControl*> Surfaces;
    // Ids count up from 1 and are not reused, so a late result cannot reach a newer surface by
    // mistake.
    std::uintptr_t NextSurface = 1;
};
std::unique_ptr<TImageState> State;
// Cleared when the cache goes at the end of the process: a worker still running drops its result.
std::atomic<bool> CacheAlive{false};

// Declared after the globals it clears, so its destructor runs while they still exist. The flag
// falls before the state goes, so that a worker testing it does not queue a delivery for a cache
// being destroyed.
struct TFinalizer {
    ~TFinalizer() {
        CacheAlive = false;
        State.reset();
        DownloadHook = nullptr;
        ImageConverterPath.clear();
        ImageTempFolder.clear();
    }
} Finalizer;

// Holds one COM reference and releases it at the end of the scope, also when an exception leaves
// ScalePicture halfway. Copying is deleted because a copy without AddRef would release the same
// reference twice.
template <class T> struct TComPtr {
    T* P = nullptr;
    TComPtr() = default;
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    ~TComPtr() {
        if (P)
            P->Release();
    }
    // For out-parameters. Use it only while P is still null: a reference already held would be
    // overwritten without a Release.
    T** operator&() { return &P; }
    T* operator->() const { return P; }
};

// A folder set from outside is returned unchanged, without a backslash being added. Otherwise the
// system's temp folder is taken, whose returned length excludes the terminating null and is 0 on
// failure.
std::string TempFolder() {
    if (!ImageTempFolder.empty())
        return ImageTempFolder;
    wchar_t path[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    return AddTrailingBackslash(length ? WideToUtf8(std::wstring_view(path, length))
                                       : std::string());
}

// Passes the bytes through the external converter by way of two temporary files. Data that needs
// no conversion comes back unchanged; if the converter leaves no output file, the result is empty.
std::string Convert(const std::string& data) {
    const TImageConversion kind = ImageConversionFor(data);
    if (kind == TImageConversion::None)
        return data;
    const TConverterCall call = ConverterCallFor(kind, TempFolder(), UniqueId(""));
    WriteFileText(call.SourceFile, data, false);
    RunAndWait(ImageConverterPath, call.Parameters, 10, "", SW_SHOWNORMAL);
    std::string converted = MyFileExists(call.OutputFile) ? FileToString(call.OutputFile) : "";
    DeleteFileIfExists(call.SourceFile);
    DeleteFileIfExists(call.OutputFile);
    return converted;
}

// An empty result means there is no picture, whatever the reason. A hook replaces the built-in
// HTTP request entirely, limits included; an address that is neither http(s) nor an existing local
// file yields nothing.
std::string Fetch(const std::string& url) {
    std::string data;
    if (IsHttpUrl(url)) {
        if (DownloadHook) {
            data = DownloadHook(url);
        } else {
            THttpLimits limits;
            limits.MaxBodyBytes = MaxImageBytes;
            HttpGetText(url, data, true, limits);
        }
    } else if (IsLocalPath(url) && MyFileExists(url)) {
        data = FileToString(url);
        if (data.size() > MaxImageBytes)
            data.clear(); // no picture worth reading
    }
    return data;
}

// Declared ahead because the two need each other: Deliver starts the next thread, and that thread
// ends in Deliver.
void StartDownload(const TWVDownloadQueue::TRequest& request);

// Runs on the GUI thread: the bytes to the cache, the repaint to the surface if it still lives,
// the next waiting download started.
void Deliver(const TWVDownloadQueue::TRequest& request, const std::string& picture) {
    // Tested again here, since the cache may have gone between the worker's own test and the
    // moment this call runs.
    if (!CacheAlive || !State)
        return;
    if (State->Cache.SetLoadedFile(request.Url, picture, request.KeepSize)) {
        const auto surface = State->Surfaces.find(request.Target);
        // Posted, not sent: the worker waiting for this call is not held up by the repaint.
        if (surface != State->Surfaces.end() && surface->second->HandleAllocated())
            PostMessageW(surface->second->Handle(), WM_WV_PICTURE_ARRIVED, 0, 0);
    }
    // Reached for empty and refused pictures too. Without it a failed download would keep its
    // place and the waiting requests would stall.
    if (const auto next = State->Queue.Finished())
        StartDownload(*next);
}

class TDownloadImageThread : public TThread {
public:
    explicit TDownloadImageThread(TWVDownloadQueue::TRequest request)
        : TThread(0x400000), FRequest(std::move(request)) {
        // StartDownload keeps no pointer to the thread, so the object has to free itself.
        FreeOnTerminate = true;
    }
    std::string ClassName() const override { return "TDownloadImageThread"; }

protected:
    void Execute() override {
        TraceThreadStarted(this);
        SetTraceThreadName(this, ImageTraceName(FRequest.Url));
        // COM is set up per thread, and ScalePicture creates its WIC objects on this one.
        const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        try {
            if (CacheAlive)
                FResult = FetchPicture(FRequest.Url, FRequest.LineHeight, FRequest.KeepSize);
        } catch (...) {
            FResult.clear();
            if (UnhandledException())
                UnhandledException()(this, std::current_exception());
        }
        // Only a successful initialisation is balanced; S_FALSE, for COM already initialised on
        // the thread, counts as success and needs it as well.
        if (SUCCEEDED(com))
            CoUninitialize();
        // The queue's place is given back in every case, also without a result.
        try {
            // The lambda reads this thread's members, so it must have run before Execute returns
            // and the object frees itself.
            if (CacheAlive)
                Synchronize(this, [this] { Deliver(FRequest, FResult); });
        } catch (...) {
            if (UnhandledException())
                UnhandledException()(this, std::current_exception());
        }
        TraceThreadEnded();
    }

private:
    TWVDownloadQueue::TRequest FRequest;
    std::string FResult;
};

void StartDownload(const TWVDownloadQueue::TRequest& request) {
    (new TDownloadImageThread(request))->Start();
}

} // namespace

bool ViewerPresent() {
    // Looked up once per process; a viewer installed later is noticed after a restart.
    static const bool found = MyFileExists(GetProgramFolder() + WVViewerProgram);
    return found;
}

TWVImageCache* ImageCache() {
    return State ? &State->Cache : nullptr;
}

void EnsureImageCache() {
    if (State)
        return;
    State = std::make_unique<TImageState>();
    // Raised only once the state exists. The ViewerPresent call that follows is made for its side
    // effect: the file test is done now and its answer kept.
    CacheAlive = true;
    ViewerPresent();
}

std::uintptr_t RegisterImageSurface(TWinControl& surface) {
    EnsureImageCache();
    const std::uintptr_t id = State->NextSurface++;
    // A plain pointer is stored, so the surface must be unregistered before it is destroyed.
    State->Surfaces[id] = &surface;
    return id;
}

void UnregisterImageSurface(std::uintptr_t id) {
    if (State)
        State->Surfaces.erase(id);
}

void AddAndDownload(std::uintptr_t surface, const std::string& url, std::int32_t lineHeight,
                    bool keepSize) {
    EnsureImageCache();
    State->Cache.Add(url, lineHeight, keepSize);
    // No value means that nothing starts now; a queued request is started later by Deliver, when a
    // running download finishes.
    if (const auto now = State->Queue.Request({url, lineHeight, keepSize, surface}))
        StartDownload(*now);
}

// Builds a WIC chain of stream, decoder, first frame, format converter and scaler, from which
// CopyPixels pulls the finished pixels. Failures leave as exceptions, which FetchPicture catches.
std::string ScalePicture(std::string_view data, std::int32_t lineHeight, bool keepSize) {
    TComPtr<IWICImagingFactory> factory;
    OleCheck(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(&factory)),
             "WIC factory");
    TComPtr<IWICStream> stream;
    OleCheck(factory->CreateStream(&stream), "WIC stream");
    // WIC reads from the caller's memory without copying it, so data must stay alive until the
    // pixels are copied.
    OleCheck(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(data.data())),
                                          DWORD(data.size())),
             "WIC stream memory");
    TComPtr<IWICBitmapDecoder> decoder;
    OleCheck(factory->CreateDecoderFromStream(stream.P, nullptr, WICDecodeMetadataCacheOnDemand,
                                              &decoder),
             "WIC decoder");
    TComPtr<IWICBitmapFrameDecode> frame;
    OleCheck(decoder->GetFrame(0, &frame), "WIC frame");
    UINT width = 0, height = 0;
    OleCheck(frame->GetSize(&width, &height), "WIC size");
    // Capped before the cast, as a width above INT32_MAX would otherwise turn negative and mislead
    // the size checks.
    const TImageSize size{std::int32_t(std::min<UINT>(width, INT32_MAX)),
                          std::int32_t(std::min<UINT>(height, INT32_MAX))};
    // Judged by the header, before a pixel is decoded.
    if (!ImageSizeReadable(size))
        throw Exception("picture too large or empty");
    const TImageSize target = ImageTargetSize(size, lineHeight, keepSize);
    if (target.Width <= 0 || target.Height <= 0)
        throw Exception("no size to draw at");
    TComPtr<IWICFormatConverter> converter;
    OleCheck(factory->CreateFormatConverter(&converter), "WIC converter");
    // This format holds straight, not premultiplied, alpha, which the blend over white further
    // down relies on.
    OleCheck(converter->Initialize(frame.P, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0.0, WICBitmapPaletteTypeCustom),
             "WIC conversion");
    TComPtr<IWICBitmapScaler> scaler;
    OleCheck(factory->CreateBitmapScaler(&scaler), "WIC scaler");
    OleCheck(scaler->Initialize(converter.P, UINT(target.Width), UINT(target.Height),
                                WICBitmapInterpolationModeFant),
             "WIC scaling");
    std::vector<std::uint32_t> pixels(std::size_t(target.Width) * std::size_t(target.Height));
    OleCheck(scaler->CopyPixels(nullptr, UINT(target.Width) * 4, UINT(pixels.size() * 4),
                                reinterpret_cast<BYTE*>(pixels.data())),
             "WIC pixels");
    // Transparent pixels over white.
    for (std::uint32_t& p : pixels) {
        const std::uint32_t a = p >> 24;
        // Adding 127 rounds the division to the nearest value. Black (0) at alpha 128 gives (0 +
        // 255 * 127 + 127) / 255 = 127, a mid grey; alpha 255 leaves the colour as it is and alpha
        // 0 gives 255.
        const auto over = [a](std::uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
        p = over((p >> 16) & 0xFF) << 16 | over((p >> 8) & 0xFF) << 8 | over(p & 0xFF);
    }
    return WriteBmp32(target.Width, target.Height, pixels);
}

// Nothing fetched gives an empty result, while bytes that were fetched but cannot be drawn give
// the fallback picture at the same line height. Only if that fails too is the result empty, so a
// decoding error does not reach the thread.
std::string FetchPicture(const std::string& url, std::int32_t lineHeight, bool keepSize) {
    std::string data = Fetch(url);
    if (data.empty())
        return {};
    if (!ImageConverterPath.empty())
        data = Convert(data);
    try {
        return ScalePicture(data, lineHeight, keepSize);
    } catch (...) {
    }
    try {
        return ScalePicture(FallbackPicture(), lineHeight, keepSize);
    } catch (...) {
        return {};
    }
}
