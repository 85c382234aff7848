// The regular-expression helpers: the engine run once per call on UTF-8 text, letter case
// ignored, its failures turned into a message. They never throw, so they may run on any thread;
// the error box shows only on the main thread and only when asked for.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class TMyRegex;

// Position (1-based) and length in bytes of the first match; both -1 when the first match is
// empty or there is none. False only after an error. A pattern written as "regex(" ... ")" is
// searched for without that wrapping.
bool RegexFind(std::string_view text, std::string_view pattern, std::int32_t& position,
               std::int32_t& length, bool showErrors);
// The text of the first match found by RegexFind; empty when there is none or on error.
std::string RegexFirstMatch(std::string_view text, std::string_view pattern, bool showErrors);
// Every match, each followed by CR LF; empty when there is none or on error.
std::string RegexMatchAll(std::string_view text, std::string_view pattern, bool showErrors);
// The text with every match replaced by the template, in which "$0" stands for the match; the
// text unchanged on error.
std::string RegexReplaceAll(std::string_view text, std::string_view pattern,
                            std::string_view replacement, bool showErrors);

// Building blocks of the four.
// i off, r off, s on, g on, m off, x off.
void SetRegexModifiers(TMyRegex& regex);
// Every unit through the lower-case table, except a backslash and the unit after it.
std::u16string LowerCasePattern(std::u16string_view pattern);
// The part between the first "(" and the last ")" of a pattern written as "regex(" ... ")".
std::string UnwrapRegexTerm(std::string_view pattern);
// Whether the run failed (failed set, an error code in the object, or the recursion guard
// passed); then shows the error box when showErrors is set and the caller is the main thread.
bool ReportRegexError(bool failed, TMyRegex& regex, std::string_view pattern, bool showErrors);
