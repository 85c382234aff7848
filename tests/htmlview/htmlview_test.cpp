// The HTML view on a real screen: pages with headings, links, lists and tables; pictures served
// by a loopback site (made with WIC's encoders) arriving in the background, the converter's stub
// and the viewer's probe; selection, copying, hovering, clicking, the wheel and the keys through
// posted messages and injected keys; the word search through the task dialog; the skinned context
// menu; the side bar of a selector page; coded text and the dark look. Screenshots go to
// <build>/screenshots.
#include "controls/componentseams.h"
#include "controls/mySkinMenu.h"
#include "controls/mydarkmode.h"
#include "htmlview/WebViewLite.h"
#include "htmlview/wvbitmap.h"
#include "htmlview/wvimages.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/forms.h"
#include "platform/text.h"
#include "tests/helpers/keyboard_win.h"
#include "tests/helpers/loopback_server.h"
#include "tests/helpers/screen_steps_win.h"
#include "tests/helpers/screenshot_win.h"
#include "tests/unit/platform/app_env_win.h"
#include "util/mytool_dpi.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"
#include "util/mytool_paths.h"

#include <gtest/gtest.h>
#include <wincodec.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// An expectation, not an assertion: a screenshot that fails is reported and the test goes on.
void SaveShot(HWND window, const std::string& name) {
    EXPECT_TRUE(SaveClientAreaPng(window, HTMLVIEW_SCREENSHOTS, name)) << name;
}

// The texts of a window and its children, joined by new lines.
std::string WindowTexts(HWND window) {
    std::string texts;
    // Captures nothing, so that it converts to the plain function pointer EnumChildWindows takes;
    // the string to fill travels in the LPARAM instead. A text is cut at 1023 characters.
    const auto add = [](HWND w, LPARAM out) -> BOOL {
        wchar_t text[1024] = {};
        GetWindowTextW(w, text, 1024);
        *reinterpret_cast<std::string*>(out) += WideToUtf8(text) + "\n";
        return TRUE;
    };
    // Called by hand for the window itself, because EnumChildWindows passes only its descendants.
    add(window, LPARAM(&texts));
    EnumChildWindows(window, add, LPARAM(&texts));
    return texts;
}

// ---- pictures made with WIC's encoders ----

struct TEncoded {
    std::string Name;
    std::string Bytes;
};

// A picture of width by height: red on the left half, on the right half blue or, with
// transparency, nothing (alpha 0).
std::string EncodePicture(const GUID& container, int width, int height, bool transparentRight) {
    // Needs COM on the calling thread, which SetUpTestSuite has started. Any failure on the way
    // gives an empty string, which a caller can take as "no such encoder here".
    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))))
        return {};
    // A pixel is written as 0xAARRGGBB, which lies in memory as B, G, R, A, the order of the
    // 32bppBGRA format named below: 0xFFFF0000 is opaque red.
    std::vector<std::uint32_t> pixels(std::size_t(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[std::size_t(y * width + x)] =
                x < width / 2 ? 0xFFFF0000u : (transparentRight ? 0x00000000u : 0xFF0000FFu);
    std::string out;
    IWICBitmap* source = nullptr;
    IStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    IPropertyBag2* options = nullptr;
    // The chain stops at the first failure and leaves the later pointers null; the release loop at
    // the end relies on that.
    bool ok = SUCCEEDED(factory->CreateBitmapFromMemory(
                  UINT(width), UINT(height), GUID_WICPixelFormat32bppBGRA, UINT(width * 4),
                  UINT(pixels.size() * 4), reinterpret_cast<BYTE*>(pixels.data()), &source)) &&
              SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
              SUCCEEDED(factory->CreateEncoder(container, nullptr, &encoder)) &&
              SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
              SUCCEEDED(encoder->CreateNewFrame(&frame, &options)) &&
              SUCCEEDED(frame->Initialize(options)) &&
              SUCCEEDED(frame->SetSize(UINT(width), UINT(height)));
    if (ok) {
        // SetPixelFormat may replace the format by the nearest one the encoder supports, and
        // WriteSource then converts the bitmap to it. The frame has to be committed before the
        // encoder.
        WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
        ok = SUCCEEDED(frame->SetPixelFormat(&format)) &&
             SUCCEEDED(frame->WriteSource(source, nullptr)) && SUCCEEDED(frame->Commit()) &&
             SUCCEEDED(encoder->Commit());
    }
    if (ok) {
        HGLOBAL memory = nullptr;
        GetHGlobalFromStream(stream, &memory);
        STATSTG stat{};
        // The memory block may be larger than what was written, so the length comes from the
        // stream and not from the block.
        stream->Stat(&stat, STATFLAG_NONAME);
        const void* bytes = GlobalLock(memory);
        // Copied while the stream still lives: it was created to free its memory block on its
        // release.
        out.assign(static_cast<const char*>(bytes), std::size_t(stat.cbSize.QuadPart));
        GlobalUnlock(memory);
    }
    for (IUnknown* u :
         std::initializer_list<IUnknown*>{options, frame, encoder, stream, source, factory})
        if (u)
            u->Release();
    return out;
}

// A BMP header that claims 100 000 by 100 000 pixels, without the pixels.
std::string HugeBmpHeader() {
    std::string bmp = "BM";
    // Appends the lowest bytes of a value, the lowest first, as BMP stores numbers: put(54, 4)
    // adds 36 00 00 00 in hexadecimal.
    const auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp += char(v >> (8 * i));
    };
    // The size field agrees with the string's real length: 14 bytes of file header, 40 of picture
    // header and 64 of filler make 118. What does not fit is the width and height.
    put(54 + 64, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(100000, 4);
    put(100000, 4);
    put(1, 2);
    put(24, 2);
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    bmp += std::string(64, '\x7F');
    return bmp;
}

// Gives clNone for bytes that do not load, so that a broken picture shows up as a wrong colour in
// the caller's check. Colours are $BBGGRR, with red in the lowest byte.
TColor PixelOfBmp(const std::string& bytes, int x, int y) {
    TBitmap bitmap;
    if (!bitmap.LoadFromBmpBytes(bytes))
        return clNone;
    return bitmap.PixelColor(x, y);
}

// The cache's item of an address, or null.
const TWVImageItem* CachedItem(const std::string& url, bool keepSize) {
    // The same address can be in the cache twice, once with KeepSize and once without, so both
    // have to match. Without a cache the loop does not run and the result is null.
    TWVImageCache* cache = ImageCache();
    for (int i = 0; cache && i < cache->Count(); ++i)
        if (cache->Item(i).Url == url && cache->Item(i).KeepSize == keepSize)
            return &cache->Item(i);
    return nullptr;
}

std::string TempFolder() {
    wchar_t temp[MAX_PATH];
    // The path ends in a backslash, so callers append names to it directly.
    GetTempPathW(MAX_PATH, temp);
    return WideToUtf8(temp);
}

// Shared by several tests, which rely on its shape: more than ten lines yet shorter than the
// window, "start page" inside the first link, "Quick Start" in a table row, and a first row that
// holds no link.
const char* const Article =
    "<html><body><h1>Driftpad on the road</h1>"
    "<p>A launcher for the programs on your <b>USB drive</b>, with "
    "<a href='https://driftpad.example/start'>a start page</a> and "
    "<a href='https://driftpad.example/help'>help</a>.</p>"
    "<h2>What it does</h2>"
    "<ul><li>Starts programs from the tray</li><li>Finds them with a hot key</li>"
    "<li>Keeps paths without the drive letter</li></ul>"
    "<table><tr><th>Key</th><th>Action</th></tr>"
    "<tr><td>Ctrl+Alt+F12</td><td>Quick Start</td></tr>"
    "<tr><td>Enter</td><td>Start the entry</td></tr></table>"
    "<p>The end of the article, with a <i>last</i> word.</p></body></html>";

// Gives each test a fresh form with a view that fills it. The helpers post mouse messages instead
// of calling the view, so nothing has happened until the messages are pumped; a test checks its
// results after Drag, which pumps itself, or after a Pump of its own.
class HtmlView : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureTestApplication();
        InstallComponentSeams();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); // WIC's encoders, here
        // The viewer is looked for once, beside the program, before the first view.
        CopyFileW(Utf8ToWide(PROBE_EXE_PATH).c_str(),
                  Utf8ToWide(GetProgramFolder() + "zuvhtmlview.exe").c_str(), FALSE);
    }
    void SetUp() override {
        Form = CreateForm<TTestForm>(nullptr);
        Form->SetBounds(20, 20, ScaleDpi(640), ScaleDpi(420));
        Form->SetColor(clWhite);
        View = new TWebViewLite(Form);
        View->SetParent(Form);
        View->SetAlign(TAlign::alClient);
        // Switches the developer submenu on for all tests; the context menu test replaces this
        // function to see the menu without it.
        View->Surface()->DeveloperMode = [] { return true; };
    }
    void TearDown() override {
        // Both are globals that outlive the test, so a value left behind would send the next
        // test's SVG pictures through this test's converter or folder.
        ImageConverterPath.clear();
        ImageTempFolder.clear();
        Free(Form);
        // Lets messages still queued after the form went be handled before the next test begins.
        Pump(2);
    }
    void ShowAndPump() {
        Form->Show();
        Pump(10);
    }
    HWND Surface() { return View->Surface()->Handle(); }
    int LineHeight() { return View->Surface()->LineHeight(); }
    // A point on a visible row of the surface, x pixels from its left edge.
    TPoint RowPoint(int row, int x) {
        // Rows start ScaleDpi(2) below the top edge, and half a line more hits the middle of the
        // row. With a line height of 20 and a margin of 2, row 2 gives 2 + 40 + 10 = 52.
        return {x, ScaleDpi(2) + row * LineHeight() + LineHeight() / 2};
    }
    void Post(UINT msg, WPARAM wParam, TPoint p) { PostMessageW(Surface(), msg, wParam, At(p)); }
    // Moves to the start before pressing, as a real mouse would, and pumps once at the end, so the
    // four messages are handled in the order posted. The end point may lie outside the surface.
    void Drag(TPoint from, TPoint to) {
        Post(WM_MOUSEMOVE, 0, from);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, from);
        Post(WM_MOUSEMOVE, MK_LBUTTON, to);
        Post(WM_LBUTTONUP, 0, to);
        Pump(5);
    }
    // The x of the middle of the first visible block holding text on a row of the document.
    int BlockX(int documentLine, const std::string& text) {
        // A line that does not exist gives null, which ends the loop at once; the result is then
        // -1, as for a text that is not found. The position fits the screen while the view is not
        // scrolled sideways.
        const TWVLine* line = View->Surface()->Document().GetLine(documentLine);
        for (int b = 0; line && b < line->BlockCount(); ++b)
            if (line->GetBlock(b)->Text.find(text) != std::string::npos)
                return line->GetBlock(b)->X + line->GetBlock(b)->Width / 2;
        return -1;
    }
    // Finds the first line holding the text, or -1. It is a line of the document, and equals a row
    // on the screen only while the view stands at its first line.
    int LineWith(const std::string& text) {
        const TWVPars& doc = View->Surface()->Document();
        for (int i = 0; i < doc.LineCount(); ++i)
            if (doc.GetLineText(i).find(text) != std::string::npos)
                return i;
        return -1;
    }
    // Numbers the lines, so that a copied text or a found line shows which one it is.
    std::string LongText(int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "line " + std::to_string(i) + " of the long text\r\n";
        return text;
    }

    TTestForm* Form = nullptr;
    TWebViewLite* View = nullptr;
};

} // namespace

