/*
 * Filters program paths by a prefix and makes the resulting text short enough to show. The string
 * found is both the result and the record of what is already listed: an accepted path is appended
 * with its CRLF, and the next candidate is searched for in that same text. Shortening works on the
 * finished text, which it splits into lines again.
 */
#include "app/runningapps.h"

#include "util/mytool_strings.h"

namespace {

// The byte length of the first count code points of UTF-8 text (all of it when shorter).
std::size_t CodePointBytes(const std::string& text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < count; ++n) {
        ++i;
        // Continuation bytes have the form 10xxxxxx; taking them along with their lead byte keeps
        // the returned offset between two characters.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return i;
}

std::size_t CodePointCount(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // With <= a text that ends in CRLF, or an empty one, still yields a last empty line.
    while (start <= text.size()) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return lines;
}

} // namespace

void AddWindowExeOnDrive(std::string& found, const std::string& exe, const std::string& prefix,
                         const std::string& ownProgram) {
    const std::string lower = FastLowerCase(exe);
    if (lower == FastLowerCase(ownProgram))
        return;
    // A program started from a network path is never the drive's.
    if (lower.compare(0, 2, "\\\\") == 0)
        return;
    // An empty prefix would match every path, so it is refused first.
    if (prefix.empty() || lower.compare(0, prefix.size(), FastLowerCase(prefix)) != 0)
        return;
    // The CRLF belongs to the search: x:\app.ex does not count as listed because x:\app.exe is.
    if (FastLowerCase(found).find(lower + "\r\n") != std::string::npos)
        return;
    found += exe + "\r\n";
}

std::string CollectRunningAppsOnDrive(const std::vector<std::string>& windowExes,
                                      const std::string& prefix, const std::string& ownProgram) {
    std::string found;
    for (const std::string& exe : windowExes)
        AddWindowExeOnDrive(found, exe, prefix, ownProgram);
    return TrimText(found);
}

std::string ShortenRunningApps(const std::string& list) {
    if (list.empty())
        return list;
    std::vector<std::string> lines = SplitLines(list);
    for (std::string& line : lines) {
        const std::size_t sep = line.find_last_of('\\');
        const std::string folder = sep == std::string::npos ? "" : line.substr(0, sep + 1);
        const std::string name = sep == std::string::npos ? line : line.substr(sep + 1);
        // A folder of 31 characters becomes 25 plus "...\", 29 in all, so a cut shortens even just
        // above the limit.
        if (CodePointCount(folder) > 30)
            line = folder.substr(0, CodePointBytes(folder, 25)) + "...\\" + name;
    }
    std::string more;
    if (lines.size() > 9) {
        // Counted before resize drops the lines: ten lines give 7 and "+3 more", and nine stay as
        // they are.
        more = "+" + std::to_string(lines.size() - 7) + " more";
        lines.resize(7);
    }
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\r\n") + line;
    if (!more.empty())
        text += "\r\n" + more;
    return TrimText(text);
}
