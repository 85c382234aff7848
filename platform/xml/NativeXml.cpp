#include "platform/xml/NativeXml.h"

#include "platform/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace {

enum : unsigned char { kSpace = 1, kNameStart = 2, kNameChar = 4 };

constexpr std::array<unsigned char, 256> MakeCharClasses() {
    std::array<unsigned char, 256> t{};
    for (int c : {' ', '\t', '\r', '\n'})
        t[c] = kSpace;
    for (int c = 0; c < 256; ++c) {
        // Bytes of UTF-8 sequences count as name characters, so names in any script pass.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80)
            t[c] = kNameStart | kNameChar;
        else if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            t[c] = kNameChar;
    }
    return t;
}
constexpr std::array<unsigned char, 256> kCharClasses = MakeCharClasses();

bool IsXmlSpace(char c) {
    return kCharClasses[static_cast<unsigned char>(c)] & kSpace;
}
bool IsXmlNameStart(char c) {
    return kCharClasses[static_cast<unsigned char>(c)] & kNameStart;
}
bool IsXmlNameChar(char c) {
    return kCharClasses[static_cast<unsigned char>(c)] & kNameChar;
}
char XmlLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (XmlLowerAscii(a[i]) != XmlLowerAscii(b[i]))
            return false;
    return true;
}

std::string_view TrimAsciiSpace(std::string_view s) {
    while (!s.empty() && IsXmlSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsXmlSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

void AppendName(std::string& out, std::string_view name) {
    if (name.empty()) {
        out += '_';
        return;
    }
    const std::size_t start = out.size();
    out += name;
    if (!IsXmlNameStart(out[start]))
        out[start] = '_';
    for (std::size_t i = start + 1; i < out.size(); ++i)
        if (!IsXmlNameChar(out[i]))
            out[i] = '_';
}

void AppendEscaped(std::string& out, std::string_view text) {
    std::size_t done = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity;
        switch (text[i]) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        default:
            continue;
        }
        out.append(text.data() + done, i - done);
        out += entity;
        done = i + 1;
    }
    out.append(text.data() + done, text.size() - done);
}

} // namespace

// The nodes and the text of one document. Nodes come from chunks that grow geometrically, so a
// small document costs one small block and a large one few allocations. The text read is kept
// whole, names and values point into it; texts set through the interface are copied into
// blocks of their own.
class TXmlNodeStore {
public:
    // `name` must stay valid as long as the store: a view of `Text` or of `Keep`.
    TXmlNode* NewNode(std::string_view name, TXmlNode* parent);
    std::string_view Keep(std::string_view text);

    // The text being read; the reader decodes references in it in place.
    std::string Text;

private:
    static constexpr std::size_t kFirstChunk = 32;
    static constexpr std::size_t kLargestChunk = 4096;
    static constexpr std::size_t kBlock = 16384;

    struct TChunk {
        std::unique_ptr<TXmlNode[]> Nodes;
        std::size_t Size = 0;
    };
    std::vector<TChunk> FChunks;
    std::size_t FChunkUsed = 0;
    std::vector<std::unique_ptr<char[]>> FBlocks;
    char* FBlockPos = nullptr;
    std::size_t FBlockLeft = 0;
};

TXmlNode* TXmlNodeStore::NewNode(std::string_view name, TXmlNode* parent) {
    if (FChunks.empty() || FChunkUsed == FChunks.back().Size) {
        const std::size_t size =
            FChunks.empty() ? kFirstChunk : std::min(FChunks.back().Size * 2, kLargestChunk);
        // The store owns its nodes; their constructor is private, so make_unique cannot
        // build them.
        FChunks.push_back({std::unique_ptr<TXmlNode[]>(new TXmlNode[size]), size});
        FChunkUsed = 0;
    }
    TXmlNode* node = &FChunks.back().Nodes[FChunkUsed++];
    node->FStore = this;
    node->FName = name;
    node->FParent = parent;
    if (parent) {
        if (parent->FLastChild)
            parent->FLastChild->FNextSibling = node;
        else
            parent->FFirstChild = node;
        parent->FLastChild = node;
    }
    return node;
}

