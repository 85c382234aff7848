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

// Nodes come from chunks that grow geometrically, so a small document costs one small block
// and a large one few allocations.
constexpr std::size_t kFirstChunk = 32;
constexpr std::size_t kLargestChunk = 4096;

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

class TXmlNodeStore {
public:
    TXmlNode* NewNode(std::string_view name, TXmlNode* parent);

private:
    struct TChunk {
        std::unique_ptr<TXmlNode[]> Nodes;
        std::size_t Size = 0;
    };
    std::vector<TChunk> FChunks;
    std::size_t FChunkUsed = 0;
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

TXmlNode* TXmlNode::AddChild(std::string_view name) {
    return FStore->NewNode(name, this);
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
    return child ? child->FValue : std::string(def);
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

TNativeXml::TNativeXml(std::string_view rootName) {
    FRoot = NewNode(rootName, nullptr);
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

TXmlNode* TNativeXml::NewNode(std::string_view name, TXmlNode* parent) {
    if (!FStore)
        FStore = std::make_unique<TXmlNodeStore>();
    return FStore->NewNode(name, parent);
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
// parent links), so any input costs linear time and bounded stack.
class TXmlReader {
public:
    TXmlReader(TNativeXml& doc, std::string_view text)
        : FDoc(doc), FBegin(text.data()), FPos(text.data()), FEnd(text.data() + text.size()) {}

    // False when the reader stopped at damage; the message is then in the document.
    bool Run();

private:
    enum class TKind { Start, Empty, End, CData, Skip };
    struct TMarkup {
        TKind Kind = TKind::Skip;
        std::string_view Name; // of an element
        std::string_view Text; // of a CDATA section
        const char* Next = nullptr;
    };

    bool Scan(const char* lt, TMarkup& m);
    bool ScanStartTag(const char* lt, TMarkup& m);
    bool ScanEndTag(const char* lt, TMarkup& m);
    bool ScanUntil(const char* lt, std::size_t skip, std::string_view close, TMarkup& m);
    bool ScanDeclaration(const char* lt, TMarkup& m);
    void Apply(const TMarkup& m);
    void AppendText(std::string_view run, bool decode);
    std::string_view ScanName(const char*& p) const;
    void SkipSpace(const char*& p) const;
    bool Fail(const char* at, std::string_view what);
    bool CutOff() { return Fail(FEnd, "the text ends inside markup"); }

    TNativeXml& FDoc;
    const char* FBegin;
    const char* FPos;
    const char* FEnd;
    TXmlNode* FCurrent = nullptr; // innermost open element
    int FDepth = 0;
};

namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Appends the character of the reference whose name ("lt", "#233", "#xE9") is given; false for
// an unknown name or a number that is no character.
bool AppendReference(std::string& out, std::string_view name) {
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
    std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return false;
    char32_t value = 0;
    for (char c : digits) {
        const int d = hex ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0)
            return false;
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(d);
        if (value > 0x10FFFF)
            return false;
    }
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    AppendUtf8(out, value);
    return true;
}

// Character data with its references replaced; a "&" that starts no valid reference stays.
void AppendDecoded(std::string& out, std::string_view text) {
    // Longest name that can be valid: "#x" and six digits, or a decimal with leading zeros.
    constexpr std::size_t kLongestReference = 12;
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        if (amp == std::string_view::npos) {
            out += text;
            return;
        }
        out.append(text.data(), amp);
        text.remove_prefix(amp + 1);
        const std::size_t semicolon = text.substr(0, kLongestReference + 1).find(';');
        if (semicolon != std::string_view::npos &&
            AppendReference(out, text.substr(0, semicolon))) {
            text.remove_prefix(semicolon + 1);
        } else {
            out += '&';
        }
    }
}

bool IsAllSpace(std::string_view s) {
    return std::all_of(s.begin(), s.end(), IsXmlSpace);
}

// An element with children holds its text without the white space around it.
void FinishElement(TXmlNode* node, std::string& value) {
    if (!node->FirstChild())
        return;
    const std::string_view trimmed = TrimAsciiSpace(value);
    if (trimmed.size() != value.size())
        value = std::string(trimmed);
}

} // namespace

bool TXmlReader::Run() {
    bool complete = true;
    while (FPos < FEnd) {
        const char* lt =
            static_cast<const char*>(std::memchr(FPos, '<', static_cast<std::size_t>(FEnd - FPos)));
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
            AppendText(std::string_view(FPos, static_cast<std::size_t>(lt - FPos)), true);
        Apply(m);
        FPos = m.Next;
    }
    if (complete && FCurrent)
        complete = Fail(FEnd, "the text ends inside <" + FCurrent->FName + ">");
    for (TXmlNode* node = FCurrent; node; node = node->FParent)
        FinishElement(node, node->FValue);
    return complete;
}

bool TXmlReader::Scan(const char* lt, TMarkup& m) {
    const char* p = lt + 1;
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
            m.Text = std::string_view(lt + 9, static_cast<std::size_t>(m.Next - 3 - (lt + 9)));
            return true;
        }
        return ScanDeclaration(lt, m);
    default:
        return ScanStartTag(lt, m);
    }
}

