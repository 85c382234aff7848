// The HTML view's picture cache and its rules: look-ups by address and size kind, trimming that
// keeps pictures still downloading or in view, results for trimmed items, the download queue,
// the picture size limits and target sizes, and the converter's call.
#include "htmlview/wvimagecache.h"

#include <gtest/gtest.h>

#include <string>

TEST(ImageCache, LookUpByAddressAndSizeKind) {
    TWVImageCache cache;
    EXPECT_EQ(cache.FindByUrl("http://a.example/x.png", false), -1);
    const int small = cache.Add("http://a.example/x.png", 16, false);
    const int large = cache.Add("http://a.example/x.png", 16, true);
    EXPECT_NE(small, large) << "with and without keep-size: two items";
    EXPECT_EQ(cache.FindByUrl("HTTP://A.Example/X.PNG", false), small)
        << "ASCII letters compared without regard to case";
    EXPECT_EQ(cache.FindByUrl("http://a.example/x.png", true), large);
    EXPECT_FALSE(SameImageUrl("http://a.example/\xC3\xA4", "http://a.example/\xC3\x84"))
        << "no other folding";
    // The result reaches the first matching item; an empty one only ends the download.
    EXPECT_FALSE(cache.SetLoadedFile("http://a.example/x.png", "", true));
    EXPECT_FALSE(cache.Item(large).Downloading);
    EXPECT_TRUE(cache.Item(large).Picture.empty());
    EXPECT_TRUE(cache.SetLoadedFile("http://A.example/x.png", "BMbytes", false));
    EXPECT_EQ(cache.Item(small).Picture, "BMbytes");
    EXPECT_FALSE(cache.SetLoadedFile("http://other.example/", "BM", false))
        << "no item: no repaint";
}

TEST(ImageCache, TrimmingKeepsWhatIsNeeded) {
    TWVImageCache cache;
    for (int i = 0; i < 150; ++i) {
        cache.Add("http://a.example/" + std::to_string(i), 16, false);
        cache.SetLoadedFile("http://a.example/" + std::to_string(i), "BM", false);
    }
    EXPECT_EQ(cache.Count(), 150);
    // A new paint asks again for the first 10 pictures; the 151st item trims the others.
    cache.BeginPaint();
    for (int i = 0; i < 10; ++i)
        cache.FindByUrl("http://a.example/" + std::to_string(i), false);
    cache.Add("http://a.example/new", 16, false);
    EXPECT_EQ(cache.Count(), TWVImageCache::TrimTo);
    for (int i = 0; i < 10; ++i)
        EXPECT_GE(cache.FindByUrl("http://a.example/" + std::to_string(i), false), 0) << i;
    EXPECT_EQ(cache.FindByUrl("http://a.example/10", false), -1) << "the oldest others went";
    EXPECT_GE(cache.FindByUrl("http://a.example/149", false), 0);
    EXPECT_GE(cache.FindByUrl("http://a.example/new", false), 0);

    // 150 pictures in view, all still downloading: none is dropped, none fetched again.
    TWVImageCache busy;
    for (int i = 0; i < 160; ++i)
        busy.Add("http://b.example/" + std::to_string(i), 16, false);
    EXPECT_EQ(busy.Count(), 160);
    // Once their downloads end and a paint no longer asks for them, the next item trims.
    for (int i = 0; i < 160; ++i)
        busy.SetLoadedFile("http://b.example/" + std::to_string(i), "BM", false);
    busy.BeginPaint();
    busy.Add("http://b.example/last", 16, false);
    EXPECT_EQ(busy.Count(), TWVImageCache::TrimTo);
}

TEST(ImageCache, AtMostSixDownloadsAtOnceInRequestOrder) {
    TWVDownloadQueue queue;
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(queue.Request({"u" + std::to_string(i), 16, false, 1}));
    EXPECT_FALSE(queue.Request({"u6", 16, false, 1}));
    EXPECT_FALSE(queue.Request({"u7", 16, true, 2}));
    EXPECT_EQ(queue.Running(), 6);
    EXPECT_EQ(queue.Waiting(), 2);
    const auto next = queue.Finished();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Url, "u6");
    EXPECT_EQ(queue.Finished()->Url, "u7");
    EXPECT_FALSE(queue.Finished());
    EXPECT_EQ(queue.Running(), 5) << "two ended and were replaced, a third left a free place";
}

TEST(ImageCache, SizesAndLimits) {
    EXPECT_EQ(ImageTargetSize({100, 50}, 16, true), (TImageSize{192, 96}));
    EXPECT_EQ(ImageTargetSize({100, 50}, 16, false), (TImageSize{16, 16}));
    EXPECT_EQ(ImageTargetSize({3, 7}, 10, true), (TImageSize{25, 60})) << "truncated";
    // A very wide picture is narrowed to 4 096 pixels, in its proportions.
    EXPECT_EQ(ImageTargetSize({16000, 100}, 16, true), (TImageSize{4096, 25}));
    struct Case {
        TImageSize size;
        bool readable;
    } cases[] = {{{1, 1}, true},        {{0, 10}, false},       {{10, 0}, false},
                 {{16384, 3000}, true}, {{16385, 10}, false},   {{10, 16385}, false},
                 {{10000, 5000}, true}, {{10000, 5001}, false}, {{-5, 10}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ImageSizeReadable(c.size), c.readable) << c.size.Width << "x" << c.size.Height;
    EXPECT_EQ(MaxImageBytes, 16u * 1024 * 1024);
}

TEST(ImageCache, ConverterCall) {
    EXPECT_EQ(ImageConversionFor("<?xml version=\"1.0\"?><svg xmlns=\"x\"></svg>"),
              TImageConversion::Svg);
    EXPECT_EQ(ImageConversionFor(std::string("RIFF\x10\0\0\0WEBPVP8 ", 16)),
              TImageConversion::Webp);
    EXPECT_EQ(ImageConversionFor("GIF89a"), TImageConversion::None);
    const TConverterCall svg = ConverterCallFor(TImageConversion::Svg, "C:\\Temp\\", "42");
    EXPECT_EQ(svg.SourceFile, "C:\\Temp\\42.svg");
    EXPECT_EQ(svg.OutputFile, "C:\\Temp\\42.bmp");
    EXPECT_EQ(svg.Parameters, "/file=\"C:\\Temp\\42.svg\" /out=\"C:\\Temp\\42.bmp\" /SVG");
    EXPECT_EQ(ConverterCallFor(TImageConversion::Webp, "", "7").Parameters,
              "/file=\"7.webp\" /out=\"7.bmp\" /WEBP");
    EXPECT_TRUE(ConverterCallFor(TImageConversion::None, "", "1").Parameters.empty());
}

TEST(ImageCache, TraceNameShowsNoCredentials) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://host/a.png", "Download: http://host/a.png"},
        {"https://user:secret@host:8080/a.png?x=1", "Download: https://host:8080/a.png?x=1"},
        {"http://me@host/p@q.png", "Download: http://host/p@q.png"},
        {"C:\\pics\\a.png", "Download: C:\\pics\\a.png"},
    };
    for (const auto& [url, name] : cases)
        EXPECT_EQ(ImageTraceName(url), name) << url;
}