TEST_F(HtmlView, APageWithHeadingsLinksAListAndATable) {
    View->LoadHtml(Article, "https://driftpad.example/article", "");
    ShowAndPump();
    EXPECT_EQ(View->Surface()->Font().Name(), "Verdana");
    EXPECT_EQ(View->Surface()->Cursor(), crIBeam);
    const TWVPars& doc = View->Surface()->Document();
    ASSERT_GT(doc.LineCount(), 10);
    EXPECT_TRUE(doc.HasTableLayout());
    EXPECT_FALSE(View->VerticalBar()->Visible()) << "a page shorter than the window";
    EXPECT_FALSE(View->HorizontalBar()->Visible());
    // The link colour and the tables' frame lines are on the screen.
    const int linkRow = LineWith("start page");
    // Asserted, because the loops below compute screen rows from it, and -1 would look above the
    // text.
    ASSERT_GE(linkRow, 0);
    SaveShot(Form->Handle(), "htmlview-page");
    bool linkSeen = false, frameSeen = false;
    // Looks at every pixel of the link's row until one has exactly the link colour, because
    // smoothed letters consist mostly of mixed colours.
    for (int x = 0; x < View->Surface()->ClientWidth() && !linkSeen; ++x)
        for (int dy = 0; dy < LineHeight() && !linkSeen; ++dy)
            linkSeen = ScreenPixel(Surface(), x, ScaleDpi(2) + linkRow * LineHeight() + dy) ==
                       LinkColor(false);
    const int tableRow = LineWith("Quick Start");
    ASSERT_GE(tableRow, 0);
    for (int x = 0; x < View->Surface()->ClientWidth() / 2 && !frameSeen; ++x)
        frameSeen =
            ScreenPixel(Surface(), x, ScaleDpi(2) + tableRow * LineHeight() + 2) == 0xD0D0D0;
    EXPECT_TRUE(linkSeen) << "a link in the link colour";
    EXPECT_TRUE(frameSeen) << "the table's frame in the box colour";
    // An empty page hides both bars.
    View->LoadHtml("", "", "");
    Pump(3);
    EXPECT_FALSE(View->VerticalBar()->Visible());
    EXPECT_FALSE(View->HorizontalBar()->Visible());
}

