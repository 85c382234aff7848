// The regular-expression helpers.
#include "util/mytool_regex.h"

#include <vector>

#include "platform/text.h"
#include "util/myregex.h"
#include "util/mytool_seams.h"
#include "util/mytool_startup.h"
#include "util/mytool_strings.h"

namespace {

// The caller's UTF-8 text as UTF-16, with the byte position of every unit, so that match
// bounds cut the caller's own bytes. A unit in the middle of a character (the second of a
// surrogate pair) maps to the end of that character, so no cut splits a character. A byte
// that is not well-formed UTF-8 is one U+FFFD.
struct TUnitText {
    std::u16string Units;
    std::vector<std::size_t> Bytes; // one more than units: the end of the text
};

// Walks the text one well-formed character at a time, so that Units and Bytes grow in step. For a
// text of "a", "é" and one emoji (1, 2 and 4 bytes) Units gets 4 entries and Bytes gets 0, 1, 3,
// 7, 7: the emoji is two units, and the last 7 is the end of the text.
TUnitText ToUnits(std::string_view text) {
    TUnitText out;
    out.Units.reserve(text.size());
    out.Bytes.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = WellFormedUtf8Length(text, i);
        // A bad byte uses up one byte and one unit, so decoding resumes at the very next byte and
        // can find a good character there.
        if (len == 0) {
            out.Units.push_back(u'\uFFFD');
            out.Bytes.push_back(i);
            ++i;
            continue;
        }
        const std::u16string units = Utf8ToUtf16(text.substr(i, len));
        out.Units += units;
        out.Bytes.push_back(i);
        if (units.size() == 2)
            out.Bytes.push_back(i + len);
        i += len;
    }
    // Without this closing entry, Piece and RegexFind would read past the vector for a match that
    // reaches the end of the text.
    out.Bytes.push_back(text.size());
    return out;
}

// The caller's bytes of the units from start (0-based) for count units.
std::string_view Piece(std::string_view text, const TUnitText& units, std::int32_t start,
                       std::int32_t count) {
    // The end is looked up as the start of the unit after the piece, so start + count may equal
    // the number of units but not exceed it. A count of 0 gives an empty piece.
    const std::size_t from = units.Bytes[std::size_t(start)];
    const std::size_t to = units.Bytes[std::size_t(start + count)];
    return text.substr(from, to - from);
}

// A new engine object with the helpers' modifiers, the lower-cased pattern as its expression.
void Prepare(TMyRegex& regex, std::string_view pattern) {
    SetRegexModifiers(regex);
    regex.SetExpression(LowerCasePattern(Utf8ToUtf16(pattern)));
}

} // namespace

void SetRegexModifiers(TMyRegex& regex) {
    // Off although the helpers ignore case: Prepare lower-cases the pattern and the callers
    // lower-case the text, both through the same table, so the two sides already agree.
    regex.SetIgnoreCase(false);
    regex.SetCyrillicRange(false);
    regex.SetDotMatchesAll(true);
    regex.SetGreedy(true);
    regex.SetMultiLine(false);
    regex.SetExtended(false);
}

// Works on pairs after a backslash: "A\WB" becomes "a\Wb", and in "\\A" the two backslashes form
// the pair, so the "A" is lowered. A backslash at the very end moves the index past the end and
// the loop stops.
std::u16string LowerCasePattern(std::u16string_view pattern) {
    std::u16string out(pattern);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == u'\\')
            ++i; // the escaped unit keeps its case: "\W" is not "\w"
        else
            out[i] = LowerCaseUnit(out[i]);
    }
    return out;
}

std::string UnwrapRegexTerm(std::string_view pattern) {
    // The lowered, trimmed copy just decides whether the wrapping is there. The result is cut from
    // the pattern itself, so its letter case survives: " Regex (A(b)C) " gives "A(b)C".
    const std::string lowered = TrimText(FastLowerCase(pattern));
    if (lowered.rfind("regex", 0) != 0)
        return std::string(pattern);
    const std::string rest = TrimText(std::string_view(lowered).substr(5));
    if (rest.empty() || rest.front() != '(' || rest.back() != ')')
        return std::string(pattern);
    const std::size_t open = pattern.find('(');
    const std::size_t close = pattern.rfind(')');
    // "regex()" has nothing between its parentheses and comes back whole, so it is searched for as
    // written instead of turning into an empty pattern.
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open + 1)
        return std::string(pattern);
    return std::string(pattern.substr(open + 1, close - open - 1));
}