std::string_view TXmlNodeStore::Keep(std::string_view text) {
    if (text.empty())
        return {};
    char* target;
    if (text.size() > kBlock / 4) {
        FBlocks.push_back(std::make_unique<char[]>(text.size()));
        target = FBlocks.back().get();
    } else {
        if (FBlockLeft < text.size()) {
            FBlocks.push_back(std::make_unique<char[]>(kBlock));
            FBlockPos = FBlocks.back().get();
            FBlockLeft = kBlock;
        }
        target = FBlockPos;
        FBlockPos += text.size();
        FBlockLeft -= text.size();
    }
    std::memcpy(target, text.data(), text.size());
    return std::string_view(target, text.size());
}

void TXmlNode::SetValue(std::string_view value) {
    FValue = FStore->Keep(value);
}

TXmlNode* TXmlNode::AddChild(std::string_view name) {
    return FStore->NewNode(FStore->Keep(name), this);
}

TXmlNode* TXmlNode::FindChild(std::string_view name) const {
    for (TXmlNode* child = FFirstChild; child; child = child->FNextSibling)
        if (SameNameIgnoringCase(child->FName, name))
            return child;
    return nullptr;
}

TXmlNode* TXmlNode::FindOrAddChild(std::string_view name) {
    TXmlNode* child = FindChild(name);
    return child ? child : AddChild(name);
}

std::string TXmlNode::ReadString(std::string_view name, std::string_view def) const {
    const TXmlNode* child = FindChild(name);
    return std::string(child ? child->FValue : def);
}

int TXmlNode::ReadInteger(std::string_view name, int def) const {
    const TXmlNode* child = FindChild(name);
    if (!child)
        return def;
    std::string_view text = TrimAsciiSpace(child->FValue);
    // from_chars takes a minus sign but no plus sign.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return def;
    return value;
}

bool TXmlNode::ReadBool(std::string_view name, bool def) const {
    const TXmlNode* child = FindChild(name);
    if (!child || child->FValue.empty())
        return def;
    switch (XmlLowerAscii(child->FValue[0])) {
    case 't':
    case 'y':
        return true;
    case 'f':
    case 'n':
        return false;
    default:
        return def;
    }
}

void TXmlNode::WriteString(std::string_view name, std::string_view value) {
    FindOrAddChild(name)->SetValue(value);
}

