// A stand-in for the picture converter: reads /file="source" and /out="output" from its command
// line and writes a 24 by 24 green BMP to output when the source exists; a copy whose name holds
// "empty" writes nothing.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring Quoted(const std::wstring& line, const std::wstring& key) {
    const std::size_t at = line.find(key + L"=\"");
    if (at == std::wstring::npos)
        return {};
    const std::size_t from = at + key.size() + 2;
    return line.substr(from, line.find(L'"', from) - from);
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

} // namespace

int main() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (std::wstring(self).find(L"empty") != std::wstring::npos)
        return 0;
    const std::wstring line = GetCommandLineW();
    const std::wstring source = Quoted(line, L"/file"), output = Quoted(line, L"/out");
    if (source.empty() || output.empty() ||
        GetFileAttributesW(source.c_str()) == INVALID_FILE_ATTRIBUTES)
        return 1;
    const int side = 24;
    std::vector<unsigned char> bmp{'B', 'M'};
    Put32(bmp, 54 + side * side * 4);
    Put32(bmp, 0);
    Put32(bmp, 54);
    Put32(bmp, 40);
    Put32(bmp, side);
    Put32(bmp, side);
    bmp.insert(bmp.end(), {1, 0, 32, 0});
    for (int i = 0; i < 6; ++i)
        Put32(bmp, 0);
    for (int i = 0; i < side * side; ++i)
        Put32(bmp, 0x0000C000);
    FILE* f = _wfopen(output.c_str(), L"wb");
    if (!f)
        return 1;
    fwrite(bmp.data(), 1, bmp.size(), f);
    fclose(f);
    return 0;
}
