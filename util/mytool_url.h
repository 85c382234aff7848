// Web and file addresses: splitting a URL into its parts, telling web, file and local addresses
// apart, whether an address names a file or a folder, tidying a URL, a file URL as a Windows
// path, the first URL in a text, and a file type guessed from the first bytes of a content.
//
// Texts are UTF-8 byte strings; letter case is compared for ASCII letters only.
#pragma once
#include <string>
#include <string_view>

// A URL split into its parts by CrackUrl.
struct RCrackUrl {
    // The protocol is one of HTTP, HTTPS, FTP, FTPS, FILE (any case), and the host part is not
    // empty unless the protocol is FILE.
    bool Valid = true;
    std::string Protocol; // before "://", as written
    // After "://" up to the first "/" or "?", without a leading "user:password@".
    std::string HostPort;
    // What follows the host part without its leading "/" characters, query and anchor kept.
    std::string Path;
    std::string Host; // HostPort cut before its last ":"
    std::string Port; // the digits after the last ":" of HostPort
    std::string MainDomain;
    std::string User;
    std::string Password;
};

RCrackUrl CrackUrl(std::string_view url);
// The registrable part of a host name: the last two labels, or the last three when the
// second-last is com, co, gv, gov or edu; "." + host for a host without a dot.
std::string MainDomain(std::string_view host);

bool IsHttpUrl(std::string_view url);
bool IsFileUrl(std::string_view text);   // begins with "FILE://", any case
bool IsDrivePath(std::string_view text); // characters 2 and 3 are ":\"
bool IsUncPath(std::string_view text);   // begins with two backslashes
bool IsLocalPath(std::string_view text);

// "%" and two hexadecimal digits become that byte; anything else is copied.
std::string UrlDecode(std::string_view text);
// The text cut before its last "#", unless what follows holds "/", "\" or "!" or the text holds
// "?", "&", ";" or "=" (an anchor of a query or of a page's own route stays).
std::string StripUrlAnchor(std::string_view text);
std::string StripUrlQuery(std::string_view text); // cut before the first "?"
// A file URL (or a path with "/") as a Windows path; a host-less file URL without a drive
// becomes a UNC path. Anything else is returned unchanged.
std::string FileUrlToPath(std::string_view url);
// Whether the URL or path names a file rather than a folder: local paths by asking the file
// system, everything else by its name.
bool UrlHasFileName(std::string_view url);
// The path ends with the extension (case-sensitive) or holds it followed by "?".
bool UrlEndsWithExt(std::string_view path, std::string_view ext);
// The URL up to and including its last "/"; empty when it has none.
std::string ExtractUrlDir(std::string_view url);
// The URL in tidy form: dot segments gone, the protocol in lower case, "&amp;" as "&", spaces
// as "%20" in web addresses and "%20" as spaces in file addresses. Mail and phone links, an
// empty text and a text beginning with "/" stay unchanged.
std::string ResolveRelativeUrl(std::string_view url);
// A reference as an answer's Location header gives it, made absolute against the address that
// answered: a full URL, "//host/...", "/path", "?query", "#anchor" or a path relative to the
// address's folder.
std::string ResolveUrlReference(std::string_view base, std::string_view reference);
// The first web or FTP address in the text, or empty.
std::string ExtractFirstUrl(std::string_view text);
// A file extension (".gif", ".jpg", ...) guessed from the first bytes, or empty.
std::string SniffFileType(std::string_view bytes);
