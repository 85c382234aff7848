// Small helpers on HTML and markup text.
#include "markup/myhtmlutils.h"

#include "util/mytool_regex.h"
#include "util/mytool_strings.h"

namespace {

// Stand-ins for the escaped angle brackets while addresses are matched: "&" and ";" may occur
// inside an address, the bell character cannot.
constexpr std::string_view OpenMark = "\x07KlammerAuf\x07";
constexpr std::string_view CloseMark = "\x07KlammerZu\x07";
// Put in front of every link target until it is known whether the target needs a scheme.
constexpr std::string_view TargetMark = "\x07LinkTarget\x07";

constexpr std::string_view AddressExpression =
    "\\b(?:(?:(?:https?|ftp|ftps|file)://|www\\.|ftp\\.)|www\\.|ftp\\.)"
    "[-A-Z0-9+&@#/%=~_|$?!:,;.]*[-A-Z0-9+&@#/%=~_|$]";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && FastLowerCase(text.substr(0, prefix.size())) == prefix;
}

// Gives every marked target the scheme its address lacks, and drops the marks.
std::string AddSchemes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0;;) {
        const std::size_t mark = text.find(TargetMark, pos);
        out += text.substr(pos, mark - pos);
        if (mark == std::string_view::npos)
            return out;
        pos = mark + TargetMark.size();
        const std::string_view target = text.substr(pos);
        if (StartsWithNoCase(target, "www."))
            out += "http://";
        else if (StartsWithNoCase(target, "ftp."))
            out += "ftp://";
    }
}

} // namespace

std::string LinkifyUrls(std::string_view text) {
    std::string s = ReplaceAllCore(text, "&lt;", OpenMark, true);
    s = ReplaceAllCore(s, "&gt;", CloseMark, true);
    const std::string linkTemplate = "<a href=\"" + std::string(TargetMark) + "$0\">$0</a>";
    s = AddSchemes(RegexReplaceAll(s, AddressExpression, linkTemplate, false));
    s = ReplaceAllCore(s, OpenMark, "&lt;", true);
    return ReplaceAllCore(s, CloseMark, "&gt;", true);
}
