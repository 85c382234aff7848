/*
 * Builds the text of the thread stacks, sorts it for the error log and handles the walker's
 * command line. The walker adds an empty line, a header and frame lines for each thread, and
 * FormatProcessStacks relies on this layout to cut the text into blocks again. ParseFrameLine
 * reads back the addresses AddFrame wrote, which decides whether a block counts as the program's
 * own.
 */
#include "diagnostics/uMyWinCallstack.h"

#include "diagnostics/uMyMapFile.h"
#include "diagnostics/uMyTraceText.h"
#include "diagnostics/uMyTraceUtils.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* CrLf = "\r\n";
constexpr char GroupBreak = '\x07'; // stands for CR LF inside a group

std::string Replaced(std::string text, std::string_view what, std::string_view with) {
    // The search goes on behind the inserted text, so a replacement is not searched again. The
    // searched text must not be empty, or the loop would not end.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A group holds a frame of the program's own image.
bool HasOwnFrame(std::string_view group) {
    for (std::size_t from = 0; from < group.size();) {
        std::size_t end = group.find(GroupBreak, from);
        if (end == std::string_view::npos)
            end = group.size();
        std::uint64_t address = 0;
        // AddFrame puts a blank before the bracket, hence the trimming. Header lines fail the
        // parse and are passed over.
        if (ParseFrameLine(TraceTrimControls(group.substr(from, end - from)), address) &&
            IsOwnImageAddress(address))
            return true;
        from = end + 1;
    }
    return false;
}

} // namespace

bool ParseFrameLine(std::string_view s, std::uint64_t& address) {
    // "[x", 16 digits and "]" make 19 characters, with the closing bracket at index 18. A symbol
    // may follow.
    if (s.size() < 19 || s.rfind("[x", 0) != 0 || s[18] != ']')
        return false;
    address = 0;
    for (std::size_t i = 2; i < 18; ++i) {
        const int digit = HexDigitValue(s[i]);
        // After a bad digit address holds a partial value, so callers may use it only when the
        // result is true.
        if (digit < 0)
            return false;
        address = address * 16 + std::uint64_t(digit);
    }
    return true;
}

void TStackText::AddStackLine(std::string_view line) {
    FText.append(line).append(CrLf);
}

void TStackText::AddThreadHeader(std::uint32_t threadId, std::string_view name) {
    const std::string stars(46, '*');
    AddStackLine(stars);
    std::string header = "* Thread (#" + std::to_string(threadId) + ")";
    if (!name.empty())
        header.append(" - ").append(name);
    AddStackLine(header);
    AddStackLine(stars);
}

void TStackText::AddFrame(std::uint64_t address, std::string_view symbol) {
    char text[32];
    // 20 characters and the NUL fit into the 32 bytes: address 0x401000 gives "
    // [x0000000000401000]".
    std::snprintf(text, sizeof text, " [x%016llX]", static_cast<unsigned long long>(address));
    std::string line = text;
    if (!symbol.empty())
        line.append(" ").append(symbol);
    AddStackLine(line);
}

void TStackText::FormatProcessStacks(bool includeAll) {
    std::vector<std::string> lines;
    ForEachTraceLine(FText, [&](std::string_view line) { lines.emplace_back(line); });
    // From the last line up: a frame line opens a block, which takes the lines above it up to
    // the empty line before the thread's header; each block is one thread with frames.
    std::vector<std::string> kept, groups;
    bool inBlock = false;
    std::string block;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const std::string trimmed = TraceTrimControls(*it);
        // Outside a block, the header of a thread without frames or an error line below the last
        // frame does not match here and ends up in kept.
        if (!inBlock && trimmed.rfind("[x", 0) == 0) {
            inBlock = true;
            block = *it;
        } else if (inBlock && it->empty()) {
            inBlock = false;
            groups.push_back(Replaced(TraceTrimControls(block), CrLf, std::string(1, GroupBreak)));
            block.clear();
        } else if (inBlock) {
            // The walk goes upwards, so each line is put in front of those already taken.
            block = *it + CrLf + block;
        } else {
            kept.push_back(*it);
        }
    }
    if (inBlock) // the first thread's block reaches the top of the text
        groups.push_back(Replaced(TraceTrimControls(block), CrLf, std::string(1, GroupBreak)));
    std::reverse(kept.begin(), kept.end());
    std::reverse(groups.begin(), groups.end()); // the order of the walk
    std::string remaining;
    for (std::size_t i = 0; i < kept.size(); ++i)
        remaining += kept[i] + (i + 1 < kept.size() ? CrLf : "");
    std::string result = TraceTrimControls(remaining) + CrLf + CrLf;
    std::vector<std::string> others;
    for (const std::string& group : groups) {
        if (HasOwnFrame(group))
            result += group + CrLf + CrLf;
        else
            others.push_back(group);
    }
    // Without includeAll these threads are lost from the text, since FText is overwritten below.
    if (includeAll) {
        result += std::string(56, '=') + CrLf + CrLf;
        for (const std::string& group : others)
            result += TraceReplaceAllNoCase(group, "* Thread (#", "* ExtThread (#") + CrLf + CrLf;
    }
    FText = Replaced(result, std::string(1, GroupBreak), CrLf);
}

std::string GetParamValue(std::string_view commandLine, std::string_view name) {
    std::string key;
    for (const char c : name)
        if (c != '=')
            key += c;
    // Callers may pass "/pid" or "/pid=": both give the key "/pid=".
    key += '=';
    const auto lower = [](std::string_view text) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return out;
    };
    // Lowering changes only ASCII letters and no lengths, so the position also fits the original
    // text, from which the value is taken with its case kept.
    const std::size_t at = lower(commandLine).find(lower(key));
    if (at == std::string::npos)
        return "";
    // In /pid="42" the key ends before index 5, the quotation marks are at 5 and 8, and the two
    // characters between them are the value.
    const std::size_t open = commandLine.find('"', at + key.size());
    if (open == std::string_view::npos)
        return "";
    const std::size_t close = commandLine.find('"', open + 1);
    if (close == std::string_view::npos)
        return "";
    return std::string(commandLine.substr(open + 1, close - open - 1));
}

std::string WalkerParameters(std::uint32_t processId, std::string_view outputPath) {
    // The quotation marks are required, because GetParamValue reads the value between them.
    return "/pid=\"" + std::to_string(processId) + "\" /out=\"" + std::string(outputPath) + "\"";
}
