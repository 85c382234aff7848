// The XML document behind the configuration file and the icon cache: elements with text
// content and ordered children, lookups by name ignoring case, typed reads with defaults and
// typed writes, written as UTF-8 with the declaration version "1.0", encoding "UTF-8".
//
// Reading is lenient and never throws: a text without a root element, or with a UTF-8 or
// UTF-16 byte-order mark, loads without error; at damage the reader stops, keeps the tree it
// had built and reports that it stopped early. Attributes, comments, processing instructions
// and document type declarations are read over and not kept; the declared encoding is ignored
// (the text is UTF-8 unless a UTF-16 byte-order mark says otherwise).
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class TNativeXml;
class TXmlNodeStore;
class TXmlReader;

// Output form of `TNativeXml::WriteToString`. Readable, setting value 0, is the form of the
// program's files: CR LF after every line, two spaces of indentation per nesting level.
enum class TXmlFormat { Readable = 0, Compact = 1 };

// One element. Nodes belong to their document and live until it is cleared or destroyed.
class TXmlNode {
public:
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;

    // Views into the document, valid until it is cleared or destroyed.
    std::string_view Name() const { return FName; }
    // The element's text. For an element with child elements that is the text before the
    // first of them, without the white space around it (in a readable file the white space
    // is only indentation, and the writer puts the text first).
    std::string_view Value() const { return FValue; }
    // The document keeps a copy of the text until it is cleared, also after another SetValue.
    void SetValue(std::string_view value);

    TXmlNode* Parent() const { return FParent; }
    TXmlNode* FirstChild() const { return FFirstChild; }
    TXmlNode* NextSibling() const { return FNextSibling; }

    // Appends a child element.
    TXmlNode* AddChild(std::string_view name);
    // The first child element of that name, compared ignoring ASCII case; nullptr when none.
    TXmlNode* FindChild(std::string_view name) const;
    TXmlNode* FindOrAddChild(std::string_view name);

    // Typed reads of a child element's text; a missing child gives the default.
    std::string ReadString(std::string_view name, std::string_view def = {}) const;
    // Decimal, optional sign, 32-bit range; white space around the digits is allowed;
    // anything else gives the default.
    int ReadInteger(std::string_view name, int def = 0) const;
    // The first character decides, ignoring case: T or Y true, F or N false; an empty or
    // other text gives the default.
    bool ReadBool(std::string_view name, bool def = false) const;

    // Typed writes set the text of the first child of that name (ignoring case), appending
    // the child when there is none. Booleans are written "True" or "False".
    void WriteString(std::string_view name, std::string_view value);
    void WriteInteger(std::string_view name, int value);
    void WriteBool(std::string_view name, bool value);

private:
    friend class TNativeXml;
    friend class TXmlNodeStore;
    friend class TXmlReader;
    TXmlNode() = default;

    TXmlNodeStore* FStore = nullptr;
    TXmlNode* FParent = nullptr;
    TXmlNode* FFirstChild = nullptr;
    TXmlNode* FLastChild = nullptr;
    TXmlNode* FNextSibling = nullptr;
    std::string_view FName;
    std::string_view FValue;
};

class TNativeXml {
public:
    // An empty document: no root element.
    TNativeXml();
    // A new document with a root element of that name.
    explicit TNativeXml(std::string_view rootName);
    ~TNativeXml();
    TNativeXml(TNativeXml&&) noexcept;
    TNativeXml& operator=(TNativeXml&&) noexcept;

    // nullptr when the document has no root element.
    TXmlNode* Root() const { return FRoot; }

    TXmlFormat XmlFormat() const { return FXmlFormat; }
    void SetXmlFormat(TXmlFormat format) { FXmlFormat = format; }

    // The declaration and the element tree in the current output form. Text is escaped (&, <
    // and >); a character that no element name may hold is written as "_"; an element without
    // text and children is written as an empty element.
    std::string WriteToString() const;

    // Removes every node; the output form stays.
    void Clear();

    // Replaces the content with the tree read from the text (nodes of the old content become
    // invalid). True when the whole text was
    // read; false when the reader stopped at damage, in which case the document holds what was
    // built before it and `ParseErrorMessage` tells where and why.
    bool ReadFromString(std::string_view text);
    bool ParseError() const { return !FParseErrorMessage.empty(); }
    const std::string& ParseErrorMessage() const { return FParseErrorMessage; }

    // Nesting deeper than this stops the reader: the tree is walked without recursion, but a
    // readable copy of a deeper tree would grow with the square of its depth.
    static constexpr int MaxDepth = 256;

private:
    friend class TXmlReader;

    // The nodes live apart from the document object, so that moving it leaves them in place.
    std::unique_ptr<TXmlNodeStore> FStore;
    TXmlNode* FRoot = nullptr;
    TXmlFormat FXmlFormat = TXmlFormat::Readable;
    std::string FParseErrorMessage;
};