void TXmlNode::WriteInteger(std::string_view name, int value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    WriteString(name, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void TXmlNode::WriteBool(std::string_view name, bool value) {
    WriteString(name, value ? "True" : "False");
}

TNativeXml::TNativeXml() = default;

TNativeXml::TNativeXml(std::string_view rootName) : FStore(std::make_unique<TXmlNodeStore>()) {
    FRoot = FStore->NewNode(FStore->Keep(rootName), nullptr);
}

TNativeXml::~TNativeXml() = default;

TNativeXml::TNativeXml(TNativeXml&& other) noexcept
    : FStore(std::move(other.FStore)), FRoot(std::exchange(other.FRoot, nullptr)),
      FXmlFormat(other.FXmlFormat), FParseErrorMessage(std::move(other.FParseErrorMessage)) {
    other.FParseErrorMessage.clear();
}

TNativeXml& TNativeXml::operator=(TNativeXml&& other) noexcept {
    if (this != &other) {
        FStore = std::move(other.FStore);
        FRoot = std::exchange(other.FRoot, nullptr);
        FXmlFormat = other.FXmlFormat;
        FParseErrorMessage = std::move(other.FParseErrorMessage);
        other.FParseErrorMessage.clear();
    }
    return *this;
}

void TNativeXml::Clear() {
    FStore.reset();
    FRoot = nullptr;
    FParseErrorMessage.clear();
}

std::string TNativeXml::WriteToString() const {
    const bool readable = FXmlFormat == TXmlFormat::Readable;
    const std::string_view eol = readable ? "\r\n" : "";
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out += eol;
    auto indent = [&](int depth) {
        if (readable)
            out.append(static_cast<std::size_t>(depth) * 2, ' ');
    };
    auto closeTag = [&](const TXmlNode* node) {
        out += "</";
        AppendName(out, node->FName);
        out += '>';
        out += eol;
    };

    // Depth-first without recursion: down through first children, then along siblings, closing
    // parents on the way up.
    const TXmlNode* node = FRoot;
    int depth = 0;
    while (node) {
        indent(depth);
        out += '<';
        AppendName(out, node->FName);
        if (node->FValue.empty() && !node->FFirstChild) {
            out += "/>";
            out += eol;
        } else {
            out += '>';
            AppendEscaped(out, node->FValue);
            if (node->FFirstChild) {
                out += eol;
                node = node->FFirstChild;
                ++depth;
                continue;
            }
            closeTag(node);
        }
        while (node && !node->FNextSibling) {
            node = node->FParent;
            if (node) {
                --depth;
                indent(depth);
                closeTag(node);
            }
        }
        if (node)
            node = node->FNextSibling;
    }
    return out;
}

// Reads a text into a document in one pass over it, with the open elements as its stack (the
// parent links), so any input costs linear time and bounded stack. Names and values stay in
// the store's copy of the text; references are decoded in place, which never needs more room
// than the reference took.
class TXmlReader {
public:
    // `original` is the text before decoding, for the line numbers of a message.
    TXmlReader(TNativeXml& doc, TXmlNodeStore& store, std::string_view original)
        : FDoc(doc), FStore(store), FOriginal(original), FBegin(store.Text.data()), FPos(FBegin),
          FEnd(FBegin + store.Text.size()) {}

    // False when the reader stopped at damage; the message is then in the document.
    bool Run();

private:
    enum class TKind { Start, Empty, End, CData, Skip };
    struct TMarkup {
        TKind Kind = TKind::Skip;
        std::string_view Name;     // of an element
        char* TextBegin = nullptr; // of a CDATA section
        char* TextEnd = nullptr;
        char* Next = nullptr;
    };

    bool Scan(char* lt, TMarkup& m);
    bool ScanStartTag(char* lt, TMarkup& m);
    bool ScanEndTag(char* lt, TMarkup& m);
    bool ScanUntil(char* lt, std::size_t skip, std::string_view close, TMarkup& m);
    bool ScanDeclaration(char* lt, TMarkup& m);
    void Apply(const TMarkup& m);
    void AppendText(char* begin, char* end, bool decode);
    std::string_view ScanName(char*& p) const;
    void SkipSpace(char*& p) const;
    bool Fail(const char* at, std::string_view what);
    bool CutOff() { return Fail(FEnd, "the text ends inside markup"); }

    TNativeXml& FDoc;
    TXmlNodeStore& FStore;
    std::string_view FOriginal;
    char* FBegin;
    char* FPos;
    char* FEnd;
    TXmlNode* FCurrent = nullptr; // innermost open element
    int FDepth = 0;
};

namespace {

// Appends the character of the reference whose name ("lt", "#233", "#xE9") is given; false for
// an unknown name or a number that is no character.
bool DecodeReference(std::string_view name, std::string& out) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, c] : kEntities)
        if (name == entity) {
            out += c;
            return true;
        }
    if (name.size() < 2 || name[0] != '#')
        return false;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return false;
    char32_t c = 0;
    for (char d : digits) {
        int v = -1;
        if (d >= '0' && d <= '9')
            v = d - '0';
        else if (hex && d >= 'a' && d <= 'f')
            v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F')
            v = d - 'A' + 10;
        if (v < 0)
            return false;
        c = c * (hex ? 16 : 10) + static_cast<char32_t>(v);
        if (c > 0x10FFFF)
            return false;
    }
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    AppendUtf8(out, c);
    return true;
}

// Copies the character data [src, end) to dst (at or before src) with its references replaced
// and returns the end of what it wrote; a "&" that starts no valid reference stays. A reference
// is never shorter than its character, so the writing never overtakes the reading.
char* DecodeInPlace(char* dst, char* src, char* end) {
    // Longest name that can be valid: "#x" and six digits, or a decimal with leading zeros.
    constexpr std::ptrdiff_t kLongestReference = 12;
    while (src < end) {
        char* amp = static_cast<char*>(std::memchr(src, '&', static_cast<std::size_t>(end - src)));
        char* stop = amp ? amp : end;
        if (dst != src)
            std::memmove(dst, src, static_cast<std::size_t>(stop - src));
        dst += stop - src;
        src = stop;
        if (!amp)
            break;
        char* name = amp + 1;
        const auto* semicolon = static_cast<char*>(std::memchr(
            name, ';', static_cast<std::size_t>(std::min(end - name, kLongestReference + 1))));
        std::string decoded; // at most four bytes: no allocation
        if (semicolon &&
            DecodeReference(std::string_view(name, static_cast<std::size_t>(semicolon - name)),
                            decoded)) {
            std::memcpy(dst, decoded.data(), decoded.size());
            dst += decoded.size();
            src = const_cast<char*>(semicolon) + 1;
        } else {
            *dst++ = '&';
            ++src;
        }
    }
    return dst;
}