bool TXmlReader::ScanStartTag(const char* lt, TMarkup& m) {
    const char* p = lt + 1;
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
        const void* close = std::memchr(p + 1, *p, static_cast<std::size_t>(FEnd - p - 1));
        if (!close)
            return CutOff();
        p = static_cast<const char*>(close) + 1;
    }
    if (!FCurrent && FDoc.FRoot)
        return Fail(lt, "a second root element <" + std::string(m.Name) + ">");
    if (FDepth >= TNativeXml::MaxDepth)
        return Fail(lt, "elements nested deeper than " + std::to_string(TNativeXml::MaxDepth) +
                            " levels");
    return true;
}

bool TXmlReader::ScanEndTag(const char* lt, TMarkup& m) {
    const char* p = lt + 2;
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
    if (!SameNameIgnoringCase(m.Name, FCurrent->FName))
        return Fail(lt, "end tag </" + std::string(m.Name) + "> does not close <" +
                            FCurrent->FName + ">");
    return true;
}

// Comments, processing instructions (the declaration among them) and CDATA sections: from the
// "<" over `skip` characters up to the first `close`.
bool TXmlReader::ScanUntil(const char* lt, std::size_t skip, std::string_view close, TMarkup& m) {
    const std::string_view rest(lt, static_cast<std::size_t>(FEnd - lt));
    const std::size_t at = rest.find(close, std::min(skip, rest.size()));
    if (at == std::string_view::npos)
        return CutOff();
    m.Kind = TKind::Skip;
    m.Next = lt + at + close.size();
    return true;
}

// "<!DOCTYPE ...>" and the like, with an internal subset in brackets and quoted literals.
bool TXmlReader::ScanDeclaration(const char* lt, TMarkup& m) {
    int brackets = 0;
    char quote = 0;
    for (const char* p = lt + 2; p < FEnd; ++p) {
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
        TXmlNode* node = FDoc.NewNode(m.Name, FCurrent);
        if (!FCurrent)
            FDoc.FRoot = node;
        if (m.Kind == TKind::Start) {
            FCurrent = node;
            ++FDepth;
        }
        break;
    }
    case TKind::End:
        FinishElement(FCurrent, FCurrent->FValue);
        FCurrent = FCurrent->FParent;
        --FDepth;
        break;
    case TKind::CData:
        if (FCurrent)
            AppendText(m.Text, false);
        break;
    case TKind::Skip:
        break;
    }
}

void TXmlReader::AppendText(std::string_view run, bool decode) {
    // Between child elements, white space is indentation.
    if (FCurrent->FFirstChild && IsAllSpace(run))
        return;
    if (decode)
        AppendDecoded(FCurrent->FValue, run);
    else
        FCurrent->FValue += run;
}

std::string_view TXmlReader::ScanName(const char*& p) const {
    const char* start = p;
    if (p == FEnd || !IsXmlNameStart(*p))
        return {};
    ++p;
    while (p < FEnd && IsXmlNameChar(*p))
        ++p;
    return std::string_view(start, static_cast<std::size_t>(p - start));
}

void TXmlReader::SkipSpace(const char*& p) const {
    while (p < FEnd && IsXmlSpace(*p))
        ++p;
}

bool TXmlReader::Fail(const char* at, std::string_view what) {
    const char* lineStart = FBegin;
    int line = 1;
    for (const char* p = FBegin; p < at; ++p)
        if (*p == '\n') {
            ++line;
            lineStart = p + 1;
        }
    FDoc.FParseErrorMessage = "line " + std::to_string(line) + ", column " +
                              std::to_string(at - lineStart + 1) + ": " + std::string(what);
    return false;
}

bool TNativeXml::ReadFromString(std::string_view text) {
    Clear();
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
    return TXmlReader(*this, text).Run();
}
