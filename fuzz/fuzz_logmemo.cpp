// The log memo's text and terms on arbitrary bytes: the first line gives terms (separated by
// "|"), which also serve as key lines and user keywords; the rest is the text. Texts round-trip
// through the editor's lines, the spans of the markups cover each line exactly, every match lies
// inside its line, and the line rules and the hash end on anything.
#include "controls/VzLogMemo.h"
#include "controls/dlg_AlternativeMemo.h"
#include "fuzz/fuzz_check.h"
#include "platform/editor/synedit_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t firstBreak = input.find('\n');
    const std::string_view head = input.substr(0, firstBreak);
    const std::string_view body =
        firstBreak == std::string_view::npos ? std::string_view() : input.substr(firstBreak + 1);
    std::vector<std::string> terms;
    for (std::size_t start = 0; start <= head.size();) {
        const std::size_t bar = std::min(head.find('|', start), head.size());
        terms.emplace_back(head.substr(start, bar - start));
        start = bar + 1;
    }

    TSynEditText text;
    text.SetText(body);
    const std::string once = text.Text();
    text.SetText(once);
    Check(text.Text() == once);

    TSynEditMarkupManager manager;
    TMemoMarkupList list;
    for (const TMemoTerm& t : MemoUserTerms(terms))
        AddMemoTerm(manager, list, t);
    for (std::size_t i = 0; i < terms.size(); ++i)
        AddMemoTerm(manager, list, {terms[i], TColor(i % 3), clNone, i % 2 == 0});
    for (const std::string& line : text.Lines()) {
        int covered = 0;
        for (const TMarkupSpan& span : manager.Spans(line)) {
            Check(span.Start == covered && span.Length > 0);
            Check(span.Markup >= -1 && span.Markup < manager.Count());
            covered += span.Length;
        }
        Check(covered == int(line.size()));
        for (int m = 0; m < manager.Count(); ++m)
            for (const TTermMatch& match : manager.Markup(m).Matches(line))
                Check(match.Start >= 0 && match.Length > 0 &&
                      match.Start + match.Length <= int(line.size()));
        TLineColors colors;
        LogLineColors(line, colors);
        KeyLineColors(line, terms, colors);
        (void)ChooseMemoUrl(line);
    }
    Check(MemoTextHash(body).size() == 4);
    return 0;
}