// One page mixes pictures that load with ones that fail in different ways: a 404, an oversized
// header, an SVG without a converter and a refused connection. The cache is then checked item by
// item, and at the end the screen and the number of requests.
TEST_F(HtmlView, PicturesArriveInTheBackground) {
    TLoopbackSite site;
    struct TFormat {
        const char* Name;
        GUID Container;
    };
    const TFormat formats[] = {{"png", GUID_ContainerFormatPng},
                               {"jpeg", GUID_ContainerFormatJpeg},
                               {"bmp", GUID_ContainerFormatBmp},
                               {"tiff", GUID_ContainerFormatTiff},
                               {"gif", GUID_ContainerFormatGif}};
    std::vector<std::string> made;
    std::string page = "<p>Pictures:";
    for (const TFormat& f : formats) {
        // Twice as wide and high as the page asks for, so the pictures have to be scaled.
        const std::string bytes = EncodePicture(f.Container, 40, 40, false);
        if (bytes.empty())
            continue; // no encoder of this kind here
        made.push_back(f.Name);
        site.Add(std::string("/") + f.Name, HttpAnswer("200 OK", "", bytes));
        page += std::string(" <img src='") + site.Url(std::string("/") + f.Name) +
                "' width=16 height=16>";
    }
    ASSERT_GE(made.size(), 3u) << "at least PNG, JPEG and BMP encode";
    const std::string transparent = EncodePicture(GUID_ContainerFormatPng, 40, 40, true);
    site.Add("/alpha", HttpAnswer("200 OK", "", transparent));
    site.Add("/huge", HttpAnswer("200 OK", "", HugeBmpHeader()));
    site.Add("/drawing.svg",
             HttpAnswer("200 OK", "", "<svg xmlns='http://www.w3.org/2000/svg'></svg>"));
    // A slow picture: its body comes after a second and a half.
    const std::string slowBody = EncodePicture(GUID_ContainerFormatPng, 40, 40, false);
    TLoopbackAnswer slow = HttpAnswer("200 OK", "", slowBody);
    const std::string whole = slow.Pieces[0].Bytes;
    // The answer is one string of head and body, so its size less the body's is the length of the
    // head. The head goes out at once and the body 1500 ms later.
    slow.Pieces = {{whole.substr(0, whole.size() - slowBody.size()), 1500},
                   {whole.substr(whole.size() - slowBody.size()), 0}};
    site.Add("/slow", slow);
    // Nothing listens on this port, so the download fails without an answer, unlike the 404, which
    // brings a body.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(RefusedLoopbackPort()) + "/gone.png";
    page += " <img src='" + site.Url("/alpha") + "' width=16 height=16>";
    page += " <img src='" + site.Url("/missing") + "' width=16 height=16>";
    page += " <img src='" + site.Url("/huge") + "' width=16 height=16>";
    page += " <img src='" + site.Url("/drawing.svg") + "' width=16 height=16>";
    page += " <img src='" + refused + "' width=16 height=16></p>";
    page += "<p>Slow: <img src='" + site.Url("/slow") + "' width=16 height=16></p>";
    // The first picture again, now without width and height: it is cached a second time under the
    // same address, with KeepSize.
    page += "<p>Large:</p><p><img src='" + site.Url("/" + made.front()) + "'></p><p>after</p>";

    View->ImagesEnabled = true;
    View->LoadHtml(page, "", TempFolder());
    EXPECT_TRUE(View->PicturesShown());
    ShowAndPump();
    SaveShot(Form->Handle(), "htmlview-pictures-before");
    // An item is in the cache from the moment its download starts, so being there is not enough;
    // Downloading must have ended too.
    const auto arrived = [](const std::string& url, bool keep) {
        const TWVImageItem* item = CachedItem(url, keep);
        return item && !item->Downloading;
    };
    ASSERT_TRUE(PumpUntil(
        [&] {
            return arrived(site.Url("/slow"), false) && arrived(refused, false) &&
                   arrived(site.Url("/" + made.front()), true);
        },
        20000));
    // Time for the last pictures to be painted before the screenshot and the pixel check.
    Pump(20);
    SaveShot(Form->Handle(), "htmlview-pictures-after");

    const int lh = LineHeight();
    for (const std::string& name : made) {
        const TWVImageItem* item = CachedItem(site.Url("/" + name), false);
        ASSERT_NE(item, nullptr) << name;
        // The page says 16 by 16, but a picture in the text is stored at the line height, square.
        EXPECT_EQ(BmpSize(item->Picture), (TImageSize{lh, lh})) << name;
        const TColor left = PixelOfBmp(item->Picture, 2, lh / 2);
        // A range instead of the exact colour, because JPEG changes colours slightly: the low byte
        // is red and bits 16 to 23 are blue.
        EXPECT_GE(left & 0xFF, 0xC0u) << name << ": red on the left";
        EXPECT_LE((left >> 16) & 0xFF, 0x40u) << name;
    }
    // Column lh - 2 lies in the right half, where the encoded picture has alpha 0.
    EXPECT_EQ(PixelOfBmp(CachedItem(site.Url("/alpha"), false)->Picture, lh - 2, lh / 2),
              TColor(0xFFFFFF))
        << "transparent pixels over white";
    // Scaled in the same way as the cached pictures, so the bytes can be compared directly.
    const std::string fallback = ScalePicture(FallbackPicture(), lh, false);
    EXPECT_EQ(CachedItem(site.Url("/missing"), false)->Picture, fallback) << "a 404's body";
    EXPECT_EQ(CachedItem(site.Url("/huge"), false)->Picture, fallback) << "too large a header";
    EXPECT_EQ(CachedItem(site.Url("/drawing.svg"), false)->Picture, fallback)
        << "an SVG without a converter";
    EXPECT_TRUE(CachedItem(refused, false)->Picture.empty()) << "nothing came: nothing stored";
    const TWVImageItem* large = CachedItem(site.Url("/" + made.front()), true);
    ASSERT_NE(large, nullptr);
    // Without a size on the page the 40 by 40 picture is fitted to six line heights: with a line
    // height of 20 that is 120 by 120.
    EXPECT_EQ(BmpSize(large->Picture), (TImageSize{6 * lh, 6 * lh})) << "six lines, square";
    EXPECT_EQ(site.RequestsFor("/slow"), 1);
    // On the screen: the first picture's block shows red.
    const TWVPars& doc = View->Surface()->Document();
    const int row = LineWith("Pictures");
    ASSERT_GE(row, 0);
    const TWVLine* line = doc.GetLine(row);
    const TWVBlock* first = nullptr;
    for (int b = 0; b < line->BlockCount() && !first; ++b)
        if (line->GetBlock(b)->IsImage)
            first = line->GetBlock(b);
    ASSERT_NE(first, nullptr);
    // Two pixels inside the block at mid height, which is in the red left half of the picture.
    const TColor shown = ScreenPixel(Surface(), first->X + 2, ScaleDpi(2) + row * lh + lh / 2);
    EXPECT_EQ(shown & 0xFF, 0xFFu) << "red on the screen";
    // Repainting asks for nothing again.
    const int requests = site.TotalRequests();
    View->Surface()->Invalidate();
    Pump(10);
    // The total, not a single path, so that a picture that failed and is asked for again at a
    // paint would show too.
    EXPECT_EQ(site.TotalRequests(), requests);
}

// The site counts how many connections are open together, and a connection stays open for the
// length of its answer. Each answer is therefore slowed down, which makes the downloads overlap
// and lets the limit show.
TEST_F(HtmlView, TwoHundredPicturesAtMostSixAtOnceEachOnce) {
    TLoopbackSite site;
    const std::string png = EncodePicture(GUID_ContainerFormatPng, 8, 8, false);
    std::string page = "<p>";
    for (int i = 0; i < 200; ++i) {
        const std::string path = "/i" + std::to_string(i);
        TLoopbackAnswer answer = HttpAnswer("200 OK", "", png);
        const std::string whole = answer.Pieces[0].Bytes;
        // All but the last 4 bytes go out at once and the rest 60 ms later. Six at a time, 200
        // pictures need 34 rounds, so the pauses alone take about 2 seconds.
        answer.Pieces = {{whole.substr(0, whole.size() - 4), 60},
                         {whole.substr(whole.size() - 4), 0}};
        site.Add(path, answer);
        page += "<img src='" + site.Url(path) + "' width=8 height=8>";
    }
    page += "</p>";
    View->ImagesEnabled = true;
    View->LoadHtml(page, "", TempFolder());
    ShowAndPump();
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (int i = 0; i < 200; ++i) {
                const TWVImageItem* item = CachedItem(site.Url("/i" + std::to_string(i)), false);
                if (!item || item->Downloading)
                    return false;
            }
            return true;
        },
        40000));
    // Repaints three times with all pictures in the cache; a paint that asked again would raise
    // the total above 200.
    for (int i = 0; i < 3; ++i) {
        View->Surface()->Invalidate();
        Pump(5);
    }
    EXPECT_LE(site.MostAtOnce(), 6);
    EXPECT_GE(site.MostAtOnce(), 1);
    EXPECT_EQ(site.TotalRequests(), 200) << "each picture once, none fetched again at a paint";
}