bool ReportRegexError(bool failed, TMyRegex& regex, std::string_view pattern, bool showErrors) {
    const std::int32_t code = regex.TakeLastError();
    const bool deep = regex.RecursionDepth() > TMyRegex::MaxRecursionDepth;
    if (!failed && code == 0 && !deep)
        return false;
    std::string message;
    // The depth is tested before the code, so a run that went too deep gets this message whatever
    // error code it also left.
    if (deep) {
        message = "The following regular expression exceeded internal memory limits. Please "
                  "check your regular expression for massive backtracking which may be the cause "
                  "of that problem.";
    } else if (code != 0) {
        std::string text;
        // ErrorText can itself throw for a code. The text then comes from code 1011, while the
        // message still shows the original number.
        try {
            text = Utf16ToUtf8(regex.ErrorText(code));
        } catch (const EMyRegex&) {
            text = Utf16ToUtf8(regex.ErrorText(1011));
        }
        // The engine's texts name it "TMyRegex" or begin with "Regex": the box says "REGEX".
        text = ReplaceAll(text, "TMyRegex", "REGEX", true);
        if (text.rfind("Regex ", 0) == 0)
            text.replace(0, 5, "REGEX");
        message = "Error #" + std::to_string(code) + ": " + text;
    } else {
        message = "Error executing regular expression.";
    }
    // A hook that is not installed means no box. The return value is true all the same, so callers
    // learn of the failure whether or not it was shown. The pattern is escaped because the dialog
    // reads its text as markup.
    if (showErrors && IsMainThread() && UtilitySeams().MessageDialog)
        UtilitySeams().MessageDialog("Error executing regular expression",
                                     message + "\r\n\r\nREGEX:\r\n<b>" + EscapeMarkup(pattern) +
                                         "</b>");
    return true;
}

bool RegexFind(std::string_view text, std::string_view pattern, std::int32_t& position,
               std::int32_t& length, bool showErrors) {
    // Set before anything can return, so an empty pattern, which counts as success without a
    // match, leaves both at -1.
    position = -1;
    length = -1;
    const std::string used = UnwrapRegexTerm(pattern);
    if (used.empty())
        return true;
    // Declared outside the try block so that ReportRegexError can still read its error code and
    // depth after an exception.
    TMyRegex regex;
    bool failed = false;
    try {
        Prepare(regex, used);
        const TUnitText units = ToUnits(text);
        // Lower-casing maps unit to unit and never changes their number, so match positions in the
        // lowered text are also valid indexes into units.Bytes.
        if (regex.Exec(FastLowerCaseUtf16(units.Units))) {
            const std::int32_t s = regex.MatchStart(0), n = regex.MatchLength(0);
            if (s >= 1 && n >= 1) {
                // MatchStart counts from 1. For "éa" and the pattern "a", s is 2 and n is 1; Bytes
                // is 0, 2, 3, so from is 2 and to is 3, giving position 3 and length 1.
                const std::size_t from = units.Bytes[std::size_t(s - 1)];
                const std::size_t to = units.Bytes[std::size_t(s - 1 + n)];
                // A match on just the second unit of a surrogate pair has both bounds at the end
                // of that character. It covers no bytes and is reported as no match.
                if (to > from) {
                    position = std::int32_t(from) + 1;
                    length = std::int32_t(to - from);
                }
            }
        }
    } catch (...) {
        failed = true;
    }
    if (ReportRegexError(failed, regex, pattern, showErrors)) {
        position = -1;
        length = -1;
        return false;
    }
    return true;
}

std::string RegexFirstMatch(std::string_view text, std::string_view pattern, bool showErrors) {
    std::int32_t position = -1, length = -1;
    // RegexFind also returns true when nothing matched, so the position and length have to be
    // checked as well.
    if (!RegexFind(text, pattern, position, length, showErrors) || position < 1 || length < 1)
        return {};
    return std::string(text.substr(std::size_t(position - 1), std::size_t(length)));
}

std::string RegexMatchAll(std::string_view text, std::string_view pattern, bool showErrors) {
    // The pattern is used as given here and in RegexReplaceAll: neither removes a "regex(" ... ")"
    // wrapping, unlike RegexFind.
    if (pattern.empty())
        return {};
    TMyRegex regex;
    std::string result;
    bool failed = false;
    try {
        Prepare(regex, pattern);
        const TUnitText units = ToUnits(text);
        for (bool found = regex.Exec(FastLowerCaseUtf16(units.Units)); found;
             found = regex.ExecNext()) {
            result += Piece(text, units, regex.MatchStart(0) - 1, regex.MatchLength(0));
            result += "\r\n";
        }
    } catch (...) {
        failed = true;
    }
    // An error part of the way through drops the matches collected so far.
    if (ReportRegexError(failed, regex, pattern, showErrors))
        return {};
    return result;
}

std::string RegexReplaceAll(std::string_view text, std::string_view pattern,
                            std::string_view replacement, bool showErrors) {
    if (pattern.empty())
        return std::string(text);
    TMyRegex regex;
    std::string result;
    bool failed = false;
    try {
        Prepare(regex, pattern);
        const TUnitText units = ToUnits(text);
        // The end of the previous match. With "a1b22", the pattern "\d+" and the replacement
        // "<$0>", start goes 0, 2, 5 and the result grows to "a<1>b<22>".
        std::int32_t start = 0; // in units, 0-based
        bool any = false;
        for (bool found = regex.Exec(FastLowerCaseUtf16(units.Units)); found;
             found = regex.ExecNext()) {
            any = true;
            const std::int32_t s = regex.MatchStart(0) - 1, n = regex.MatchLength(0);
            result += Piece(text, units, start, s - start);
            // "$0" is the one placeholder known here; text such as "$1" is copied as it stands.
            result += ReplaceAll(replacement, "$0", Piece(text, units, s, n), false);
            start = s + n;
        }
        if (!any)
            return std::string(text);
        result += Piece(text, units, start, std::int32_t(units.Units.size()) - start);
    } catch (...) {
        failed = true;
    }
    if (ReportRegexError(failed, regex, pattern, showErrors))
        return std::string(text);
    return result;
}
