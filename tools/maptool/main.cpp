// driftpad_maptool: appends the symbol map of an unstripped program to its stripped copy.
//
//   driftpad_maptool --exe UNSTRIPPED --append-to STRIPPED --source-root DIR
//                    --nm NM --objdump OBJDUMP --password-file FILE [--listing FILE]
//
// The map password is DRIFTPAD_MAP_PASSWORD of the environment, or else the content of the
// password file (the build folder's throwaway one); it is never given on the command line.
#include "tools/maptool/maptool.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#define popen _popen
#define pclose _pclose
#endif

namespace {

// Binary mode keeps the bytes as they are, which PeImageBase needs because it reads at fixed
// offsets. An empty file gives an empty string, and only a file that does not open throws.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes a path one word of a shell command line. Outside Windows the four characters that stay
// special within double quotes get a backslash, so the path a$b becomes "a\$b" with its quotes.
std::string Quoted(const std::string& path) {
#ifdef _WIN32
    return "\"" + path + "\""; // Windows paths hold no quotes
#else
    std::string out = "\"";
    for (const char c : path) {
        if (c == '"' || c == '\\' || c == '$' || c == '`')
            out += '\\';
        out += c;
    }
    return out + "\"";
#endif
}

// The standard output of a command, which must succeed.
std::string CommandOutput(const std::string& command) {
#ifdef _WIN32
    // cmd.exe takes the outer quotes off a command line that begins with one.
    std::FILE* pipe = popen(("\"" + command + "\"").c_str(), "rb");
#else
    std::FILE* pipe = popen(command.c_str(), "r");
#endif
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::string out;
    char buffer[1 << 16];
    // The output can be longer than the buffer, so it is read piece by piece until fread gives 0.
    // Reading to the end before pclose also keeps the command from blocking on a full pipe.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        out.append(buffer, n);
    // The exit status is known only here. A failed command throws even if it printed something, so
    // that no map is built from half an output.
    if (pclose(pipe) != 0)
        throw std::runtime_error("failed: " + command);
    return out;
}

std::string Trimmed(std::string text) {
    // Every byte up to the space counts as blank, line ends included. Without the cast, bytes from
    // 0x80 up could be negative chars and would be cut off as blanks too.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

// The image base of a 64-bit PE file, or 0.
std::uint64_t PeImageBase(const std::string& file) {
    // Reads four bytes as a little-endian number, from the highest byte down: 0B 02 00 00 gives
    // 0x20B. It checks no bounds, so the size tests below must come before each use.
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(file[at + std::size_t(i)]);
        return v;
    };
    if (file.size() < 0x40 || file.compare(0, 2, "MZ") != 0)
        return 0;
    const std::size_t pe = u32(0x3C);
    // The 24 bytes are the signature and the COFF header, and the 32 after them reach to the end
    // of the image base field. The explicit length 4 keeps the two zero bytes in the compared
    // string.
    if (file.size() < pe + 24 + 32 || file.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
        return 0;
    const std::size_t optional = pe + 24;
    if (u32(optional) % 0x10000 != 0x20B) // PE32+
        return 0;
    // The high half lies behind the low one. A base of 0x100000000 is stored as 0 at offset 24 and
    // 1 at offset 28; the cast must come before the shift, or the high half would be lost.
    return std::uint64_t(u32(optional + 28)) << 32 | u32(optional + 24);
}

// The full paths of the files below root by bare name, the build folders left out; a name that
// two files share resolves to nothing.
std::map<std::string, std::string> SourcesByName(const std::filesystem::path& root) {
    std::map<std::string, std::string> byName;
    std::map<std::string, int> count;
    namespace fs = std::filesystem;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name == "build" || name.front() == '.')) {
            // Must be called before the iterator moves on, as the next increment would otherwise
            // enter the folder.
            it.disable_recursion_pending();
            continue;
        }
        // Counting goes on after the first file of a name, so that shared names can be told apart
        // once the walk is over.
        if (it->is_regular_file() && ++count[name] == 1)
            byName[name] = it->path().generic_string();
    }
    for (const auto& [name, n] : count)
        if (n > 1)
            byName.erase(name);
    return byName;
}

} // namespace

// Returns 2 for a missing option, 1 for a failure and 0 for success. The map text is built
// completely before the output is opened, so a failure up to then leaves the stripped program as
// it was.
int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    // Options are taken in pairs. A last option without a value is not stored, and a repeated one
    // keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2)
        args[argv[i]] = argv[i + 1];
    for (const char* required :
         {"--exe", "--append-to", "--source-root", "--nm", "--objdump", "--password-file"})
        if (!args.count(required)) {
            std::cerr << "driftpad_maptool: " << required << " is missing\n";
            return 2;
        }
    try {
        const std::string exe = args["--exe"];
        // The map holds offsets from this base, so another base would shift every address. A file
        // that is no 64-bit PE gives 0 and stops here as well.
        if (PeImageBase(ReadFile(exe)) != maptool::ImageBase)
            throw std::runtime_error(exe + " is not linked at image base 0x100000000");
        const char* fromEnvironment = std::getenv("DRIFTPAD_MAP_PASSWORD");
        // A variable that is set but empty falls back to the file. Trimming keeps the line end of
        // the password file out of the password.
        const std::string password =
            Trimmed(fromEnvironment && *fromEnvironment ? std::string(fromEnvironment)
                                                        : ReadFile(args["--password-file"]));
        if (password.empty())
            throw std::runtime_error("the map password is empty");

        // Made absolute so that the paths found below it and the root handed to BuildMapText begin
        // alike; OwnSourcePath compares them as text.
        const std::filesystem::path root = std::filesystem::absolute(args["--source-root"]);
        const std::map<std::string, std::string> sources = SourcesByName(root);
        // A name that is unknown or shared comes back bare. It then does not begin with the root,
        // so its code is not counted as own.
        const auto resolve = [&](std::string_view name) {
            const auto it = sources.find(std::string(name));
            return it == sources.end() ? std::string(name) : it->second;
        };
        const std::vector<maptool::TSymbol> symbols = maptool::ParseNmText(
            CommandOutput(Quoted(args["--nm"]) + " -C --defined-only -n " + Quoted(exe)));
        const maptool::TLineTable lines = maptool::ParseDecodedLines(
            CommandOutput(Quoted(args["--objdump"]) + " --dwarf=decodedline " + Quoted(exe)),
            resolve);
        const maptool::TMapBuild build =
            maptool::BuildMapText(symbols, lines, root.generic_string(), password);
        if (build.Functions.empty())
            throw std::runtime_error(exe + " has no line tables of code below " +
                                     root.generic_string());

        std::ofstream out(args["--append-to"], std::ios::binary | std::ios::app);
        out << maptool::MapBlock(maptool::CompressMapText(build.Text));
        // Writes are buffered, so an error such as a full disk may show only at the flush.
        if (!out.flush())
            throw std::runtime_error("cannot append to " + args["--append-to"]);
        // The listing comes after the map, so if it fails the tool returns 1 although the block
        // has already been appended.
        if (args.count("--listing")) {
            std::ofstream listing(args["--listing"], std::ios::binary);
            listing << maptool::ListingText(build);
            if (!listing.flush())
                throw std::runtime_error("cannot write " + args["--listing"]);
        }
        std::cout << "driftpad_maptool: " << build.Functions.size() << " functions mapped into "
                  << args["--append-to"] << "\n";
    } catch (const std::exception& e) {
        std::cerr << "driftpad_maptool: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