// The site has no answer for the address, but it records unknown paths too, so a request would
// still be counted.
TEST_F(HtmlView, PicturesSwitchedOffRequestNothing) {
    TLoopbackSite site;
    View->ImagesEnabled = false;
    View->LoadHtml("<p><img src='" + site.Url("/a.png") + "' width=16 height=16></p>", "",
                   TempFolder());
    ShowAndPump();
    // More rounds than showing the form needs, so that a request started late would have time to
    // reach the site.
    Pump(20);
    EXPECT_FALSE(View->PicturesShown());
    EXPECT_EQ(site.TotalRequests(), 0);
    // A base folder that does not exist shows none either.
    View->ImagesEnabled = true;
    View->LoadHtml("<p>x</p>", "", "C:\\no\\such\\folder");
    EXPECT_FALSE(View->PicturesShown());
}

// Two sources that need no network: the hook, which stands in for the download of a web address,
// and a file beside the page, which is read without calling the hook.
TEST_F(HtmlView, TheDownloadHookAndLocalFiles) {
    TLoopbackSite site;
    const std::string png = EncodePicture(GUID_ContainerFormatPng, 20, 20, false);
    std::vector<std::string> hooked;
    DownloadHook = [&](const std::string& url) {
        hooked.push_back(url); // on a worker; read after it delivered
        return png;
    };
    // A picture beside the page, named relative to the base folder.
    const std::string folder = TempFolder() + "htmlview-local\\";
    std::filesystem::create_directories(std::filesystem::path(Utf8ToWide(folder)));
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the page loads.
    std::ofstream(std::filesystem::path(Utf8ToWide(folder + "near.png")), std::ios::binary) << png;
    View->ImagesEnabled = true;
    View->LoadHtml("<p><img src='" + site.Url("/hooked.png") +
                       "' width=16 height=16> <img src='near.png' width=16 height=16></p>",
                   "", folder);
    ShowAndPump();
    const auto arrived = [](const std::string& url) {
        const TWVImageItem* item = CachedItem(url, false);
        return item && !item->Downloading;
    };
    // The local picture is cached under its full path, made of the base folder and the name in the
    // page.
    ASSERT_TRUE(PumpUntil(
        [&] { return arrived(site.Url("/hooked.png")) && arrived(folder + "near.png"); }, 15000));
    // Cleared before the checks: the hook is global and refers to this test's local variables,
    // which are gone when the test ends.
    DownloadHook = nullptr;
    EXPECT_EQ(hooked, (std::vector<std::string>{site.Url("/hooked.png")}));
    EXPECT_EQ(site.TotalRequests(), 0) << "the hook replaces the download";
    EXPECT_EQ(BmpSize(CachedItem(folder + "near.png", false)->Picture),
              (TImageSize{LineHeight(), LineHeight()}))
        << "read from the disk";
}

// Destroys the view between the request and the body of its picture. The download has to finish
// without its view, leave the new one undisturbed and still fill the cache.
TEST_F(HtmlView, APictureArrivingAfterItsViewWentIsDropped) {
    TLoopbackSite site;
    const std::string body = EncodePicture(GUID_ContainerFormatPng, 20, 20, false);
    TLoopbackAnswer slow = HttpAnswer("200 OK", "", body);
    const std::string whole = slow.Pieces[0].Bytes;
    // The head comes at once and the body 700 ms later, which leaves time to replace the form in
    // between.
    slow.Pieces = {{whole.substr(0, whole.size() - body.size()), 700},
                   {whole.substr(whole.size() - body.size()), 0}};
    site.Add("/late.png", slow);
    View->ImagesEnabled = true;
    View->LoadHtml("<p><img src='" + site.Url("/late.png") + "' width=16 height=16></p>", "",
                   TempFolder());
    ShowAndPump();
    // Proves that the download was started; without it the rest of the test would show nothing.
    ASSERT_NE(CachedItem(site.Url("/late.png"), false), nullptr);
    // The view goes while its picture is still on the way; a new one may get its window.
    Free(Form);
    // Stored in the fixture's members, so TearDown frees the new form as it would have freed the
    // first.
    Form = CreateForm<TTestForm>(nullptr);
    View = new TWebViewLite(Form);
    View->SetParent(Form);
    View->SetAlign(TAlign::alClient);
    ShowAndPump();
    ASSERT_TRUE(PumpUntil(
        [&] {
            const TWVImageItem* item = CachedItem(site.Url("/late.png"), false);
            return item && !item->Downloading;
        },
        10000));
    Pump(10);
    EXPECT_FALSE(CachedItem(site.Url("/late.png"), false)->Picture.empty())
        << "the cache keeps the picture for the next page";
}

// Three rounds: a converter that works, one that writes nothing, and the working one without a
// folder of its own. Each uses a new address, because a picture already in the cache would not be
// converted again.
TEST_F(HtmlView, SvgThroughTheConverterLeavesNoFiles) {
    TLoopbackSite site;
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg'><rect/></svg>";
    site.Add("/one.svg", HttpAnswer("200 OK", "", svg));
    site.Add("/two.svg", HttpAnswer("200 OK", "", svg));
    const std::string folder = TempFolder() + "htmlview-converter\\";
    // Emptied first, so that the check for an empty folder later speaks of this run and not of
    // files from an earlier one.
    std::filesystem::remove_all(std::filesystem::path(Utf8ToWide(folder)));
    std::filesystem::create_directories(std::filesystem::path(Utf8ToWide(folder)));
    ImageTempFolder = folder;
    ImageConverterPath = STUB_CONVERTER;
    View->ImagesEnabled = true;
    View->LoadHtml("<p><img src='" + site.Url("/one.svg") + "' width=16 height=16></p>", "",
                   TempFolder());
    ShowAndPump();
    ASSERT_TRUE(PumpUntil(
        [&] {
            const TWVImageItem* item = CachedItem(site.Url("/one.svg"), false);
            return item && !item->Downloading;
        },
        20000));
    const int lh = LineHeight();
    // A reference into the cache's item, used up before the next page is loaded.
    const std::string& converted = CachedItem(site.Url("/one.svg"), false)->Picture;
    EXPECT_EQ(BmpSize(converted), (TImageSize{lh, lh}));
    EXPECT_EQ(PixelOfBmp(converted, lh / 2, lh / 2), TColor(0x00C000)) << "the stub's green";
    // A converter that writes nothing: the fallback picture.
    ImageConverterPath = EMPTY_CONVERTER;
    View->LoadHtml("<p><img src='" + site.Url("/two.svg") + "' width=16 height=16></p>", "",
                   TempFolder());
    Pump(3);
    ASSERT_TRUE(PumpUntil(
        [&] {
            const TWVImageItem* item = CachedItem(site.Url("/two.svg"), false);
            return item && !item->Downloading;
        },
        20000));
    EXPECT_EQ(CachedItem(site.Url("/two.svg"), false)->Picture,
              ScalePicture(FallbackPicture(), lh, false));
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(Utf8ToWide(folder))))
        << "the converter's files are gone";
    // Without a folder of its own the converter works in the temporary folder.
    const auto count = [](const std::string& dir) {
        // Counts the .svg and .bmp files; the comparison gives a bool, which adds 0 or 1.
        int n = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(Utf8ToWide(dir)))) {
            const std::wstring ext = entry.path().extension().wstring();
            n += ext == L".svg" || ext == L".bmp";
        }
        return n;
    };
    // The temporary folder may hold such files already, so the number before is compared with the
    // number after, instead of expecting none.
    const int before = count(TempFolder());
    site.Add("/three.svg", HttpAnswer("200 OK", "", svg));
    ImageTempFolder.clear();
    ImageConverterPath = STUB_CONVERTER;
    View->LoadHtml("<p><img src='" + site.Url("/three.svg") + "' width=16 height=16></p>", "",
                   TempFolder());
    Pump(3);
    ASSERT_TRUE(PumpUntil(
        [&] {
            const TWVImageItem* item = CachedItem(site.Url("/three.svg"), false);
            return item && !item->Downloading;
        },
        20000));
    EXPECT_EQ(PixelOfBmp(CachedItem(site.Url("/three.svg"), false)->Picture, lh / 2, lh / 2),
              TColor(0x00C000));
    EXPECT_EQ(count(TempFolder()), before);
}

