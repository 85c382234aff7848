/*
 * Takes web and file addresses apart, judges them by their parts and puts them together in tidy or
 * absolute form. CrackUrlParts does the splitting; CrackUrl adds the main domain for callers,
 * while ResolveRelativeUrl works from the bare parts and rebuilds the address from them.
 * ResolveUrlReference chooses what to keep of a base address and passes references that need a new
 * path or host on to ResolveRelativeUrl. File addresses go through FileUrlToPath, whose result
 * UrlHasFileName uses to ask the file system about paths on this computer. Calls share no state
 * except a per-thread scratch list that is emptied before each use.
 */
#include "util/mytool_url.h"

#include "util/mytool_encoding.h"
#include "util/mytool_files.h"
#include "util/mytool_paths.h"
#include "util/mytool_regex.h"
#include "util/mytool_strings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace {

// StartsWithText alone would accept a longer text, so the equal sizes turn the prefix test into a
// comparison of whole texts.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithText(a, b);
}

bool Holds(std::string_view text, std::string_view sub) {
    return text.find(sub) != std::string_view::npos;
}

std::string_view WithoutLeadingSlashes(std::string_view text) {
    while (!text.empty() && text.front() == '/')
        text.remove_prefix(1);
    return text;
}

// Characters 2 and 3 of the text are ':' and sep.
bool DriveColonAt2(std::string_view text, char sep) {
    return text.size() >= 3 && text[1] == ':' && text[2] == sep;
}

// Gives -1 for a character that is no hexadecimal digit, so a caller has to test the result before
// computing with it.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Removes each "/../" with the segment before it, as repeatedly removing the first one from the
// text would, in one pass: the segments are kept on a stack, and a ".." that has a "/" on both
// sides takes the segment below it off. After the only kept segment is taken, the next one
// starts the text (no "/" before it), so a ".." there stays.
std::string RemoveDotDotSegments(std::string_view path) {
    // A leading "../" or a closing "/.." does not count here, because only a ".." with a slash on
    // both sides is removed.
    if (!Holds(path, "/../"))
        return std::string(path);
    // The list is kept per thread so that its memory is reused from call to call. Its views point
    // into the path of the current call and are invalid afterwards, so it must be cleared before
    // anything reads it.
    thread_local std::vector<std::string_view> kept;
    kept.clear();
    bool first = true; // the next segment starts the text
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view segment = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (slash == std::string_view::npos) {
            // The last segment is kept without a test, so "a/b/.." comes back with its ".." even
            // when an earlier "/../" was removed.
            kept.push_back(segment); // the last segment, not followed by "/"
            break;
        }
        // For "a/b/../c" the ".." takes "b" off and the result is "a/c". For "a/../../b" the first
        // ".." empties the list, the second then starts the text and is kept, which gives "../b";
        // ResolveRelativeUrl drops that remainder.
        if (!first && segment == ".." && !kept.empty()) {
            kept.pop_back();
            first = kept.empty();
        } else {
            kept.push_back(segment);
            first = false;
        }
        start = slash + 1;
    }
    std::string result;
    result.reserve(path.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result += '/';
        result += kept[i];
    }
    return result;
}

} // namespace

namespace {

// CrackUrl without MainDomain, which the tidying does not need.
RCrackUrl CrackUrlParts(std::string_view url) {
    RCrackUrl r;
    std::string_view rest = url;
    const std::size_t p = rest.find("://");
    if (p != std::string_view::npos) {
        r.Protocol = std::string(rest.substr(0, p));
        rest.remove_prefix(p + 3);
    } else {
        // Without "://" the first two characters go, as for a protocol of none.
        rest.remove_prefix(std::min<std::size_t>(2, rest.size()));
    }
    // A "/" right after "://" ends an empty host part: "file:///C:/x" has no host, and its
    // path begins with the drive.
    const std::size_t end = rest.find_first_of("/?");
    if (end == std::string_view::npos) {
        r.HostPort = std::string(rest);
    } else {
        // HostPort still includes any "user:password@" at this point; the step below cuts it off,
        // and Host and Port must be taken after that, or the colon of the password could be
        // mistaken for the one before the port.
        r.HostPort = std::string(rest.substr(0, end));
        r.Path = std::string(WithoutLeadingSlashes(rest.substr(end)));
    }
    // With "u:p@h:8080" the part before "@" gives User "u" and Password "p", and HostPort becomes
    // "h:8080". The password is whatever follows the first colon, so it may hold further colons.
    if (const std::size_t at = r.HostPort.find('@'); at != std::string::npos) {
        const std::string user = r.HostPort.substr(0, at);
        r.HostPort.erase(0, at + 1);
        if (const std::size_t colon = user.find(':'); colon != std::string::npos) {
            r.User = user.substr(0, colon);
            r.Password = user.substr(colon + 1);
        } else {
            r.User = user;
        }
    }
    r.Host = r.HostPort;
    // Host was set to all of HostPort just before, so without a colon it stays whole and Port
    // stays empty. "h:8080" gives Host "h" and Port "8080".
    if (const std::size_t colon = r.HostPort.rfind(':'); colon != std::string::npos) {
        r.Host = r.HostPort.substr(0, colon);
        r.Port = KeepDigits(std::string_view(r.HostPort).substr(colon + 1));
    }
    static constexpr std::array<std::string_view, 5> known = {"HTTP", "HTTPS", "FTP", "FTPS",
                                                              "FILE"};
    bool knownProtocol = false;
    for (const std::string_view name : known)
        knownProtocol = knownProtocol || SameText(r.Protocol, name);
    // Valid starts as true and is cleared only here. The other fields stay filled in for an
    // invalid address, so callers can still read them.
    if (!knownProtocol || (r.HostPort.empty() && !SameText(r.Protocol, "FILE")))
        r.Valid = false;
    return r;
}

} // namespace