// An element with children holds its text without the white space around it.
void FinishElement(std::string_view& value, bool hasChildren) {
    if (hasChildren)
        value = TrimAsciiSpace(value);
}

} // namespace

bool TXmlReader::Run() {
    bool complete = true;
    while (FPos < FEnd) {
        char* lt =
            static_cast<char*>(std::memchr(FPos, '<', static_cast<std::size_t>(FEnd - FPos)));
        // Text after the root element is ignored; text that the end of a cut-off file
        // interrupts is not taken.
        if (!lt)
            break;
        TMarkup m;
        if (!Scan(lt, m)) {
            complete = false;
            break;
        }
        if (FCurrent && lt > FPos)
            AppendText(FPos, lt, true);
        Apply(m);
        FPos = m.Next;
    }
    if (complete && FCurrent)
        complete = Fail(FEnd, "the text ends inside <" + std::string(FCurrent->FName) + ">");
    for (TXmlNode* node = FCurrent; node; node = node->FParent)
        FinishElement(node->FValue, node->FFirstChild != nullptr);
    return complete;
}

bool TXmlReader::Scan(char* lt, TMarkup& m) {
    char* p = lt + 1;
    if (p == FEnd)
        return CutOff();
    const std::string_view rest(p, static_cast<std::size_t>(FEnd - p));
    switch (*p) {
    case '/':
        return ScanEndTag(lt, m);
    case '?':
        return ScanUntil(lt, 2, "?>", m);
    case '!':
        if (rest.starts_with("!--"))
            return ScanUntil(lt, 4, "-->", m);
        if (rest.starts_with("![CDATA[")) {
            if (!ScanUntil(lt, 9, "]]>", m))
                return false;
            m.Kind = TKind::CData;
            m.TextBegin = lt + 9;
            m.TextEnd = m.Next - 3;
            return true;
        }
        return ScanDeclaration(lt, m);
    default:
        return ScanStartTag(lt, m);
    }
}

bool TXmlReader::ScanStartTag(char* lt, TMarkup& m) {
    char* p = lt + 1;
    m.Name = ScanName(p);
    if (m.Name.empty())
        return Fail(lt, "\"<\" begins no markup");
    // Attributes are read over: neither file of the program has any.
    for (;;) {
        SkipSpace(p);
        if (p == FEnd)
            return CutOff();
        if (*p == '>') {
            m.Kind = TKind::Start;
            m.Next = p + 1;
            break;
        }
        if (*p == '/') {
            if (p + 1 == FEnd)
                return CutOff();
            if (p[1] != '>')
                return Fail(p, "\"/\" not followed by \">\" in a start tag");
            m.Kind = TKind::Empty;
            m.Next = p + 2;
            break;
        }
        if (ScanName(p).empty())
            return Fail(p, "damaged start tag of <" + std::string(m.Name) + ">");
        SkipSpace(p);
        if (p == FEnd)
            return CutOff();
        if (*p != '=')
            return Fail(p, "attribute without \"=\"");
        ++p;
        SkipSpace(p);
        if (p == FEnd)
            return CutOff();
        if (*p != '"' && *p != '\'')
            return Fail(p, "attribute value without quotes");
        void* close = std::memchr(p + 1, *p, static_cast<std::size_t>(FEnd - p - 1));
        if (!close)
            return CutOff();
        p = static_cast<char*>(close) + 1;
    }
    if (!FCurrent && FDoc.FRoot)
        return Fail(lt, "a second root element <" + std::string(m.Name) + ">");
    if (FDepth >= TNativeXml::MaxDepth)
        return Fail(lt, "elements nested deeper than " + std::to_string(TNativeXml::MaxDepth) +
                            " levels");
    return true;
}

bool TXmlReader::ScanEndTag(char* lt, TMarkup& m) {
    char* p = lt + 2;
    m.Kind = TKind::End;
    m.Name = ScanName(p);
    SkipSpace(p);
    if (p == FEnd)
        return CutOff();
    if (m.Name.empty() || *p != '>')
        return Fail(lt, "damaged end tag");
    m.Next = p + 1;
    if (!FCurrent)
        return Fail(lt, "end tag </" + std::string(m.Name) + "> without a start tag");
    if (m.Name != FCurrent->FName && !SameNameIgnoringCase(m.Name, FCurrent->FName))
        return Fail(lt, "end tag </" + std::string(m.Name) + "> does not close <" +
                            std::string(FCurrent->FName) + ">");
    return true;
}

