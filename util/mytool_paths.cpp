/*
 * Rewrites paths as plain strings: swaps the program's drive letter for a marker and back, adds or
 * strips separators, and cuts out folders and file names. The "own" variants and GetProgramFolder
 * take the program path from ProgramFilePath; the other functions depend on their arguments alone
 * and do not touch the disk.
 */
#include "util/mytool_paths.h"

#include "platform/sysutils.h"

namespace {

// Changes A to Z only, so the bytes of UTF-8 characters beyond ASCII pass through unaltered.
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The drive letter that the program path begins with, or 0 when it has none (a network path).
char DriveLetterOf(std::string_view programPath) {
    return programPath.size() >= 2 && programPath[1] == ':' && IsAsciiLetter(programPath[0])
               ? programPath[0]
               : 0;
}

std::string AddTrailing(std::string_view text, char separator) {
    std::string result(text);
    if (result.empty() || result.back() != separator)
        result += separator;
    return result;
}

} // namespace

std::string MarkDriveLetter(std::string_view path, std::string_view programPath) {
    std::string result(path);
    const char drive = DriveLetterOf(programPath);
    // Case is ignored here but not remembered: with the program on E:, "e:\x" is stored as "$:\x"
    // and later restored as "E:\x".
    if (drive && result.size() >= 2 && result[1] == ':' &&
        AsciiLower(result[0]) == AsciiLower(drive))
        result[0] = '$';
    return result;
}

std::string ResolveDriveLetter(std::string_view path, std::string_view programPath) {
    std::string result(path);
    const char drive = DriveLetterOf(programPath);
    // The colon test keeps names that merely begin with "$", such as "$data", unchanged.
    if (drive && result.size() >= 2 && (result[0] == '$' || result[0] == ':') && result[1] == ':')
        result[0] = drive;
    return result;
}

std::string MarkOwnDriveLetter(std::string_view path) {
    return MarkDriveLetter(path, ProgramFilePath());
}

std::string ResolveOwnDriveLetter(std::string_view path) {
    return ResolveDriveLetter(path, ProgramFilePath());
}

std::string GetProgramFolder() {
    static const std::string folder = [] {
        const std::string path = ProgramFilePath();
        const size_t sep = path.find_last_of("\\/:");
        // The separator stays in the part, so "E:\Tools\a.exe" gives "E:\Tools\". A path without
        // one leaves the part empty, and the result is then a lone backslash.
        const std::string part = path.substr(0, sep == std::string::npos ? 0 : sep + 1);
        // The native build's program path ends its folders with "/".
        return !part.empty() && part.back() == '/' ? part : AddTrailingBackslash(part);
    }();
    return folder;
}

std::string AddTrailingBackslash(std::string_view text) {
    return AddTrailing(text, '\\');
}

std::string AddTrailingSlash(std::string_view text) {
    return AddTrailing(text, '/');
}

std::string StripLeadingSlashes(std::string_view text) {
    const size_t first = text.find_first_not_of('/');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string FileNameWithoutExt(std::string_view path) {
    const size_t sep = path.find_last_of("\\/:");
    std::string name(sep == std::string_view::npos ? path : path.substr(sep + 1));
    // The folders are already gone, so a dot in one of them does not count: "C:\a.b\readme" gives
    // "readme", and "c.tar.gz" gives "c.tar".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

bool SameDrive(std::string_view a, std::string_view b) {
    // The second character need not be a colon, so two paths that both begin with "\\" compare
    // equal.
    return a.size() >= 2 && b.size() >= 2 && AsciiLower(a[0]) == AsciiLower(b[0]) &&
           AsciiLower(a[1]) == AsciiLower(b[1]);
}