RCrackUrl CrackUrl(std::string_view url) {
    RCrackUrl r = CrackUrlParts(url);
    r.MainDomain = MainDomain(r.Host);
    return r;
}

std::string MainDomain(std::string_view host) {
    if (!Holds(host, "."))
        return "." + std::string(host);
    // The last three labels; a missing third-last is empty.
    std::array<std::string_view, 3> labels; // last, second-last, third-last
    std::string_view rest = host;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::size_t dot = rest.rfind('.');
        if (dot == std::string_view::npos) {
            // The host has run out of dots, so what is left is its first label. For "co.uk" the
            // third label stays empty and the result is ".co.uk".
            labels[i] = rest;
            rest = {};
            break;
        }
        labels[i] = rest.substr(dot + 1);
        rest = rest.substr(0, dot);
    }
    const std::string secondLast = AsciiLowerCase(labels[1]);
    const std::string lastTwo = std::string(labels[1]) + "." + std::string(labels[0]);
    for (const char* name : {"com", "co", "gv", "gov", "edu"})
        if (secondLast == name)
            return std::string(labels[2]) + "." + lastTwo;
    return lastTwo;
}

bool IsHttpUrl(std::string_view url) {
    const std::string protocol = CrackUrl(url).Protocol;
    return SameText(protocol, "HTTP") || SameText(protocol, "HTTPS");
}

bool IsFileUrl(std::string_view text) {
    return StartsWithText(text, "FILE://");
}

// Only the backslash form counts: "C:/x" is no drive path here, although FileUrlToPath accepts and
// converts it.
bool IsDrivePath(std::string_view text) {
    return DriveColonAt2(text, '\\');
}

bool IsUncPath(std::string_view text) {
    return text.size() >= 2 && text[0] == '\\' && text[1] == '\\';
}

bool IsLocalPath(std::string_view text) {
    return IsFileUrl(text) || IsDrivePath(text) || IsUncPath(text);
}

