// A blocking HTTP GET through WinINet, for the HTML view's pages and pictures, with the rules
// that every download keeps: which addresses may be requested, which redirects may be followed,
// and how long and how large a download may get.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The limits of one download. The time-outs are WinINet's documented Windows defaults, set on
// every request so that they hold alike where another implementation has its own.
struct THttpLimits {
    std::size_t MaxBodyBytes = 32u * 1024 * 1024;
    std::uint32_t TotalTimeoutMs = 120'000; // checked between reads
    std::uint32_t ConnectTimeoutMs = 60'000;
    std::uint32_t SendTimeoutMs = 30'000;
    std::uint32_t ReceiveTimeoutMs = 30'000;
};
inline constexpr int MaxHttpRedirects = 10;
inline constexpr const char* HttpUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; WOW64; Trident/7.0; rv:11.0) like Gecko";

// The address begins with "http://", "https://" or "ftp://" (any case) and holds no byte below
// 32 and no 127: a CR LF in an address would begin a request header of its own.
bool IsRequestableUrl(std::string_view url);
// A redirect goes to http or https only, and never from https to http.
bool MayFollowRedirect(std::string_view from, std::string_view to);

#ifdef _WIN32
// True when the request ran whole and the last answer's status is 200 to 399 (an answer without
// status, as of FTP, counts as 200); the body holds what arrived, also of an error page, and is
// empty when it went beyond the size limit. Redirects are followed as MayFollowRedirect allows,
// at most MaxHttpRedirects times and never in a loop. noUi: WinINet shows no window (as for a
// certificate error, which always fails).
bool HttpGetText(const std::string& url, std::string& body, bool noUi);
bool HttpGetText(const std::string& url, std::string& body, bool noUi, const THttpLimits& limits);
// An item of the answer's head (HttpQueryInfoA's info level): true and its text, or false and
// an empty text. request is a WinINet request handle.
bool HttpQueryInfoText(void* request, std::uint32_t level, std::string& text);
#endif
