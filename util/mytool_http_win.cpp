#include "util/mytool_http.h"

#include "platform/text.h"
#include "platform/winhandles.h"
#include "util/mytool_strings.h"
#include "util/mytool_url.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace {

struct TInternetTraits {
    static void Free(HINTERNET h) { InternetCloseHandle(h); }
};
using TInternetHandle = TOwnedHandle<HINTERNET, TInternetTraits>;

// Always fetched from the server, never cached (0x84000100); redirects are followed here.
constexpr DWORD RequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                               INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_AUTO_REDIRECT;
constexpr DWORD ReadChunkBytes = 1024;

using TClock = std::chrono::steady_clock;

bool IsRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void SetTimeouts(HINTERNET handle, const THttpLimits& limits) {
    const std::pair<DWORD, DWORD> options[] = {
        {INTERNET_OPTION_CONNECT_TIMEOUT, limits.ConnectTimeoutMs},
        {INTERNET_OPTION_SEND_TIMEOUT, limits.SendTimeoutMs},
        {INTERNET_OPTION_RECEIVE_TIMEOUT, limits.ReceiveTimeoutMs},
    };
    for (auto [option, value] : options)
        InternetSetOptionW(handle, option, &value, sizeof value);
}

std::wstring Part(const wchar_t* start, DWORD length) {
    return start ? std::wstring(start, length) : std::wstring();
}

// A web address is asked for through a request handle of its own, whose time-outs are set
// before it is sent: WinINet honours them there alike on Windows and Wine, where a request
// that InternetOpenUrlW makes keeps Wine's own. Other addresses (FTP) open with
// InternetOpenUrlW and the time-outs of the Internet handle.
struct TOpenedUrl {
    TInternetHandle Connection;
    TInternetHandle Request;
};

TOpenedUrl OpenUrl(HINTERNET internet, const std::string& url, DWORD flags,
                   const THttpLimits& limits) {
    TOpenedUrl opened;
    const std::wstring wide = Utf8ToWide(url);
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUserNameLength =
        parts.dwPasswordLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
    if (!InternetCrackUrlW(wide.c_str(), 0, 0, &parts))
        return opened;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
        opened.Request.Reset(InternetOpenUrlW(internet, wide.c_str(), nullptr, 0, flags, 0));
        return opened;
    }
    opened.Connection.Reset(InternetConnectW(
        internet, Part(parts.lpszHostName, parts.dwHostNameLength).c_str(), parts.nPort,
        parts.dwUserNameLength ? Part(parts.lpszUserName, parts.dwUserNameLength).c_str() : nullptr,
        parts.dwPasswordLength ? Part(parts.lpszPassword, parts.dwPasswordLength).c_str() : nullptr,
        INTERNET_SERVICE_HTTP, 0, 0));
    if (!opened.Connection)
        return opened;
    // The anchor belongs to the page, not to the request.
    std::wstring target = Part(parts.lpszUrlPath, parts.dwUrlPathLength) +
                          Part(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    target = target.substr(0, target.find(L'#'));
    if (target.empty())
        target = L"/";
    const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_FLAG_SECURE : 0;
    TInternetHandle request(HttpOpenRequestW(opened.Connection.Get(), L"GET", target.c_str(),
                                             nullptr, nullptr, nullptr, flags | secure, 0));
    if (!request)
        return opened;
    SetTimeouts(request.Get(), limits);
    if (HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0))
        opened.Request = std::move(request);
    return opened;
}

int StatusOf(HINTERNET request) {
    std::string text;
    HttpQueryInfoText(request, HTTP_QUERY_STATUS_CODE, text);
    return DigitsToIntDef(text, 200);
}

// The Content-Length of the answer, or -1 without one.
long long ContentLengthOf(HINTERNET request) {
    std::string text;
    if (!HttpQueryInfoText(request, HTTP_QUERY_CONTENT_LENGTH, text))
        return -1;
    const std::string digits = KeepDigits(text);
    if (digits.empty() || digits.size() > 18)
        return -1;
    return std::stoll(digits);
}

// Reads the body to its end. False when a read fails, the total time passes or fewer bytes
// come than the answer announced (the body keeps what arrived), and when the body would pass
// the size limit (the body is emptied: a cut picture is never taken for a whole one).
bool ReadBody(HINTERNET request, std::string& body, const THttpLimits& limits,
              TClock::time_point deadline) {
    const long long announced = ContentLengthOf(request);
    if (announced > static_cast<long long>(limits.MaxBodyBytes))
        return false;
    // Each read takes only what has arrived, so the total time is checked between pieces of
    // a slow answer, and waiting for the next piece ends with the receive time-out.
    char chunk[ReadChunkBytes];
    while (true) {
        if (TClock::now() > deadline)
            return false;
        DWORD available = 0;
        if (!InternetQueryDataAvailable(request, &available, 0, 0))
            return false;
        if (available == 0)
            break;
        DWORD got = 0;
        if (!InternetReadFile(request, chunk, std::min<DWORD>(available, sizeof chunk), &got))
            return false;
        if (got == 0)
            break;
        if (body.size() + got > limits.MaxBodyBytes) {
            body.clear();
            return false;
        }
        body.append(chunk, got);
    }
    return announced < 0 || static_cast<long long>(body.size()) >= announced;
}

} // namespace

bool HttpGetText(const std::string& url, std::string& body, bool noUi) {
    return HttpGetText(url, body, noUi, THttpLimits());
}

bool HttpGetText(const std::string& url, std::string& body, bool noUi, const THttpLimits& limits) {
    body.clear();
    if (!IsRequestableUrl(url))
        return false;
    const TInternetHandle internet(InternetOpenW(
        Utf8ToWide(HttpUserAgent).c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!internet)
        return false;
    SetTimeouts(internet.Get(), limits);
    const TClock::time_point deadline =
        TClock::now() + std::chrono::milliseconds(limits.TotalTimeoutMs);
    const DWORD flags = RequestFlags | (noUi ? INTERNET_FLAG_NO_UI : 0);
    std::string current = url;
    std::set<std::string> visited;
    for (int redirects = 0;; ++redirects) {
        visited.insert(current);
        const TOpenedUrl opened = OpenUrl(internet.Get(), current, flags, limits);
        const TInternetHandle& request = opened.Request;
        if (!request)
            return false;
        const int status = StatusOf(request.Get());
        if (IsRedirectStatus(status)) {
            // The next address is resolved against the one that answered.
            std::string location;
            if (!HttpQueryInfoText(request.Get(), HTTP_QUERY_LOCATION, location) ||
                location.empty())
                return false;
            const std::string next = ResolveUrlReference(current, location);
            if (redirects >= MaxHttpRedirects || !MayFollowRedirect(current, next) ||
                visited.count(next) || TClock::now() > deadline)
                return false;
            current = next;
            continue;
        }
        const bool whole = ReadBody(request.Get(), body, limits, deadline);
        return whole && status >= 200 && status <= 399;
    }
}

bool HttpQueryInfoText(void* request, std::uint32_t level, std::string& text) {
    text.clear();
    std::string buffer(1024, '\0');
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD index = 0;
    if (!HttpQueryInfoA(request, level, buffer.data(), &size, &index)) {
        if (size <= 1024)
            return false;
        buffer.assign(size, '\0');
        index = 0;
        if (!HttpQueryInfoA(request, level, buffer.data(), &size, &index))
            return false;
    }
    text.assign(buffer.data(), size);
    return true;
}