std::string UrlDecode(std::string_view text) {
    if (!Holds(text, "%"))
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound i + 2 < size keeps both digits inside the text, so a "%4" at the end is copied
        // as it stands. HexValue is tested before the sum because its -1 would spoil the byte.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            result += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Skips the two digits, so decoded bytes are not looked at again: "%2541" becomes
            // "%41", not "A".
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string StripUrlAnchor(std::string_view text) {
    const std::size_t hash = text.rfind('#');
    if (hash == std::string_view::npos)
        return std::string(text);
    // Only what follows the last "#" is tested for a slash or "!", but the query characters are
    // looked for in the whole text: "a#b" becomes "a", while "a?x=1#b" stays whole.
    const std::string_view anchor = text.substr(hash + 1);
    if (anchor.find_first_of("/\\!") != std::string_view::npos ||
        text.find_first_of("?&;=") != std::string_view::npos)
        return std::string(text);
    return std::string(text.substr(0, hash));
}

std::string StripUrlQuery(std::string_view text) {
    // Without a "?" find gives npos, and substr then takes the whole text.
    return std::string(text.substr(0, text.find('?')));
}

std::string FileUrlToPath(std::string_view url) {
    // Slashes are turned only for this test, so that "C:/x" passes as well as "C:\x".
    if (!IsFileUrl(url) && !DriveColonAt2(ReplaceChar(url, '/', '\\'), '\\'))
        return std::string(url);
    // Anchor and query are cut before decoding; the other way round, a "%23" or "%3F" that belongs
    // to a file name would become "#" or "?" and cut the name short.
    std::string path = UrlDecode(StripUrlQuery(StripUrlAnchor(url)));
    if (IsUtf8Text(path))
        path = ToUtf8Text(path);
    // UrlDecode has already handled single escapes, so these replacements catch text escaped
    // twice: "%2520" is "%20" after decoding and becomes a space here.
    path = ReplaceAll(path, "%20", " ", true);
    path = ReplaceAll(path, "%23", "#", true);
    path = ReplaceAll(path, "%26", "&", true);
    path = ReplaceAll(path, "file://", "", true);
    path = ReplaceChar(StripLeadingSlashes(path), '/', '\\');
    // One pass replaces non-overlapping pairs, so three backslashes become two and need another
    // pass. Each pass shortens the text, which ends the loop.
    while (Holds(path, "\\\\"))
        path = ReplaceAll(path, "\\\\", "\\", false);
    if (!Holds(ReplaceAll(url, "file://", "", true), ":"))
        path = "\\\\" + path;
    return path;
}

bool UrlHasFileName(std::string_view url) {
    if (url.empty() || url.back() == '/')
        return false;
    if (IsFileUrl(url) || IsDrivePath(url)) {
        // Only a path on this computer is asked about; a host's share is judged by its name,
        // so that a page's address never makes the program contact the page's host.
        const std::string path = FileUrlToPath(url);
        // A path that does not exist counts as a file, because only an existing directory gives
        // false.
        if (!IsUncPath(path))
            return !MyDirectoryExists(path);
    }
    // Lower case is needed because UrlEndsWithExt compares case-sensitively. Taking the path alone
    // keeps the dots of the host name out of the tests below.
    const std::string path = CrackUrl(AsciiLowerCase(url)).Path;
    if (path.empty() || path == "/")
        return false;
    static constexpr std::string_view extensions[] = {
        ".htm",   ".html", ".shtml", ".shtm", ".stm", ".jhtml", ".jhtm", ".ihtml", ".ihtm",
        ".phtml", ".phtm", ".xml",   ".json", ".hts", ".php",   ".php3", ".php4",  ".mv",
        ".pl",    ".cgi",  ".asp",   ".aspx", ".gsp", ".jsp",   ".cfm",  ".tpl",   ".htt",
        ".txt",   ".dat",  ".sht",   ".swf",  ".css", ".zip",   ".gz",   ".7zip",  ".7z",
        ".rar",   ".exe",  ".ace",   ".tz",   ".gif", ".jpg",   ".jpeg", ".svg",   ".pdf",
        ".doc",   ".docx", ".xls",   ".xlsx", ".mp3", ".mid",   ".mpg",  ".mpeg",  ".dll",
        ".chm",   ".hlp",  ".rtf",   ".avi",  ".ppt", ".pptx"};
    // Path still contains the query, so the list also recognises "a.php?u=b/c", where the test
    // further down would see only "c" as the last segment.
    for (const std::string_view ext : extensions)
        if (UrlEndsWithExt(path, ext))
            return true;
    if (!Holds(path, "."))
        return false;
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string::npos
                                      ? std::string_view(path)
                                      : std::string_view(path).substr(slash + 1);
    // Accepts an unlisted extension such as "name.xyz", but not a last segment whose first dot is
    // at its start, such as ".config".
    const std::size_t dot = last.find('.');
    return dot != std::string_view::npos && dot > 0;
}

bool UrlEndsWithExt(std::string_view path, std::string_view ext) {
    return (path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext) ||
           Holds(path, std::string(ext) + "?");
}

std::string ExtractUrlDir(std::string_view url) {
    const std::size_t slash = url.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(url.substr(0, slash + 1));
}

std::string ResolveRelativeUrl(std::string_view url) {
    if (url.empty() || url.front() == '/' || StartsWithText(url, "MAILTO:") ||
        StartsWithText(url, "TEL:"))
        return std::string(url);
    const RCrackUrl cracked = CrackUrlParts(url);
    const std::string_view crackedPath = cracked.Path;
    // Without "?" find gives npos, and substr throws for a start beyond the end, so the size is
    // used and the query is empty. Splitting here keeps dot segments inside the query untouched.
    const std::size_t question = std::min(crackedPath.find('?'), crackedPath.size());
    const std::string_view query = crackedPath.substr(question);
    std::string path = RemoveDotDotSegments(crackedPath.substr(0, question));
    if (StartsWith(path, "./"))
        path.erase(0, 2);
    if (Holds(path, "/./"))
        path = ReplaceAll(path, "/./", "/", false);
    // The slash lets the loop below recognise a ".." left at the start: "../b" becomes "/../b",
    // and removing three characters gives "/b", so the path cannot climb above the root.
    if (path.empty() || path.front() != '/')
        path.insert(0, "/");
    while (StartsWith(path, "/../"))
        path.erase(0, 3);
    std::string result;
    result.reserve(url.size() + 8);
    result += AsciiLowerCase(cracked.Protocol);
    result += "://";
    // CrackUrlParts took the credentials out of HostPort, so they are put back here, only when
    // both parts are present.
    if (!cracked.User.empty() && !cracked.Password.empty())
        result.append(cracked.User).append(":").append(cracked.Password).append("@");
    result += cracked.HostPort;
    if (cracked.HostPort.empty() || cracked.HostPort.back() != '/')
        result += '/';
    result += WithoutLeadingSlashes(path);
    result += query;
    // The replacements run only where their text occurs: each one copies the address.
    if (Holds(result, "&"))
        result = ReplaceAll(result, "&amp;", "&", true);
    const bool file = StartsWithText(result, "FILE:") || DriveColonAt2(result, '\\') ||
                      DriveColonAt2(result, '/');
    if (file && Holds(result, "%20"))
        return ReplaceAll(result, "%20", " ", false);
    if (!file && Holds(result, " "))
        return ReplaceAll(result, " ", "%20", false);
    return result;
}

std::string ResolveUrlReference(std::string_view base, std::string_view reference) {
    const std::size_t colon = reference.find(':');
    // When there is no separator this is npos, the largest value, so "mailto:x" still passes the
    // comparison. In "a/b:c" the slash comes first, so the text is treated as a relative path.
    const std::size_t firstSeparator = reference.find_first_of("/?#");
    // A scheme is letters, digits, "+", "-" and "." before the first ":", ahead of any "/".
    if (colon != std::string_view::npos && colon > 0 && colon < firstSeparator) {
        bool scheme = true;
        // The cast matters because isalnum is undefined for negative values, which bytes above 127
        // have where char is signed.
        for (const char c : reference.substr(0, colon))
            scheme = scheme && (std::isalnum(static_cast<unsigned char>(c)) || c == '+' ||
                                c == '-' || c == '.');
        if (scheme)
            return std::string(reference);
    }
    const std::size_t schemeEnd = base.find("://");
    const std::string_view scheme =
        schemeEnd == std::string_view::npos ? std::string_view() : base.substr(0, schemeEnd);
    const std::size_t authorityStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    const std::size_t pathStart = std::min(base.find_first_of("/?#", authorityStart), base.size());
    const std::string_view origin = base.substr(0, pathStart);
    const std::string_view withoutAnchor = base.substr(0, base.find('#'));
    // Has to be tested before the single "/", which would match too and put the new host behind
    // the old one as a path.
    if (StartsWith(reference, "//"))
        return ResolveRelativeUrl(std::string(scheme) + ":" + std::string(reference));
    if (StartsWith(reference, "/"))
        return ResolveRelativeUrl(std::string(origin) + std::string(reference));
    if (StartsWith(reference, "#"))
        return std::string(withoutAnchor) + std::string(reference);
    // Cut from the text without its anchor, so a "?" inside the anchor is not taken for the start
    // of a query.
    const std::string_view withoutQuery = withoutAnchor.substr(0, withoutAnchor.find('?'));
    if (StartsWith(reference, "?"))
        return std::string(withoutQuery) + std::string(reference);
    // Relative to the folder of the address; an address with only a host has the root.
    const std::string folder = withoutQuery.size() > origin.size() ? ExtractUrlDir(withoutQuery)
                                                                   : std::string(origin) + "/";
    return ResolveRelativeUrl(folder + std::string(reference));
}

std::string ExtractFirstUrl(std::string_view text) {
    return RegexFirstMatch(text,
                           "(http|ftp|ftps|https)://([\\w_-]+(?:(?:\\.[\\w_-]+)+))"
                           "([\\w.,@?^=%&:/~+#-]*[\\w@?^=%&/~+#-])?",
                           false);
}

std::string SniffFileType(std::string_view bytes) {
    // Only the first 20 bytes after trimming count, and the signatures below are written in lower
    // case to match. Bytes above 127 are not changed by AsciiLowerCase, so the binary JPEG marks
    // still compare equal.
    const std::string head = TrimText(AsciiLowerCase(LeftChars(TrimText(bytes), 20)));
    if (head.empty())
        return "";
    const auto holds = [&](std::string_view sub) { return Holds(head, sub); };
    if (StartsWith(head, "gif"))
        return ".gif";
    if (holds("jfif") || holds("\xFF\xD8\xFF\xDB") || holds("\xFF\xD8\xFF\xEE") ||
        holds("\xFF\xD8\xFF\xE0"))
        return ".jpg";
    // Searched for rather than expected at the start, since a PNG begins with the byte 0x89 before
    // its letters; likewise "webp" follows "RIFF" and a length.
    if (holds("png"))
        return ".png";
    if (holds("webp"))
        return ".webp";
    if (holds("fws"))
        return ".swf";
    if (StartsWith(head, "wof2"))
        return ".woff";
    if (StartsWith(head, "bm"))
        return ".bmp";
    if (StartsWith(head, "%pdf-"))
        return ".pdf";
    if (StartsWith(head, "<svg"))
        return ".svg";
    return "";
}
