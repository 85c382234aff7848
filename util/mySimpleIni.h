// A reader for text files of key=value lines. It only reads, and it ignores sections: a key is
// found wherever its line stands.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class TMySimpleIni {
public:
    explicit TMySimpleIni(std::string fileName);

    // Reads the file as UTF-8 text and takes its lines; false, and no lines, when it cannot be
    // read.
    bool Load(const std::string& fileName);
    // Replaces the lines by those of text, each without its leading characters below 33.
    void SetText(std::string_view text);
    // The value of the first line whose key matches, ignoring ASCII case, or def. "\10", "\13"
    // and "\92" in the value become LF, CR and "\"; the value is trimmed.
    std::string ReadValue(std::string_view key, std::string_view def) const;

    const std::string& FileName() const { return FFileName; }
    const std::vector<std::string>& Lines() const { return FLines; }

private:
    std::string FFileName;
    std::vector<std::string> FLines;
};

// The value of key in the file, or def when the file or the key is missing.
std::string ReadSimpleIniValue(const std::string& fileName, std::string_view key,
                               std::string_view def);
