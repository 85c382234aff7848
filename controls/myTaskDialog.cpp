#include "controls/myTaskDialog.h"

#include "markup/myhtmlentities.h"
#include "util/mytool_strings.h"

std::string TaskDialogPlainText(const std::string& markup) {
    std::string out;
    out.reserve(markup.size());
    for (size_t i = 0; i < markup.size();) {
        if (markup[i] != '<') {
            out += markup[i++];
            continue;
        }
        const size_t end = markup.find('>', i);
        if (end == std::string::npos) {
            out.append(markup, i, std::string::npos);
            break;
        }
        const std::string tag = FastLowerCase(TrimText(markup.substr(i + 1, end - i - 1)));
        const std::string name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
        if (name == "br")
            out += "\r\n";
        else if (name == "li")
            out += "\r\n\xE2\x80\xA2 ";
        i = end + 1;
    }
    return DecodeBasicEntities(DecodeHtmlEntities(out, true, true));
}
