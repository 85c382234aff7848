// The small text routines that the whole system shares.
//
// Texts are UTF-8 byte strings. Lengths, counts and positions count bytes, and a "character" of
// the byte-wise routines is one byte. Positions are 1-based, as in the run-time library's Pos
// and Copy: the first byte is at position 1, and 0 means "not found".
#pragma once
#include "platform/graphics.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Characters and bytes.
std::string TrimText(std::string_view text); // drops leading and trailing bytes below 33
bool IsBlank(std::string_view text);
std::string RemoveChar(std::string_view text, char ch);
std::string ReplaceChar(std::string_view text, char from, char to);
// Overwrites count bytes from the 1-based position start with ch; the part of the range that
// lies outside the text is left out.
void FillChars(std::string& text, char ch, int start, int count);
int CountChar(std::string_view text, char ch);
std::string KeepDigits(std::string_view text);
std::string RemoveLineBreaks(std::string_view text); // without TAB, LF and CR
std::string RemoveWhitespace(std::string_view text); // without TAB, LF, CR and space
std::string CrLfToCr(std::string_view text);
std::string CollapseDoubleSpaces(std::string_view text);
// TAB, LF and CR become spaces, runs of spaces one space, and the result is trimmed.
std::string CollapseWhitespace(std::string_view text);
std::string RightChars(std::string_view text, int n);
std::string LeftChars(std::string_view text, int n);
std::string RepeatStr(std::string_view text, int n);
// Case-sensitive; false for an empty prefix.
bool StartsWith(std::string_view text, std::string_view prefix);
// Ignoring the case of ASCII letters; true for an empty prefix.
bool StartsWithText(std::string_view text, std::string_view prefix);
int LastPos(std::string_view sub, std::string_view text);
// The first occurrence at or after start (start below 1 counts as 1).
int PosFrom(std::string_view sub, std::string_view text, int start);
// Non-overlapping occurrences, scanning left to right.
int CountSubstr(std::string_view text, std::string_view sub);
// Returns the part before the first TAB, LF or CR and removes it and that one separator from
// text; without a separator returns the whole text and leaves it empty.
std::string CutFirstLine(std::string& text);
// CutFirstLine into line; false when both line and the remaining text are blank.
bool TakeFirstLine(std::string& text, std::string& line);
std::string IfThenStr(bool condition, std::string_view a, std::string_view b);
std::int32_t IfThenInt(bool condition, std::int32_t a, std::int32_t b);
// value raised to low, then lowered to high (so high wins when low > high).
std::int32_t ClampInt(std::int32_t value, std::int32_t low, std::int32_t high);
std::int32_t IntMax(std::int32_t a, std::int32_t b);
std::int64_t Int64Max(std::int64_t a, std::int64_t b);
std::int64_t Int64Min(std::int64_t a, std::int64_t b);
// Whole seconds between now and time, always zero or positive.
std::int64_t SecondsFromNow(std::chrono::system_clock::time_point time);

// Number conversions.
// The number made of the digits of text, negated when the trimmed text begins with "-"; def
// when there is no digit or the number does not fit 32 bits.
std::int32_t DigitsToIntDef(std::string_view text, std::int32_t def);
std::int32_t DigitsToInt(std::string_view text);
// A hexadecimal text, optionally after "$" or a two-character prefix such as "0x"; more than 8
// digits wrap around. Throws EConvertError for a character that is not a digit.
std::int32_t HexToInt(std::string_view text);
// "rrggbb" to the colour value $00BBGGRR; 0 when the text is not hexadecimal.
TColor HtmlColorToColor(std::string_view text);

// Case and replacement. The case conversions keep the byte length of every character: a
// character whose other case has another UTF-8 length, and any byte that is not part of
// well-formed UTF-8, stays as it is.
bool IsAsciiText(std::string_view text);
// Only the ASCII letters change; every other byte stays.
char AsciiLower(char c);
char AsciiUpper(char c);
std::string AsciiLowerCase(std::string_view text);
std::string AsciiUpperCase(std::string_view text);
std::string FastLowerCase(std::string_view text);
std::string FastUpperCase(std::string_view text);
std::u16string FastLowerCaseUtf16(std::u16string_view text);
char16_t LowerCaseUnit(char16_t unit);
// Builds the case tables now instead of at their first use.
void BuildLowerCaseTable();
// Every non-overlapping occurrence of oldText, found left to right, replaced by newText.
std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText,
                       bool ignoreCase);
std::string ReplaceAllCore(std::string_view text, std::string_view oldText,
                           std::string_view newText, bool ignoreCase);

// prefix + local time as "yyyymmddhhnnsszzz" + a counter from 1 to 999999 that wraps. Safe from
// any thread (takes the file lock).
std::string UniqueId(std::string_view prefix);
// Sets the unique-id counter to 1, so that the next id ends in 2.
void ResetUniqueIdCounter();

// Byte length of the well-formed UTF-8 sequence that starts at text[pos], or 0 when the bytes
// there are not one (bad lead byte, wrong or missing continuation, overlong form, surrogate,
// beyond U+10FFFF).
std::size_t WellFormedUtf8Length(std::string_view text, std::size_t pos);
