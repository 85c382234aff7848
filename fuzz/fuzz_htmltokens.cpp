// The tokenizer on arbitrary pages: it never reads or writes out of bounds, its tokens hold the
// page's bytes in order (but for the blank after a text of an svg text element and the "<" of an
// unterminated "<?"), and every query runs on what it made, with a selector from the input.
#include "fuzz/fuzz_check.h"
#include "markup/myhtmlparser.h"
#include "markup/myhtmlscan.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    const std::string_view selector = cut == std::string_view::npos ? "div.a" : input.substr(0, cut);
    TMyHtmlParserCore parser;
    parser.Page = std::string(cut == std::string_view::npos ? input : input.substr(cut + 1));
    parser.ParsePage();

    const std::string_view page = parser.Page;
    std::size_t at = 0;
    for (const auto& e : parser.Elements) {
        std::string_view raw = e.RawHtml;
        Check(!raw.empty());
        if (page.substr(at, raw.size()) != raw && at + 1 < page.size() && page[at] == '<' &&
            page[at + 1] == '?')
            ++at; // the "<" of an unterminated processing instruction
        if (page.substr(at, raw.size()) != raw) {
            Check(e.Kind == HtmlKind::Text && raw.back() == ' ');
            raw.remove_suffix(1);
            Check(page.substr(at, raw.size()) == raw);
        }
        at += raw.size();
    }
    Check(at == page.size() || (at + 1 == page.size() && page[at] == '<') ||
          (at + 2 <= page.size() && page.substr(at, 2) == "<?"));

    parser.FindSelectorMatches(selector);
    for (const auto& match : parser.Matches)
        Check(!match.Text.empty());
    for (int i = 0; i < parser.Count(); ++i) {
        TMyHtmlElem* e = parser.GetElem(i);
        e->GetText();
        e->GetTagName();
        e->MatchesSelector(selector);
        parser.GetElementPath(i, true);
    }
    parser.IsTableStructureBalanced();
    parser.HideElementsByName(selector, 105, 106);
    parser.FlattenTables();
    FindCssUrlRef(page);
    FirstQuoteOrUrl(page);
    return 0;
}