// Comments, processing instructions (the declaration among them) and CDATA sections: from the
// "<" over `skip` characters up to the first `close`.
bool TXmlReader::ScanUntil(char* lt, std::size_t skip, std::string_view close, TMarkup& m) {
    const std::string_view rest(lt, static_cast<std::size_t>(FEnd - lt));
    const std::size_t at = rest.find(close, std::min(skip, rest.size()));
    if (at == std::string_view::npos)
        return CutOff();
    m.Kind = TKind::Skip;
    m.Next = lt + at + close.size();
    return true;
}

// "<!DOCTYPE ...>" and the like, with an internal subset in brackets and quoted literals.
bool TXmlReader::ScanDeclaration(char* lt, TMarkup& m) {
    int brackets = 0;
    char quote = 0;
    for (char* p = lt + 2; p < FEnd; ++p) {
        const char c = *p;
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            brackets = std::max(brackets - 1, 0);
        } else if (c == '>' && brackets == 0) {
            m.Kind = TKind::Skip;
            m.Next = p + 1;
            return true;
        }
    }
    return CutOff();
}

void TXmlReader::Apply(const TMarkup& m) {
    switch (m.Kind) {
    case TKind::Start:
    case TKind::Empty: {
        TXmlNode* node = FStore.NewNode(m.Name, FCurrent);
        if (!FCurrent)
            FDoc.FRoot = node;
        if (m.Kind == TKind::Start) {
            FCurrent = node;
            ++FDepth;
        }
        break;
    }
    case TKind::End:
        FinishElement(FCurrent->FValue, FCurrent->FFirstChild != nullptr);
        FCurrent = FCurrent->FParent;
        --FDepth;
        break;
    case TKind::CData:
        if (FCurrent)
            AppendText(m.TextBegin, m.TextEnd, false);
        break;
    case TKind::Skip:
        break;
    }
}

void TXmlReader::AppendText(char* begin, char* end, bool decode) {
    TXmlNode* node = FCurrent;
    // Text after the first child element is not kept, so a value never has to grow across the
    // text of another node.
    if (node->FFirstChild)
        return;
    // The value so far lies in this text before `begin`; the new part goes right after it.
    char* start = node->FValue.empty() ? begin : FBegin + (node->FValue.data() - FBegin);
    char* dst = start + node->FValue.size();
    if (decode) {
        dst = DecodeInPlace(dst, begin, end);
    } else {
        std::memmove(dst, begin, static_cast<std::size_t>(end - begin));
        dst += end - begin;
    }
    node->FValue = std::string_view(start, static_cast<std::size_t>(dst - start));
}

std::string_view TXmlReader::ScanName(char*& p) const {
    char* start = p;
    if (p == FEnd || !IsXmlNameStart(*p))
        return {};
    ++p;
    while (p < FEnd && IsXmlNameChar(*p))
        ++p;
    return std::string_view(start, static_cast<std::size_t>(p - start));
}

void TXmlReader::SkipSpace(char*& p) const {
    while (p < FEnd && IsXmlSpace(*p))
        ++p;
}

bool TXmlReader::Fail(const char* at, std::string_view what) {
    // Lines are counted in the text as it was: decoding in place has moved text about.
    const std::string_view before = FOriginal.substr(0, static_cast<std::size_t>(at - FBegin));
    const std::size_t lastBreak = before.rfind('\n');
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const std::size_t column =
        before.size() - (lastBreak == std::string_view::npos ? 0 : lastBreak + 1) + 1;
    FDoc.FParseErrorMessage = "line " + std::to_string(line) + ", column " +
                              std::to_string(column) + ": " + std::string(what);
    return false;
}

bool TNativeXml::ReadFromString(std::string_view text) {
    std::string converted;
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    } else if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        const bool littleEndian = text[0] == '\xFF';
        std::u16string units(text.size() / 2 - 1, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i) {
            const auto a = static_cast<unsigned char>(text[2 + 2 * i]);
            const auto b = static_cast<unsigned char>(text[3 + 2 * i]);
            units[i] = static_cast<char16_t>(littleEndian ? a | (b << 8) : (a << 8) | b);
        }
        converted = Utf16ToUtf8(units);
        text = converted;
    }
    // The text may be a view into this document, so the old content goes only after reading.
    const std::unique_ptr<TXmlNodeStore> old = std::move(FStore);
    Clear();
    FStore = std::make_unique<TXmlNodeStore>();
    FStore->Text.assign(text);
    return TXmlReader(*this, *FStore, text).Run();
}
