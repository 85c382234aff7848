/*
 * Splits a text into left-trimmed lines and looks a key up by scanning them from the top. Load
 * goes through SetText, so a failed read also replaces the earlier lines, by none. Escapes stay in
 * the stored lines and are decoded at each ReadValue.
 */
#include "util/mySimpleIni.h"

#include "util/mytool_files.h"
#include "util/mytool_strings.h"

#include <utility>

namespace {

std::string LeftTrim(std::string_view line) {
    std::size_t first = 0;
    // Without the cast, the bytes of non-ASCII UTF-8 characters would be negative where char is
    // signed, and would be trimmed too.
    while (first < line.size() && static_cast<unsigned char>(line[first]) < 33)
        ++first;
    return std::string(line.substr(first));
}

bool SameAsciiUpper(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
        if (up(a[i]) != up(b[i]))
            return false;
    }
    return true;
}

} // namespace

TMySimpleIni::TMySimpleIni(std::string fileName) : FFileName(std::move(fileName)) {}

bool TMySimpleIni::Load(const std::string& fileName) {
    FFileName = fileName;
    std::string text;
    const bool ok = ReadUtf8File(fileName, text);
    SetText(ok ? text : std::string());
    return ok;
}

void TMySimpleIni::SetText(std::string_view text) {
    // Lines end at CR LF, CR or LF; a break at the very end adds no empty line.
    FLines.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            FLines.push_back(LeftTrim(text.substr(start)));
            break;
        }
        FLines.push_back(LeftTrim(text.substr(start, end - start)));
        // CR LF is skipped as one break, so "a\r\n\r\nb" gives "a", "" and "b".
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

std::string TMySimpleIni::ReadValue(std::string_view key, std::string_view def) const {
    const std::string wanted = std::string(key) + "=";
    for (const std::string& line : FLines) {
        // A line shorter than the key and its "=" fails on size. A blank before the "=" also
        // prevents a match.
        if (!SameAsciiUpper(std::string_view(line).substr(0, wanted.size()), wanted))
            continue;
        std::string value = line.substr(wanted.size());
        value = ReplaceAll(value, "\\10", "\n", false);
        value = ReplaceAll(value, "\\13", "\r", false);
        // The backslash comes last: "\9210" ends as the text "\10", which an earlier replacement
        // would have turned into LF.
        value = ReplaceAll(value, "\\92", "\\", false);
        return TrimText(value);
    }
    return std::string(def);
}

std::string ReadSimpleIniValue(const std::string& fileName, std::string_view key,
                               std::string_view def) {
    TMySimpleIni ini(fileName);
    ini.Load(fileName);
    return ini.ReadValue(key, def);
}