TEST_F(HtmlView, ADragSelectsAndCCopiesTheRows) {
    View->LoadCodedText("first row of text\r\nsecond row here\r\nthird row ends\r\nfourth\r\n");
    ShowAndPump();
    // From the left edge of the first row to the right edge of the third, so that three rows are
    // selected whole; the fourth must not be in the copy.
    Drag(RowPoint(0, 2), RowPoint(2, View->Surface()->ClientWidth() - 5));
    EXPECT_TRUE(View->Surface()->HasSelection());
    SaveShot(Form->Handle(), "htmlview-selection");
    // A known text first, so that a copy which did not happen cannot pass with what was on the
    // clipboard before.
    Clipboard().SetAsText("before");
    PostMessageW(Surface(), WM_KEYDOWN, 'C', 0);
    Pump(5);
    EXPECT_EQ(Clipboard().AsText(), "first row of text\r\nsecond row here\r\nthird row ends");
    // A click without moving clears it.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(1, 10));
    // Released one pixel beside the press: this still counts as a click and not as a drag.
    Post(WM_LBUTTONUP, 0, RowPoint(1, 11));
    Pump(5);
    EXPECT_FALSE(View->Surface()->HasSelection());
}

// Copying is refused while part of the selection lies outside the window. The test ends the drag
// below the surface, reads the error box, and then makes the form taller until the same selection
// can be copied.
TEST_F(HtmlView, ASelectionReachingBelowTheWindowIsNotCopied) {
    View->LoadCodedText(LongText(80));
    ShowAndPump();
    // Three lines below the bottom edge; the form later grows by six, which brings the end of the
    // selection into view.
    const int below = View->Surface()->ClientHeight() + 3 * LineHeight();
    Drag(RowPoint(0, 5), {40, below});
    ASSERT_TRUE(View->Surface()->HasSelection());
    Clipboard().SetAsText("kept");
    std::string shown;
    // Set up before the key is posted: the box runs its own message loop inside Pump, and the test
    // gets control there only through this timer step. It returns false until the box is found.
    RunInModalLoop([&] {
        const HWND box = FindOwnVisibleDialog();
        if (!box)
            return false;
        shown = WindowTexts(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
    });
    PostMessageW(Surface(), WM_KEYDOWN, 'C', 0);
    Pump(30);
    EXPECT_NE(shown.find("Error: Selection not visible."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Please make the whole selection visible, then try again."),
              std::string::npos);
    // The refused copy must leave the clipboard as it was.
    EXPECT_EQ(Clipboard().AsText(), "kept");
    // Scrolled so that all of it shows, it copies; the selection moved with the lines.
    Form->SetBounds(Form->Left(), Form->Top(), Form->Width(), Form->Height() + 6 * LineHeight());
    Pump(5);
    PostMessageW(Surface(), WM_KEYDOWN, 'C', 0);
    Pump(5);
    EXPECT_EQ(Clipboard().AsText().substr(0, 12), "line 0 of th");
}

// Hovering is reported at a change only: the address on entering the link and an empty one on
// leaving it. A press and release within the link is one click, while a drag that starts there is
// none.
TEST_F(HtmlView, LinksHoverAndClickOnce) {
    View->LoadHtml(Article, "https://driftpad.example/article", "");
    ShowAndPump();
    std::vector<std::string> hovers, clicks;
    TObject* clickSender = nullptr;
    View->aaa_OnLinkHover = [&](TObject*, const std::string& url) { hovers.push_back(url); };
    View->aaa_OnLinkClick = [&](TObject* sender, const std::string& url) {
        clicks.push_back(url);
        clickSender = sender;
    };
    const int row = LineWith("start page");
    const int x = BlockX(row, "start");
    ASSERT_GE(x, 0);
    Post(WM_MOUSEMOVE, 0, RowPoint(row, x));
    Pump(3);
    EXPECT_EQ(View->Surface()->Cursor(), crHandPoint);
    // One pixel further but still on the link, so no second hover may be reported.
    Post(WM_MOUSEMOVE, 0, RowPoint(row, x + 1));
    Post(WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(row, x + 1));
    Post(WM_LBUTTONUP, 0, RowPoint(row, x + 2));
    Pump(5);
    // Near the left edge of the same row, outside the link, which brings the report with the empty
    // address.
    Post(WM_MOUSEMOVE, 0, RowPoint(row, 3));
    Pump(3);
    EXPECT_EQ(hovers, (std::vector<std::string>{"https://driftpad.example/start", ""}))
        << "on entering and on leaving";
    EXPECT_EQ(clicks, (std::vector<std::string>{"https://driftpad.example/start"}));
    // The handler is set on the view, but the sender it receives is the inner surface.
    EXPECT_EQ(clickSender, View->Surface());
    EXPECT_EQ(View->Surface()->Cursor(), crIBeam);
    // A drag over the link selects and clicks nothing.
    Drag(RowPoint(row, x), RowPoint(row + 1, x + 40));
    // Still the one click from before the drag.
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(HtmlView, WheelKeysAndASidewaysDrag) {
    std::string text = LongText(100);
    // 400 letters without a space cannot be wrapped, which makes the text wider than the window
    // and brings up the horizontal bar.
    text += std::string(400, 'w') + "\r\n";
    View->LoadCodedText(text);
    ShowAndPump();
    TInnerPanel& surface = *View->Surface();
    ASSERT_TRUE(View->VerticalBar()->Visible());
    POINT s{20, 20};
    // Wheel messages carry screen coordinates, unlike the other mouse messages here, which carry
    // client ones.
    ClientToScreen(Surface(), &s);
    PostMessageW(Surface(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(s.x, s.y));
    Pump(3);
    EXPECT_EQ(surface.FirstLine(), 6) << "a notch: six lines";
    PostMessageW(Surface(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(s.x, s.y));
    Pump(3);
    EXPECT_EQ(surface.FirstLine(), 0);
    const int visible = surface.VisibleCount();
    // The first line when the end of the text is in view: with Max at 100 and 21 visible lines it
    // is 80.
    const int last = View->VerticalBar()->Max() - visible + 1;
    // Each expected line builds on the key before it, so the order matters. With 21 visible lines:
    // Down 1, Page Down 1 + 20 = 21, Up 20, Page Up 0, Space two thirds of a page, 14, then End
    // and Home.
    const std::pair<WPARAM, int> keys[] = {
        {VK_DOWN, 1},  {VK_NEXT, 1 + visible - 1},  {VK_UP, visible - 1},
        {VK_PRIOR, 0}, {VK_SPACE, visible * 2 / 3}, {VK_END, last},
        {VK_HOME, 0}};
    for (const auto& [key, first] : keys) {
        PostMessageW(Surface(), WM_KEYDOWN, key, 0);
        Pump(2);
        EXPECT_EQ(surface.FirstLine(), first) << "key " << key;
    }
    ASSERT_TRUE(View->HorizontalBar()->Visible());
    PostMessageW(Surface(), WM_KEYDOWN, VK_RIGHT, 0);
    Pump(2);
    EXPECT_EQ(surface.HorizontalOffset(), ScaleDpi(10));
    PostMessageW(Surface(), WM_KEYDOWN, VK_LEFT, 0);
    Pump(2);
    EXPECT_EQ(surface.HorizontalOffset(), 0);
    // Dragging past the right edge scrolls sideways by 10 scaled pixels a move.
    const int right = surface.ClientWidth();
    Post(WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(0, right - 20));
    // Two moves beyond the edge make two steps; the distance beyond it, 10 or 20 pixels, makes no
    // difference.
    Post(WM_MOUSEMOVE, MK_LBUTTON, RowPoint(0, right + 10));
    Post(WM_MOUSEMOVE, MK_LBUTTON, RowPoint(0, right + 20));
    Pump(3);
    EXPECT_EQ(surface.HorizontalOffset(), 2 * ScaleDpi(10));
    // A negative x is packed into 16 bits of the message, -10 as 0xFFF6, and has to be read back
    // as a signed number. One move takes back one of the two steps.
    Post(WM_MOUSEMOVE, MK_LBUTTON, RowPoint(0, -10));
    Pump(3);
    EXPECT_EQ(surface.HorizontalOffset(), ScaleDpi(10)) << "and back past the left edge";
    Post(WM_LBUTTONUP, 0, RowPoint(0, -10));
    Pump(3);
}

// Opens the search with a real key stroke, fills the dialog in from a timer step, and then steps
// to the next match and back. The two matches lie far enough down that the view has to scroll to
// them.
TEST_F(HtmlView, CtrlFFindsAWordThroughTheTaskDialog) {
    View->FindEnabled = true;
    std::string text = LongText(60);
    text += "here is the needle once\r\n" + LongText(20) + "and the needle twice\r\n";
    View->LoadCodedText(text);
    ShowAndPump();
    // Injected keys go to whichever window has the focus, so the form must be in front and the
    // surface focused before the first one.
    SetForegroundWindow(Form->Handle());
    View->Surface()->SetFocus();
    Pump(3);
    std::string title;
    RunInModalLoop([&] {
        // The task dialog's field has the focus.
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetCurrentThreadId(), &info);
        wchar_t cls[16] = {};
        GetClassNameW(info.hwndFocus, cls, 16);
        // While the dialog is still opening, the focus is not in an edit field; the step then
        // returns false and is tried again 50 ms later.
        const HWND edit = _wcsicmp(cls, L"Edit") == 0 ? info.hwndFocus : nullptr;
        const HWND dialog = edit ? GetAncestor(edit, GA_ROOT) : nullptr;
        if (!dialog)
            return false;
        // The texts are read here and checked after the loop, because the dialog is gone by then.
        title = WindowTexts(dialog);
        SaveShot(dialog, "htmlview-find-dialog");
        // Written with a capital, while the text has "needle": the search must not mind the case.
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Needle"));
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
        // Bits 30 and 31 mark a key that was down and is now released, as the keyboard reports it.
        PostMessageW(edit, WM_KEYUP, VK_RETURN, 1 | (1u << 30) | (1u << 31));
        return true;
    });
    PressShortCut(TShortCut(scCtrl | 'F'));
    // The step is cleared once it has returned true, so this waits until the dialog was found and
    // answered, for 8 seconds at most.
    ASSERT_TRUE(PumpUntil([&] { return !ModalStepPending(); }, 8000)) << "the dialog came and went";
    Pump(10);
    EXPECT_NE(title.find("Find word"), std::string::npos) << title;
    EXPECT_NE(title.find("Enter a search word:"), std::string::npos) << title;
    const int line = LineWith("needle once");
    EXPECT_EQ(View->FindState().MatchLine, line);
    TInnerPanel& surface = *View->Surface();
    EXPECT_LE(surface.FirstLine(), line);
    EXPECT_GT(surface.FirstLine() + surface.VisibleCount() - 1, line) << "scrolled into view";
    // The selection counts lines from the first visible one, while the match is a line of the
    // document; the difference turns one into the other.
    EXPECT_EQ(surface.SelStart.Line, line - surface.FirstLine());
    SaveShot(Form->Handle(), "htmlview-found");
    // F3 goes on to the second match, and Shift+F3 below returns to the first.
    PressShortCut(VK_F3);
    Pump(10);
    EXPECT_EQ(View->FindState().MatchLine, LineWith("needle twice"));
    PressShortCut(TShortCut(scShift | VK_F3));
    Pump(10);
    EXPECT_EQ(View->FindState().MatchLine, line);
    // A word that occurs nowhere clears the selection.
    View->FindFirst("haystack");
    EXPECT_FALSE(surface.HasSelection());
}

// Reads the menu while it is open, from a step inside the menu's own loop, first with the
// developer flag and then without it. Separators show up in the lists as empty captions.
TEST_F(HtmlView, TheSkinnedContextMenuWithTheDeveloperSubmenu) {
    View->LoadHtml(Article, "https://driftpad.example/article", "");
    ShowAndPump();
    std::vector<std::string> captions, debug;
    bool copyGrayed = false;
    RunInModalLoop([&] {
        const HMENU menu = OpenPopupMenu();
        if (!menu)
            return false;
        captions = MenuCaptions(menu);
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            if (HMENU sub = GetSubMenu(menu, i))
                debug = MenuCaptions(sub);
        // Copy is the item at position 0, as the list checked below confirms.
        copyGrayed = (GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED) != 0;
        SaveShot(GetDesktopWindow(), "htmlview-context-menu");
        // Posts Escape and returns, so the menu closes after the step has ended, and Pump can come
        // back.
        CloseOpenPopupMenu();
        return true;
    });
    POINT s{30, 30};
    // WM_CONTEXTMENU carries a point on the screen, so the client point is converted first.
    ClientToScreen(Surface(), &s);
    PostMessageW(Surface(), WM_CONTEXTMENU, WPARAM(Surface()), MAKELPARAM(s.x, s.y));
    Pump(30);
    // The viewer's item is in the menu only when the viewer was found, so the expected list is
    // built to match.
    const bool viewer = ViewerPresent();
    std::vector<std::string> expected{"Copy", "", "Open page in browser"};
    if (viewer)
        expected.push_back("View in Chromium  (Ctrl+Shift+Click)");
    expected.insert(expected.end(), {"", "__DEBUG"});
    EXPECT_EQ(captions, expected);
    EXPECT_TRUE(copyGrayed) << "Copy is disabled without a selection";
    EXPECT_EQ(debug,
              (std::vector<std::string>{"DBG: Word Wrap", "DBG: Change Font",
                                        "DBG: Change Word/Character selection", "DBG: Word Wrap...",
                                        "DBG: Show Images...", "DBG: Show Item Count..."}));
    // The skin draws the items of the submenus too.
    TPopupMenu* menu = View->Surface()->ContextMenu();
    EXPECT_TRUE(menu->OwnerDraw);
    for (TMenuItem* item : menu->Items()->Items())
        for (TMenuItem* sub : item->Items())
            EXPECT_TRUE(bool(sub->OnDrawItem)) << sub->Caption;
    // The developer's word wrap reloads at the same first line.
    View->Surface()->DeveloperMode = [] { return false; };
    // Emptied, so that a menu that does not open is caught by the assertion below and does not
    // pass with the first list.
    captions.clear();
    RunInModalLoop([&] {
        const HMENU menu = OpenPopupMenu();
        if (!menu)
            return false;
        captions = MenuCaptions(menu);
        CloseOpenPopupMenu();
        return true;
    });
    PostMessageW(Surface(), WM_CONTEXTMENU, WPARAM(Surface()), MAKELPARAM(s.x, s.y));
    Pump(30);
    ASSERT_FALSE(captions.empty());
    EXPECT_NE(captions.back(), "__DEBUG") << "no developer submenu without the flag";
}

// Starts the viewer in both ways, by Ctrl+Shift+click and from the menu. The program copied in its
// place writes the arguments it got to a log, which the test reads.
TEST_F(HtmlView, TheViewerGetsTheAddressAsOneArgument) {
    ASSERT_TRUE(ViewerPresent()) << "the probe copied as zuvhtmlview.exe beside the program";
    const std::string log = TempFolder() + "htmlview-probe.log";
    // A log from an earlier run would end the wait at once, with old content.
    DeleteFileW(Utf8ToWide(log).c_str());
    // The started program inherits the environment and so learns where to write.
    SetEnvironmentVariableW(L"DRIFTPAD_PROBE_LOG", Utf8ToWide(log).c_str());
    // The quote in the address would end the quoted argument early; it has to arrive as %22.
    View->LoadHtml(Article, "https://driftpad.example/a\"b", "");
    ShowAndPump();
    // Ctrl+Shift+click: nothing starts while the keys are held.
    int polls = 0;
    // Stands in for the real keyboard: the first 19 calls report both keys as held, and from the
    // 20th on they are released. A viewer started too early would leave polls below 20.
    View->Surface()->HeldKeys = [&] {
        ++polls;
        return polls < 20 ? TShiftState{TShiftStateEnum::ssCtrl, TShiftStateEnum::ssShift}
                          : TShiftState{};
    };
    Post(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL | MK_SHIFT, RowPoint(0, 10));
    Post(WM_LBUTTONUP, MK_CONTROL | MK_SHIFT, RowPoint(0, 10));
    ASSERT_TRUE(PumpUntil([&] { return !FileToString(log).empty(); }, 10000));
    EXPECT_GE(polls, 20) << "started once the keys were released";
    EXPECT_NE(FileToString(log).find("/url=\"https://driftpad.example/a%22b\""), std::string::npos)
        << FileToString(log);
    // The menu's viewer item.
    DeleteFileW(Utf8ToWide(log).c_str());
    // Reports no held keys, so the menu's item can start the viewer without waiting for a release.
    View->Surface()->HeldKeys = [] { return TShiftState{}; };
    for (TMenuItem* item : View->Surface()->ContextMenu()->Items()->Items())
        if (item->Caption == "View in Chromium  (Ctrl+Shift+Click)")
            item->OnClick(item);
    ASSERT_TRUE(PumpUntil([&] { return !FileToString(log).empty(); }, 10000));
    EXPECT_NE(FileToString(log).find("/url=\"https://driftpad.example/a%22b\""), std::string::npos);
    // Removes the variable again, so that programs started by later tests write no log.
    SetEnvironmentVariableW(L"DRIFTPAD_PROBE_LOG", nullptr);
}

// The hits are paragraphs 30, 31 and 70 of 120, which leaves a gap between them for the yellow
// band, and plain text after the last hit for the background.
TEST_F(HtmlView, TheSideBarOfASelectorPage) {
    std::string page = "<html><body>";
    for (int i = 0; i < 120; ++i) {
        if (i == 30 || i == 31 || i == 70)
            page += "<div class='hit'>match number " + std::to_string(i) + "</div>";
        else
            page += "<p>plain paragraph " + std::to_string(i) + "</p>";
    }
    page += "</body></html>";
    View->LoadHtmlWithSelector(page, "", "div.hit");
    EXPECT_TRUE(View->aaa_ZuvSideBar);
    ShowAndPump();
    EXPECT_TRUE(View->SideBar()->Visible());
    EXPECT_EQ(View->Spacer()->Width(), 10);
    const TWVPars& doc = View->Surface()->Document();
    int firstHit = -1;
    for (int i = 0; i < doc.LineCount() && firstHit < 0; ++i)
        if (doc.GetLine(i)->HasHighlight)
            firstHit = i;
    ASSERT_GT(firstHit, 2);
    // Two lines are kept above the first hit as context.
    EXPECT_EQ(View->Surface()->FirstLine(), firstHit - 2) << "the first hit is the third row";
    Pump(10);
    SaveShot(Form->Handle(), "htmlview-sidebar");
    // The band between the hits in yellow, the last hit's bar in red (the first lies under the
    // viewport's box, drawn not-xor over it).
    int lastHit = firstHit;
    for (int i = 0; i < doc.LineCount(); ++i)
        if (doc.GetLine(i)->HasHighlight)
            lastHit = i;
    const TPaintBox& bar = *View->SideBar();
    const HWND host = View->HostPanel()->Handle();
    const int n = doc.LineCount(), h = bar.Height();
    const int middle = bar.Left() + bar.Width() / 2;
    // One scaled pixel below the computed top, to be inside the bar. Colours are $BBGGRR, so
    // 0x5555FF is a light red and 0x00FFFF is yellow.
    EXPECT_EQ(ScreenPixel(host, middle, h * lastHit / n + ScaleDpi(1)), TColor(0x5555FF));
    EXPECT_EQ(ScreenPixel(host, middle, h * ((firstHit + lastHit) / 2) / n), TColor(0x00FFFF));
    // The box covers this bar, and not-xor mixes the two colours: 0x5555FF xor 0xFDAA81 is
    // 0xA8FF7E, which inverted is 0x570081.
    EXPECT_EQ(ScreenPixel(host, middle, h * firstHit / n + ScaleDpi(1)),
              TColor(~(0x5555FFu ^ 0xFDAA81u) & 0xFFFFFF))
        << "the viewport's box over the first hit";
    // Two neighbouring pixels near the bottom are alike, so no bar or edge is drawn there.
    EXPECT_EQ(ScreenPixel(host, middle, h - 2), TColor(ScreenPixel(host, middle, h - 3)))
        << "below the band: the background";
    // A click near the bottom of the side bar jumps there.
    PostMessageW(host, WM_LBUTTONDOWN, MK_LBUTTON, At({bar.Left() + 4, h - 2}));
    // The messages go to the host panel with the bar's left edge added, because the bar is painted
    // on that panel.
    PostMessageW(host, WM_LBUTTONUP, 0, At({bar.Left() + 4, h - 2}));
    Pump(5);
    EXPECT_GT(View->Surface()->FirstLine(), n / 2);
    // Coded text turns it off.
    View->LoadCodedText("plain\r\n");
    Pump(5);
    EXPECT_FALSE(View->aaa_ZuvSideBar);
    EXPECT_FALSE(View->SideBar()->Visible());
}

TEST_F(HtmlView, ResizingRedrawsTheSideBarMapOnceTheResizingStops) {
    std::string page;
    for (int i = 0; i < 60; ++i)
        page += i == 20 ? "<div class='hit'>hit</div>" : "<p>p " + std::to_string(i) + "</p>";
    // A clock the test moves by hand, so the result does not depend on how fast the machine is.
    std::uint32_t now = 1000;
    View->TickCount = [&] { return now; };
    View->LoadHtmlWithSelector(page, "", "div.hit");
    ShowAndPump();
    const int draws = View->SideBarMapDraws();
    // Between two resizes the clock moves by 100 while real time passes in Pump, so the timer can
    // fire but must find the last resize too recent.
    for (int i = 0; i < 3; ++i) {
        Form->SetBounds(Form->Left(), Form->Top(), Form->Width(), Form->Height() - 20);
        now += 100;
        Pump(5);
    }
    EXPECT_EQ(View->SideBarMapDraws(), draws) << "not while resizing";
    // The clock now stands 100 + 501 = 601 ms after the last resize; the timer then draws the map
    // once and switches itself off.
    now += 501;
    ASSERT_TRUE(PumpUntil([&] { return !View->SideBarTimer()->Enabled(); }, 3000));
    EXPECT_EQ(View->SideBarMapDraws(), draws + 1) << "once, after the last resize";
}

TEST_F(HtmlView, CodedTextLightAndDark) {
    // Character 3 and a letter: A and B marked, C bold, D underlined, E and F coloured, G a rule.
    const std::string coded = "Plain line with \x03"
                              "Cbold\x03"
                              "C and \x03"
                              "Dunderlined\x03"
                              "D words\r\n"
                              "\x03"
                              "Amarked\x03"
                              "A, \x03"
                              "Bnoted\x03"
                              "B, \x03"
                              "Ered\x03"
                              "E and \x03"
                              "Fblue\x03"
                              "F\r\n\x03"
                              "G"
                              "After the rule\r\n";
    // Both are switched on first, so that the checks show the load turning them off.
    View->aaa_SelectCssMode = true;
    View->aaa_ZuvSideBar = true;
    View->LoadCodedText(coded);
    EXPECT_FALSE(View->aaa_SelectCssMode) << "coded text turns element mode off";
    EXPECT_FALSE(View->aaa_ZuvSideBar) << "and the side bar";
    ShowAndPump();
    SaveShot(Form->Handle(), "htmlview-codedtext");
    // The upper right corner has no text, so the pixel shows the bare background.
    EXPECT_EQ(ScreenPixel(Surface(), View->Surface()->ClientWidth() - 4, 4), TColor(0xFFFFFF));
    const int marked = LineWith("marked");
    ASSERT_GE(marked, 0);
    // One pixel below the row's top, above the letters, so that the background is hit and not a
    // stroke of the text.
    EXPECT_EQ(
        ScreenPixel(Surface(), BlockX(marked, "marked"), ScaleDpi(2) + marked * LineHeight() + 1),
        TColor(0x00FFFF))
        << "a marked run's background";
    View->SetDark(true);
    // The same text is loaded again after the switch, so the pixel below shows it drawn in the
    // dark look.
    View->LoadCodedText(coded);
    Pump(10);
    EXPECT_EQ(View->Surface()->Color(), TColor(0x101010));
    EXPECT_EQ(ScreenPixel(Surface(), View->Surface()->ClientWidth() - 4, 4), TColor(0x101010));
    SaveShot(Form->Handle(), "htmlview-codedtext-dark");
}

// In element mode the mouse reports the path of the element under it instead of selecting text. A
// press and release 30 pixels apart is still one click here, where in the normal mode it would be
// a drag.
TEST_F(HtmlView, ElementModeReportsPathsAndNeverSelects) {
    View->aaa_SelectCssMode = true;
    View->LoadHtml("<div class='intro'><p id='first'>Hello element mode</p></div>", "", "");
    ShowAndPump();
    std::vector<std::string> hovers, clicks, links;
    View->aaa_OnCssHover = [&](TObject*, const std::string& path) { hovers.push_back(path); };
    View->aaa_OnCssClick = [&](TObject*, const std::string& path) { clicks.push_back(path); };
    View->aaa_OnLinkClick = [&](TObject*, const std::string& url) { links.push_back(url); };
    const int row = LineWith("Hello");
    ASSERT_GE(row, 0);
    const int x = BlockX(row, "Hello");
    Post(WM_MOUSEMOVE, 0, RowPoint(row, x));
    Post(WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(row, x));
    Post(WM_MOUSEMOVE, MK_LBUTTON, RowPoint(row, x + 30));
    Post(WM_LBUTTONUP, 0, RowPoint(row, x + 30));
    Pump(5);
    ASSERT_FALSE(hovers.empty());
    // Checks for the class name alone, not the whole path, so the exact form of the path may
    // change.
    EXPECT_NE(hovers.front().find("intro"), std::string::npos) << hovers.front();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(View->Surface()->HasSelection()) << "a drag selects nothing";
    // The page has a single paragraph, so five rows further down there is no element.
    Post(WM_MOUSEMOVE, 0, RowPoint(row + 5, 3));
    Pump(3);
    EXPECT_EQ(hovers.back(), "") << "off every element";
    EXPECT_TRUE(links.empty());
    // Leaving the surface clears the hovered element.
    Post(WM_MOUSEMOVE, 0, RowPoint(row, x));
    Pump(3);
    // A line of 0 or more means an element is hovered; the negative value checked below means
    // none.
    EXPECT_GE(View->Surface()->HoveredElement.Line, 0);
    // Posted by hand, because the moves before it were posted too and the real pointer need not be
    // over the window.
    PostMessageW(Surface(), WM_MOUSELEAVE, 0, 0);
    Pump(3);
    EXPECT_LT(View->Surface()->HoveredElement.Line, 0);
}

TEST_F(HtmlView, ThePictureOfPictureBytes) {
    // Pure green, which reads the same whether red or blue comes first in a pixel.
    std::vector<std::uint32_t> pixels(std::size_t(2000 * 50), 0x00FF00);
    // 2000 pixels are wider than the surface and 50 fit its height, so just the horizontal bar
    // should appear.
    View->PictureBytes = WriteBmp32(2000, 50, pixels);
    ShowAndPump();
    View->Surface()->Invalidate();
    Pump(5);
    EXPECT_EQ(ScreenPixel(Surface(), ScaleDpi(2) + 5, ScaleDpi(2) + 5), TColor(0x00FF00));
    EXPECT_TRUE(View->HorizontalBar()->Visible()) << "wider than the surface";
    EXPECT_FALSE(View->VerticalBar()->Visible());
    EXPECT_FALSE(View->Surface()->HasSelection());
}

// Walks through helpers that work on a whole form and have to reach the surface inside the view:
// busy cursor, menu skin, themed panel and focus.
TEST_F(HtmlView, TheLibrarysHelpersKnowTheView) {
    View->LoadHtml(Article, "", "");
    ShowAndPump();
    SetControlsBusy(Form, true);
    EXPECT_EQ(View->Surface()->Cursor(), crHourGlass);
    SetControlsBusy(Form, false);
    EXPECT_EQ(View->Surface()->Cursor(), crIBeam) << "the text cursor for the default one";
    AttachMenuSkin(*Form, false);
    EXPECT_TRUE(View->Surface()->ContextMenu()->OwnerDraw);
    // Wrapped into a themed panel, the view loses its own frame.
    WrapInThemedPanel(*View);
    EXPECT_FALSE(View->aaa_Border);
    // Focus given to the view goes to its surface.
    View->SetFocus();
    Pump(3);
    // Windows itself is asked for the focus, so it must be the surface's window that holds it and
    // not the view's.
    EXPECT_EQ(GetFocus(), Surface());
}
