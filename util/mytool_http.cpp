/*
 * Judges by its text alone whether an address may be requested or a redirect followed.
 */
#include "util/mytool_http.h"

#include "util/mytool_strings.h"

namespace {

bool IsWebUrl(std::string_view url) {
    return StartsWithText(url, "http://") || StartsWithText(url, "https://");
}

} // namespace

bool IsRequestableUrl(std::string_view url) {
    if (!IsWebUrl(url) && !StartsWithText(url, "ftp://"))
        return false;
    // Without the cast, UTF-8 bytes above 127 would be negative where char is signed and be
    // refused.
    for (const char c : url)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return false;
    return true;
}

bool MayFollowRedirect(std::string_view from, std::string_view to) {
    if (!IsWebUrl(to) || !IsRequestableUrl(to))
        return false;
    return !(StartsWithText(from, "https://") && StartsWithText(to, "http://"));
}
