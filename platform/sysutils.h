// The exception classes of the run-time library, and its number and file-name helpers.
#pragma once
#include <stdexcept>
#include <string>

// The base of every exception the program raises on purpose.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text that is not a number of the wanted kind.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Compares two UTF-8 texts ignoring case, by the user's locale: negative, zero or positive.
int AnsiCompareText(const std::string& a, const std::string& b);
// A key whose byte order (as std::string compares) is the order of AnsiCompareText, for sorting
// many texts without comparing each pair anew.
std::string AnsiSortKey(const std::string& text);

// The path with its extension (from the last "." of the file name on) replaced by ext, or ext
// appended when the file name has none.
std::string ChangeFileExt(const std::string& path, const std::string& ext);

// The full path of the program file (the running executable).
std::string ProgramFilePath();

// The number in a float pattern: "0" a digit place always written, "#" one written only when
// needed, one "." the decimal point (always "."), "," anywhere before it groups the thousands
// with ","; other characters before the first and after the last digit place are written as
// they stand. Halves round away from zero on the decimal digits of the number as written
// shortest ("0.95" with one decimal gives "1.0"). An empty pattern gives the shortest form.
std::string FormatFloat(double value, const std::string& pattern);
