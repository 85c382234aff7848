// The regular-expression engine on arbitrary expressions and subjects: compiling and matching
// end (with a result or an EMyRegex), every match and group lies inside the subject, and the
// walk over all matches moves forward. The helpers, which catch everything, run on the same
// input and must keep their results inside the text (finding, the first match, listing every
// match, replacing).
//
// Input: one byte of modifier bits (i r s g m x), the expression up to the first NUL byte, the
// subject after it, both UTF-8. Both are kept short, so that ordinary backtracking stays well
// inside libFuzzer's -timeout and a runaway search shows up as one.
#include "fuzz/fuzz_check.h"
#include "platform/text.h"
#include "util/myregex.h"
#include "util/mytool_regex.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t MaxExpression = 96;
constexpr std::size_t MaxSubject = 32;

// Whether the search ran into the recursion guard (or the step budget).
bool RunEngine(std::uint8_t modifiers, const std::u16string& expression,
               const std::u16string& subject) {
    TMyRegex r;
    r.SetIgnoreCase(modifiers & 1);
    r.SetCyrillicRange(modifiers & 2);
    r.SetDotMatchesAll(modifiers & 4);
    r.SetGreedy(modifiers & 8);
    r.SetMultiLine(modifiers & 16);
    r.SetExtended(modifiers & 32);
    r.SetExpression(expression);
    const auto length = std::int32_t(subject.size());
    try {
        std::int32_t previousEnd = 0;
        int matches = 0;
        for (bool found = r.Exec(subject); found; found = r.ExecNext(modifiers & 64)) {
            Check(++matches <= 2 * length + 2);
            for (int g = 0; g < TMyRegex::GroupCount; ++g) {
                const std::int32_t start = r.MatchStart(g), len = r.MatchLength(g);
                Check((start < 0) == (len < 0));
                if (start >= 0)
                    Check(start >= 1 && len >= 0 && start - 1 + len <= length);
            }
            Check(r.MatchStart(0) >= 1);
            if (!(modifiers & 64)) {
                // Each search starts after the previous match.
                Check(r.MatchStart(0) + r.MatchLength(0) >= previousEnd);
                previousEnd = r.MatchStart(0) + r.MatchLength(0);
            }
        }
    } catch (const EMyRegex& e) {
        Check(e.ErrorCode() != 0);
        Check(r.TakeLastError() == e.ErrorCode());
        return e.ErrorCode() == 9999;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t modifiers = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t nul = rest.find('\0');
    const std::string_view expression = rest.substr(0, nul);
    const std::string_view subject =
        nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    if (expression.size() > MaxExpression || subject.size() > MaxSubject)
        return 0;
    // The helpers would spend the same step budget again.
    if (RunEngine(modifiers, Utf8ToUtf16(expression), Utf8ToUtf16(subject)))
        return 0;

    std::int32_t position = 0, length = 0;
    if (RegexFind(subject, expression, position, length, false) && position > 0)
        Check(length > 0 && std::size_t(position - 1 + length) <= subject.size());
    Check(RegexFirstMatch(subject, expression, false).size() <= subject.size());
    const std::string all = RegexMatchAll(subject, expression, false);
    Check(all.empty() || (all.size() >= 2 && all.compare(all.size() - 2, 2, "\r\n") == 0));
    const std::string replaced = RegexReplaceAll(subject, expression, "<$0>", false);
    Check(replaced.size() >= subject.size());
    return 0;
}
