// Downloads through WinINet against a scripted server of our own on the loopback address: whole
// and cut bodies, error pages, redirects and their limits, the size and time limits, and what
// the request carries. No case asserts a duration; the server's lifetime bounds each.
#include "util/mytool_http.h"

#include "tests/helpers/loopback_server.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <wininet.h>

#include <sstream>

namespace {

// Binary bytes of every value, NUL and FF among them.
std::string BinaryBody(std::size_t size) {
    std::string body(size, '\0');
    // 7 is odd, so the product runs through all 256 byte values. The i / 251 term shifts the
    // pattern: byte 0 is 0 but byte 256 is 1, so a lost or doubled block of 256 bytes shows up in
    // the comparison.
    for (std::size_t i = 0; i < size; ++i)
        body[i] = char((i * 7 + i / 251) & 0xFF);
    return body;
}

// Builds a whole answer in chunked coding: each chunk is its length in hexadecimal, CR LF, the
// data, CR LF. No chunk may be empty, because a length of 0 marks the end of the body.
std::string Chunked(const std::vector<std::string>& chunks) {
    std::string bytes =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    for (const std::string& chunk : chunks) {
        std::ostringstream size;
        // A chunk of 3000 bytes is announced as "bb8".
        size << std::hex << chunk.size();
        bytes += size.str() + "\r\n" + chunk + "\r\n";
    }
    return bytes + "0\r\n\r\n";
}

// Limits whose time-outs let a test end soon.
THttpLimits ShortLimits() {
    // Fields not set here, such as MaxBodyBytes and TotalTimeoutMs, keep the defaults of
    // THttpLimits.
    THttpLimits limits;
    limits.ConnectTimeoutMs = 2000;
    limits.SendTimeoutMs = 2000;
    limits.ReceiveTimeoutMs = 2000;
    return limits;
}

TEST(HttpGet, ABinaryBodyArrivesWholeAndTheRequestCarriesItsHeaders) {
    const std::string payload = BinaryBody(70'000);
    TLoopbackServer server(
        {HttpAnswer("200 OK", "Content-Type: application/octet-stream\r\n", payload)});
    std::string body;
    EXPECT_TRUE(HttpGetText(server.Url("/data.bin"), body, true));
    EXPECT_EQ(body, payload);
    const std::vector<std::string> requests = server.Requests();
    // Stops the test here if the count is wrong, since the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("GET /data.bin HTTP/1.1\r\n", 0), 0u) << requests[0];
    // The leading CR LF ties the match to the start of a header line, so the same text inside
    // another header's value does not count.
    EXPECT_NE(requests[0].find("\r\nUser-Agent: " + std::string(HttpUserAgent) + "\r\n"),
              std::string::npos)
        << requests[0];
    EXPECT_NE(requests[0].find("\r\nPragma: no-cache\r\n"), std::string::npos) << requests[0];
}

TEST(HttpGet, AChunkedBodyArrivesWhole) {
    // Sent as chunks of 1, 3000 and 1999 bytes; the body must come back joined, without the length
    // lines between them.
    const std::string payload = BinaryBody(5000);
    TLoopbackServer server(
        {{{{Chunked({payload.substr(0, 1), payload.substr(1, 3000), payload.substr(3001)}), 0}},
          0}});
    std::string body;
    EXPECT_TRUE(HttpGetText(server.Url("/"), body, true));
    EXPECT_EQ(body, payload);
}

TEST(HttpGet, AnErrorStatusIsFalseWithTheErrorPageInTheBody) {
    // The script is played in order: the first request gets the 404, the second the 500. Both
    // calls share one string, so the second check also shows that the new page replaces the old
    // one.
    TLoopbackServer server({HttpAnswer("404 Not Found", "", "<h1>not here</h1>"),
                            HttpAnswer("500 Internal Server Error", "", "broken")});
    std::string body;
    EXPECT_FALSE(HttpGetText(server.Url("/missing"), body, true));
    EXPECT_EQ(body, "<h1>not here</h1>");
    EXPECT_FALSE(HttpGetText(server.Url("/fails"), body, true));
    EXPECT_EQ(body, "broken");
}

TEST(HttpGet, RedirectsAreFollowedToTheLastAnswer) {
    for (const int status : {301, 302, 303, 307, 308}) {
        TLoopbackServer server(
            {RedirectAnswer(status, "next/page.html"), HttpAnswer("200 OK", "", "arrived")});
        std::string body;
        EXPECT_TRUE(HttpGetText(server.Url("/first/start.html"), body, true)) << status;
        EXPECT_EQ(body, "arrived") << status;
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u) << status;
        // The relative location is resolved against the address that answered.
        EXPECT_EQ(requests[1].rfind("GET /first/next/page.html HTTP/1.1\r\n", 0), 0u)
            << requests[1];
    }
    // The last answer's status counts.
    TLoopbackServer server({RedirectAnswer(302, "/gone"), HttpAnswer("404 Not Found", "", "")});
    std::string body;
    // The redirect itself succeeds, but it ends at a 404, so the call is false.
    EXPECT_FALSE(HttpGetText(server.Url("/"), body, true));
}

TEST(HttpGet, TenRedirectsAreFollowedAnEleventhOrALoopIsNot) {
    for (const int redirects : {10, 11}) {
        std::vector<TLoopbackAnswer> script;
        for (int i = 1; i <= redirects; ++i)
            script.push_back(RedirectAnswer(302, "/hop" + std::to_string(i)));
        // With 11 redirects this answer is never asked for, because the call gives up on the
        // eleventh redirect.
        script.push_back(HttpAnswer("200 OK", "", "end"));
        TLoopbackServer server(std::move(script), 8000);
        std::string body;
        EXPECT_EQ(HttpGetText(server.Url("/"), body, true), redirects == 10) << redirects;
        // The first request plus at most ten hops: both rounds make 11 connections, and only the
        // result tells them apart.
        EXPECT_EQ(server.Connections(), std::min(redirects, 10) + 1) << redirects;
    }
    // /a leads to /b and /b back to /a. The address was already visited, so the call stops after
    // two connections; the third answer would turn the result true if the loop were followed.
    TLoopbackServer loop(
        {RedirectAnswer(302, "/b"), RedirectAnswer(302, "/a"), HttpAnswer("200 OK", "", "")}, 4000);
    std::string body;
    EXPECT_FALSE(HttpGetText(loop.Url("/a"), body, true));
    EXPECT_EQ(loop.Connections(), 2);
}

TEST(HttpGet, RedirectsToOtherProtocolsAreRefused) {
    for (const char* location :
         {"ftp://127.0.0.1/x", "file:///C:/windows/win.ini", "javascript:alert(1)"}) {
        TLoopbackServer server({RedirectAnswer(302, location), HttpAnswer("200 OK", "", "")}, 3000);
        std::string body;
        EXPECT_FALSE(HttpGetText(server.Url("/"), body, true)) << location;
        // One connection means that the redirect was read but nothing further was asked of this
        // server.
        EXPECT_EQ(server.Connections(), 1) << location;
    }
}

TEST(HttpGet, ABodyBeyondTheSizeLimitIsDropped) {
    const std::string big = BinaryBody(20u * 1024 * 1024);
    THttpLimits limits = ShortLimits();
    {
        TLoopbackServer server({HttpAnswer("200 OK", "", big)});
        std::string body;
        EXPECT_TRUE(HttpGetText(server.Url("/big"), body, true, limits));
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both 20 MiB strings on a
        // failure.
        EXPECT_TRUE(body == big) << "20 MiB differ, " << body.size() << " bytes arrived";
    }
    limits.MaxBodyBytes = 100'000;
    // Announced by its length, and found out while reading.
    const std::string tooBig = big.substr(0, 150'000);
    // The first answer carries its full length of 150,000 in the header. The second is chunked as
    // 60,000 and 90,000 bytes: the first chunk fits the limit of 100,000, and only the second goes
    // over it.
    TLoopbackServer server({HttpAnswer("200 OK", "", tooBig),
                            {{{Chunked({tooBig.substr(0, 60'000), tooBig.substr(60'000)}), 0}}, 0}},
                           8000);
    for (int i = 0; i < 2; ++i) {
        std::string body = "old";
        EXPECT_FALSE(HttpGetText(server.Url("/big"), body, true, limits)) << i;
        // Neither the old content nor the part already read may stay in the string.
        EXPECT_EQ(body, "") << i;
    }
}

TEST(HttpGet, ADrippedBodyArrivesWholeAStoppedServerTimesOut) {
    // The length of 20 matches the letters a to t added below, so the body is complete once the
    // last one arrives.
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 20\r\nConnection: close\r\n\r\n";
    TLoopbackAnswer drip{{{head, 0}}, 0};
    for (char c = 'a'; c < 'a' + 20; ++c)
        drip.Pieces.push_back({std::string(1, c), 100});
    // Accepts, reads the request and says nothing.
    const TLoopbackAnswer silent{{}, 6000};
    TLoopbackServer server({drip, silent}, 12000);
    std::string body;
    EXPECT_TRUE(HttpGetText(server.Url("/drip"), body, true, ShortLimits()));
    EXPECT_EQ(body, "abcdefghijklmnopqrst");
    // The silence of 6000 is longer than the receive time-out of 2000, so the call ends by itself.
    // The string still holds the letters of the first call and must be emptied.
    EXPECT_FALSE(HttpGetText(server.Url("/silent"), body, true, ShortLimits()));
    EXPECT_EQ(body, "");
}

TEST(HttpGet, ABodyCutOrStalledBeforeItsEndIsFalseWithWhatArrived) {
    // The header promises 1000 bytes and 400 follow, so the missing rest can be noticed in both
    // cases: by the closed connection or by the receive time-out.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n";
    const TLoopbackAnswer cut{{{head + std::string(400, 'x'), 0}}, 0};
    const TLoopbackAnswer stalled{{{head + std::string(400, 'x'), 0}}, 6000};
    TLoopbackServer server({cut, stalled}, 12000);
    for (const char* path : {"/cut", "/stalled"}) {
        std::string body;
        EXPECT_FALSE(HttpGetText(server.Url(path), body, true, ShortLimits())) << path;
        // Unlike a body over the size limit, an incomplete one is handed over, so a caller must
        // look at the result and not just at the string.
        EXPECT_EQ(body, std::string(400, 'x')) << path;
    }
}

TEST(HttpGet, ADownloadEndsAfterItsTotalTime) {
    // Without a Content-Length the body lasts until the connection closes.
    TLoopbackAnswer drip{{{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", 0}}, 0};
    for (int i = 0; i < 40; ++i)
        drip.Pieces.push_back({"x", 100});
    TLoopbackServer server({drip});
    THttpLimits limits = ShortLimits();
    // Each gap of 100 stays well below the receive time-out of 2000, so that one never fires; the
    // 40 pieces together take 4000, and only the total limit of 1000 can end the download.
    limits.TotalTimeoutMs = 1000;
    std::string body;
    EXPECT_FALSE(HttpGetText(server.Url("/slow"), body, true, limits));
    // How many bytes arrive depends on timing, so the test asks only that some are missing.
    EXPECT_LT(body.size(), 40u);
}

TEST(HttpGet, UnreachableOrUnsafeAddressesAreFalse) {
    std::string body = "old";
    EXPECT_FALSE(HttpGetText("http://127.0.0.1:" + std::to_string(RefusedLoopbackPort()) + "/",
                             body, true, ShortLimits()));
    // The string is emptied even though no answer came.
    EXPECT_EQ(body, "");
    // A CR LF would begin a header of its own: no connection is made.
    TLoopbackServer server({HttpAnswer("200 OK", "", "")}, 1500);
    for (const std::string& url : {server.Url("/a\r\nX-Injected: 1"), server.Url("/a\tb"),
                                   server.Url("/\x7F"), std::string("file:///C:/windows/win.ini"),
                                   std::string("javascript:x"), std::string("127.0.0.1/")})
        EXPECT_FALSE(HttpGetText(url, body, true)) << url;
    EXPECT_EQ(server.Connections(), 0);
}

// Whether a window of this process is on the screen.
bool ShowsAWindow() {
    bool shown = false;
    // The callback only ever sets the flag and goes on to the next window, so one visible window
    // of this process is enough. Hidden windows do not count.
    EnumWindows(
        [](HWND hwnd, LPARAM found) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(hwnd, &process);
            if (process == GetCurrentProcessId() && IsWindowVisible(hwnd))
                *reinterpret_cast<bool*>(found) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
}

// The server of the test runner (util_tests_tls) has a certificate that no one trusts.
TEST(HttpsGet, AnUntrustedCertificateIsRefusedWithoutAWindow) {
    const char* port = std::getenv("DRIFTPAD_TLS_PORT");
    if (!port)
        GTEST_SKIP() << "no TLS server beside the test (the test util_tests_tls starts one)";
    const std::string url = "https://127.0.0.1:" + std::string(port) + "/";
    std::string body;
    EXPECT_FALSE(HttpGetText(url, body, true));
    EXPECT_EQ(body, "");
    // WinINet can ask the user about a bad certificate in a dialog; the call has to fail without
    // one.
    EXPECT_FALSE(ShowsAWindow());
    // The refusal is the certificate's: the connection and the handshake worked.
    HINTERNET internet = InternetOpenW(L"test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    // HttpGetText reports only true or false, so the same address is opened directly to learn the
    // error code. Widening the URL character by character is enough because it is pure ASCII.
    HINTERNET request = InternetOpenUrlW(internet, std::wstring(url.begin(), url.end()).c_str(),
                                         nullptr, 0, INTERNET_FLAG_NO_UI | INTERNET_FLAG_RELOAD, 0);
    // Read at once, before another call can overwrite the thread's last error.
    const DWORD error = GetLastError();
    EXPECT_EQ(request, nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INTERNET_INVALID_CA));
    // The expected outcome leaves no request handle; one is closed here only if the certificate
    // was accepted after all, and before its session.
    if (request)
        InternetCloseHandle(request);
    InternetCloseHandle(internet);
}

} // namespace
