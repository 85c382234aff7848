/*
 * Builds XML documents by calls and from text, and compares the written output, the values read
 * back and the parse errors with exact expectations. One small configuration exists both as text
 * and as a series of calls, so writing, reading and cutting are measured against the same known
 * tree. A read turns text into a node tree plus an error state, and a failed read still leaves a
 * tree, which the tests go on to inspect. Each test makes its own documents, so the tests do not
 * depend on their order.
 */
#include "platform/xml/NativeXml.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What a document without a root writes in the readable form: the declaration and its line end,
// nothing more.
constexpr std::string_view kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// The readable form of a small configuration: header values, an empty value, and two items.
constexpr std::string_view kSmallConfig = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                          "<root>\r\n"
                                          "  <header>\r\n"
                                          "    <version>1</version>\r\n"
                                          "    <AskBeforeExit>True</AskBeforeExit>\r\n"
                                          "    <QuickStartHotkey>16465</QuickStartHotkey>\r\n"
                                          "    <QuickStartTab/>\r\n"
                                          "  </header>\r\n"
                                          "  <applications>\r\n"
                                          "    <item>\r\n"
                                          "      <node>\\Tools &amp; more</node>\r\n"
                                          "      <isfolder>False</isfolder>\r\n"
                                          "      <exe>$:\\Apps\\&lt;x&gt;.exe</exe>\r\n"
                                          "      <crc32/>\r\n"
                                          "    </item>\r\n"
                                          "    <item>\r\n"
                                          "      <node>\\Editor</node>\r\n"
                                          "    </item>\r\n"
                                          "  </applications>\r\n"
                                          "</root>\r\n";

// Makes by calls the tree that kSmallConfig shows as text, so the order of the calls must follow
// the order of the elements there. Values are given unescaped; "&" and "<" turn into references
// only on writing.
TNativeXml BuildSmallConfig() {
    TNativeXml doc("root");
    // Both sections are added before either is filled, so the first node pointer has to stay valid
    // while a sibling is added.
    TXmlNode* header = doc.Root()->AddChild("header");
    TXmlNode* apps = doc.Root()->AddChild("applications");
    header->WriteInteger("version", 1);
    header->WriteBool("AskBeforeExit", true);
    header->WriteInteger("QuickStartHotkey", 16465);
    header->WriteString("QuickStartTab", "");
    TXmlNode* item = apps->AddChild("item");
    item->WriteString("node", "\\Tools & more");
    item->WriteBool("isfolder", false);
    item->WriteString("exe", "$:\\Apps\\<x>.exe");
    item->WriteString("crc32", "");
    apps->AddChild("item")->WriteString("node", "\\Editor");
    return doc;
}

// Lists the direct children only, in document order and with the spelling the tree stores, which
// lets the tests check order and letter case together.
std::vector<std::string> ChildNames(const TXmlNode* node) {
    std::vector<std::string> names;
    for (const TXmlNode* c = node->FirstChild(); c; c = c->NextSibling())
        names.emplace_back(c->Name());
    return names;
}

// Appending keeps clear of a false -Wrestrict of g++ 12 on "literal" + std::string.
std::string Key(char prefix, std::size_t i) {
    // The count comes first in this constructor: one character, then the number, so Key('s', 3)
    // gives "s3".
    std::string key(1, prefix);
    key += std::to_string(i);
    return key;
}

// Gives the text as a file would hold it: the byte order mark, then two bytes for each unit in the
// chosen order.
std::string Utf16Bytes(std::u16string_view text, bool littleEndian) {
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : text) {
        // For U+00E4 lo is E4 and hi is 00, so the little-endian form is E4 00 and the big-endian
        // one 00 E4.
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        bytes += littleEndian ? lo : hi;
        bytes += littleEndian ? hi : lo;
    }
    return bytes;
}

} // namespace

TEST(NativeXml, WritesTheReadableFormByteForByte) {
    TNativeXml doc = BuildSmallConfig();
    EXPECT_EQ(doc.XmlFormat(), TXmlFormat::Readable);
    // The number itself is pinned too, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(TXmlFormat::Readable), 0);
    EXPECT_EQ(doc.WriteToString(), kSmallConfig);

    // The form is applied at writing time: the same tree, already written once, now comes out
    // without line ends and indentation.
    doc.SetXmlFormat(TXmlFormat::Compact);
    EXPECT_EQ(doc.WriteToString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><header>"
                                   "<version>1</version><AskBeforeExit>True</AskBeforeExit>"
                                   "<QuickStartHotkey>16465</QuickStartHotkey><QuickStartTab/>"
                                   "</header><applications><item><node>\\Tools &amp; more</node>"
                                   "<isfolder>False</isfolder><exe>$:\\Apps\\&lt;x&gt;.exe</exe>"
                                   "<crc32/></item><item><node>\\Editor</node></item>"
                                   "</applications></root>");
}

TEST(NativeXml, ReadsItsOwnOutputBack) {
    TNativeXml doc;
    ASSERT_TRUE(doc.ReadFromString(kSmallConfig));
    EXPECT_FALSE(doc.ParseError());
    EXPECT_EQ(doc.WriteToString(), kSmallConfig);
    // Indentation is not part of any element's text.
    EXPECT_EQ(doc.Root()->Value(), "");
    EXPECT_EQ(doc.Root()->FindChild("applications")->Value(), "");
}

TEST(NativeXml, RoundTripsEveryValueKind) {
    // A long text in the alphabet of Base64, 4 + 1400 + 6 = 1410 characters, to show that length,
    // "+", "/" and "=" pass unchanged.
    const std::string binaryLike = "Og==" + std::string(1400, 'A') + "+/09az";
    // Blanks at the ends, texts of blanks alone and CR LF must survive as well, so a reader may
    // not trim or normalise the text of an element without children. Texts that look like
    // references or CDATA must come back as text, not be decoded.
    const std::vector<std::string> texts = {
        "",
        "plain",
        "  leading and trailing  ",
        "   ",
        "a & b < c > d \" e ' f",
        "&amp; stays literal &lt;",
        "]]> and <![CDATA[x]]>",
        "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", // ä € 😀
        "tab\there, line\r\nbreak",
        binaryLike,
    };
    const std::vector<int> integers = {0, 1, -1, 16465, INT_MAX, INT_MIN};

    TNativeXml doc("root");
    TXmlNode* root = doc.Root();
    for (std::size_t i = 0; i < texts.size(); ++i)
        root->WriteString(Key('s', i), texts[i]);
    for (std::size_t i = 0; i < integers.size(); ++i)
        root->WriteInteger(Key('i', i), integers[i]);
    root->WriteBool("yes", true);
    root->WriteBool("no", false);

    // Each form is read into a fresh document, since the indentation of the readable one must not
    // leak into the values.
    for (TXmlFormat format : {TXmlFormat::Readable, TXmlFormat::Compact}) {
        doc.SetXmlFormat(format);
        TNativeXml back;
        ASSERT_TRUE(back.ReadFromString(doc.WriteToString())) << back.ParseErrorMessage();
        const TXmlNode* r = back.Root();
        // No text in the list equals "default" and no integer equals 42, so a value that got lost
        // cannot pass as its fallback.
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(r->ReadString(Key('s', i), "default"), texts[i]) << i;
        for (std::size_t i = 0; i < integers.size(); ++i)
            EXPECT_EQ(r->ReadInteger(Key('i', i), 42), integers[i]) << i;
        // Each default is the opposite of the stored value, so only a real read can succeed.
        EXPECT_TRUE(r->ReadBool("yes", false));
        EXPECT_FALSE(r->ReadBool("no", true));
    }
}

TEST(NativeXml, TypedReadsFallBackToTheirDefaults) {
    // Integers may carry one sign and blanks around them, but trailing letters, a second sign,
    // hexadecimal or a number beyond int give the default: 99999999999 reads as 7. Booleans are
    // stricter about blanks, as " True" shows, and take words only, so "0" is an integer but not a
    // false.
    struct Case {
        std::string_view text;
        int integer; // read with default 7
        int boolean; // read with default false (0) and with default true (1): -1 = default
    } cases[] = {
        {"12", 12, -1},   {"-5", -5, -1},
        {"+3", 3, -1},    {" 8 ", 8, -1},
        {"1x", 7, -1},    {"", 7, -1},
        {"abc", 7, -1},   {"99999999999", 7, -1},
        {"--1", 7, -1},   {"+-1", 7, -1},
        {"+", 7, -1},     {"0x10", 7, -1},
        {"True", 7, 1},   {"true", 7, 1},
        {"yes", 7, 1},    {"Y", 7, 1},
        {"False", 7, 0},  {"no", 7, 0},
        {"N", 7, 0},      {"0", 0, -1},
        {" True", 7, -1}, {"-2147483648", INT_MIN, -1},
    };
    for (const auto& c : cases) {
        TNativeXml doc("root");
        doc.Root()->WriteString("v", c.text);
        EXPECT_EQ(doc.Root()->ReadInteger("v", 7), c.integer) << c.text;
        // Trying both defaults tells a parsed value from a fallback: "yes" must give true twice,
        // while "12" must give back whichever default was passed.
        for (bool def : {false, true})
            EXPECT_EQ(doc.Root()->ReadBool("v", def), c.boolean < 0 ? def : c.boolean == 1)
                << c.text;
    }
    TNativeXml doc("root");
    EXPECT_EQ(doc.Root()->ReadString("missing", "kelvo"), "kelvo");
    EXPECT_EQ(doc.Root()->ReadInteger("missing", -1), -1);
    EXPECT_TRUE(doc.Root()->ReadBool("missing", true));
    // A present but empty text is the empty string, not the default.
    doc.Root()->WriteString("empty", "");
    EXPECT_EQ(doc.Root()->ReadString("empty", "kelvo"), "");
}

TEST(NativeXml, NamesMatchIgnoringCase) {
    TNativeXml doc;
    // The start tag ROOT is closed by root, so matching end tags ignores case as well as the
    // lookups below do.
    ASSERT_TRUE(
        doc.ReadFromString("<ROOT><Item><ISFOLDER>yes</ISFOLDER><CustomIcon>Og==</CustomIcon>"
                           "<icon>QQ==</icon></Item></root>"));
    const TXmlNode* item = doc.Root()->FindChild("item");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->ReadBool("isfolder", false));
    EXPECT_TRUE(item->ReadBool("Isfolder", false));
    EXPECT_EQ(item->ReadString("customicon"), "Og==");
    EXPECT_EQ(item->ReadString("Icon"), "QQ==");
    // The whole name has to match; a name one letter short finds nothing.
    EXPECT_EQ(item->FindChild("isfolde"), nullptr);

    // Writes reuse the child of that name whatever its case.
    doc.Root()->FindChild("ITEM")->WriteBool("IsFolder", false);
    // The write went to the existing element, which kept its first spelling and its place, and no
    // second one was added.
    EXPECT_EQ(ChildNames(item), (std::vector<std::string>{"ISFOLDER", "CustomIcon", "icon"}));
    EXPECT_FALSE(item->ReadBool("isfolder", true));
    // There is no header yet, so this call adds an empty one at the end, and the version read from
    // it is the default.
    EXPECT_EQ(doc.Root()->FindOrAddChild("header")->ReadInteger("version", -1), -1);
    EXPECT_EQ(ChildNames(doc.Root()), (std::vector<std::string>{"Item", "header"}));
}

TEST(NativeXml, KeepsElementsOfEveryNameInDocumentOrder) {
    TNativeXml doc;
    ASSERT_TRUE(doc.ReadFromString("<root><applications><item><node>a</node></item>"
                                   "<entry><node>b</node></entry><item/><x-y.z><node>d</node>"
                                   "</x-y.z></applications></root>"));
    const TXmlNode* apps = doc.Root()->FindChild("applications");
    EXPECT_EQ(ChildNames(apps), (std::vector<std::string>{"item", "entry", "item", "x-y.z"}));
    std::string nodes;
    for (const TXmlNode* c = apps->FirstChild(); c; c = c->NextSibling())
        nodes += c->ReadString("node", "-");
    // The third element is empty and contributes the default "-", which shows that it was visited
    // in its place between b and d.
    EXPECT_EQ(nodes, "ab-d");
    EXPECT_EQ(apps->FirstChild()->Parent(), apps);
}

TEST(NativeXml, DecodesReferencesAndCDataAndSkipsTheRest) {
    // References are decoded once and need a lower-case x: &#65;&#x42; gives AB while &#X43;
    // stays. CDATA text is taken raw, so "]]" from one section and ">" from the next join to
    // "]]>". A ">" inside quotes ends neither an attribute list nor the DOCTYPE. In the last row
    // one blank, two from CDATA and one more make four, untrimmed because no child element
    // follows.
    struct Case {
        std::string_view xml;
        std::string_view value;
    } cases[] = {
        {"<a>&lt;&gt;&amp;&quot;&apos;</a>", "<>&\"'"},
        {"<a>&#65;&#x42;&#X43;&#233;&#x20AC;&#x1F600;</a>",
         "AB&#X43;\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        // Not references: kept as they stand.
        {"<a>&unknown; &amp &#; &#x; &#0; &#xD800; &#x110000; &AMP; a&b</a>",
         "&unknown; &amp &#; &#x; &#0; &#xD800; &#x110000; &AMP; a&b"},
        {"<a><![CDATA[<b>&amp;</b> ]]]]><![CDATA[>]]></a>", "<b>&amp;</b> ]]>"},
        {"<a>x<!-- <b>not</b> -->y<?pi <c/> ?>z</a>", "xyz"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!DOCTYPE a [<!ENTITY e \"]>\">]>"
         "<!-- c --><a k=\"v>\" j = 'w\"' >t</a><!-- after -->",
         "t"},
        // Mixed text: only the text before the first child element counts, trimmed.
        {"<a>\r\n  x\r\n  y <!-- c -->z\r\n  <b/>\r\n  w <c/>\r\n</a>", "x\r\n  y z"},
        {"<a> <![CDATA[  ]]> </a>", "    "},
    };
    for (const auto& c : cases) {
        TNativeXml doc;
        EXPECT_TRUE(doc.ReadFromString(c.xml)) << c.xml << ": " << doc.ParseErrorMessage();
        ASSERT_NE(doc.Root(), nullptr) << c.xml;
        EXPECT_EQ(doc.Root()->Value(), c.value) << c.xml;
    }
}

TEST(NativeXml, ByteOrderMarksOfEveryKindAndNoRootLoadWithoutError) {
    const std::string xml = "<root><header><QuickStartTab>k\xC3\xA4lvo</QuickStartTab>"
                            "</header></root>";
    const std::u16string xml16 = u"<root><header><QuickStartTab>k\u00E4lvo</QuickStartTab>"
                                 u"</header></root>";
    // The same document without a mark, with the UTF-8 mark and in both UTF-16 orders; each must
    // give the same UTF-8 value.
    for (const std::string& text :
         {xml, "\xEF\xBB\xBF" + xml, Utf16Bytes(xml16, true), Utf16Bytes(xml16, false)}) {
        TNativeXml doc;
        ASSERT_TRUE(doc.ReadFromString(text)) << doc.ParseErrorMessage();
        ASSERT_NE(doc.Root(), nullptr);
        EXPECT_EQ(doc.Root()->FindChild("header")->ReadString("QuickStartTab"), "k\xC3\xA4lvo");
    }
    for (std::string_view noRoot : {"", "\xEF\xBB\xBF", "   \r\n", "<?xml version=\"1.0\"?>",
                                    "<?xml version=\"1.0\"?>\r\n<!-- empty -->\r\n", "stray text",
                                    "\xFF\xFE", "\xFE\xFF\x00"}) {
        // The document starts with a root, so a null root afterwards proves that the read dropped
        // the old tree even though it found no new one.
        TNativeXml doc("old");
        EXPECT_TRUE(doc.ReadFromString(noRoot)) << doc.ParseErrorMessage();
        EXPECT_EQ(doc.Root(), nullptr);
        EXPECT_EQ(doc.WriteToString(), kDecl);
    }
}

TEST(NativeXml, EveryCutOffFileKeepsWhatCameBeforeTheCut) {
    const std::string full(kSmallConfig);
    // Both ends are moved past the text found: "?>" has 2 characters and "</root>" has 7.
    const std::size_t declEnd = full.find("?>") + 2;
    const std::size_t rootStart = full.find("<root>");
    const std::size_t rootEnd = full.find("</root>") + 7;
    // The declaration has 38 characters and a two-character line end, so lengths 38 to 40 are
    // complete files without a root, while 41 ends in a lone "<". At the other end only the final
    // CR LF may be missing.
    for (std::size_t length = 0; length < full.size(); ++length) {
        TNativeXml doc;
        const bool complete = doc.ReadFromString(full.substr(0, length));
        // Only a cut between the declaration and the root, or after the root, damages nothing.
        EXPECT_EQ(complete,
                  length == 0 || (length >= declEnd && length <= rootStart) || length >= rootEnd)
            << length;
        EXPECT_EQ(doc.ParseError(), !complete);
        EXPECT_EQ(doc.ParseErrorMessage().empty(), complete);
        // Whatever was read is a part of the whole: no value is cut short.
        if (const TXmlNode* apps = doc.Root() ? doc.Root()->FindChild("applications") : nullptr)
            if (const TXmlNode* item = apps->FirstChild()) {
                // The default is the full value, so a cut before the element passes. A cut inside
                // it must give an empty text, never a shortened path.
                const std::string exe = item->ReadString("exe", "$:\\Apps\\<x>.exe");
                EXPECT_TRUE(exe.empty() || exe == "$:\\Apps\\<x>.exe") << length << ": " << exe;
            }
        // What was read writes and reads back cleanly.
        TNativeXml again;
        EXPECT_TRUE(again.ReadFromString(doc.WriteToString())) << length;
    }
    TNativeXml doc;
    EXPECT_FALSE(doc.ReadFromString(full.substr(0, full.find("Apps"))));
    // The cut comes after six blanks, "<exe>" and three characters of its text, 14 in all on the
    // 13th line, so the end of the text is column 15.
    EXPECT_EQ(doc.ParseErrorMessage(), "line 13, column 15: the text ends inside <exe>");
    const TXmlNode* header = doc.Root()->FindChild("header");
    EXPECT_EQ(header->ReadInteger("QuickStartHotkey", 0), 16465);
    // The unfinished element is in the tree but without its partial text, so the result is empty
    // and not the default.
    EXPECT_EQ(doc.Root()->FindChild("applications")->FirstChild()->ReadString("exe", "none"), "");
}

TEST(NativeXml, StopsAtDamageAndKeepsTheTreeBuiltBeforeIt) {
    // Lines and columns count from 1 and name the place of the damage, or the end of the text if
    // that is what is missing. In the first row </c> follows 18 characters, hence column 19. An
    // element left open stays but loses its text, so <b>2 is kept as <b/>. One whose start tag is
    // damaged is not added at all, and nothing after the damage is read.
    struct Case {
        std::string_view xml;
        std::string_view written; // the compact form of what was kept
        std::string_view message;
    } cases[] = {
        {"<root><a>1</a><b>2</c><d/></root>", "<root><a>1</a><b/></root>",
         "line 1, column 19: end tag </c> does not close <b>"},
        {"<root><a>1</a>< b/></root>", "<root><a>1</a></root>",
         "line 1, column 15: \"<\" begins no markup"},
        {"<root><a x=1/></root>", "<root/>", "line 1, column 12: attribute value without quotes"},
        {"<root><a x></a></root>", "<root/>", "line 1, column 11: attribute without \"=\""},
        {"<root><a/b></root>", "<root/>",
         "line 1, column 9: \"/\" not followed by \">\" in a start tag"},
        {"<root><a#></root>", "<root/>", "line 1, column 9: damaged start tag of <a>"},
        {"<root></root><second/>", "<root/>", "line 1, column 14: a second root element <second>"},
        {"</root>", "", "line 1, column 1: end tag </root> without a start tag"},
        {"<root>\n <a>x</a >\n <b>y</ b></root>", "<root><a>x</a><b/></root>",
         "line 3, column 6: damaged end tag"},
        {"<root><a>x<!-- open", "<root><a/></root>",
         "line 1, column 20: the text ends inside markup"},
        {"<root>\n  <a>x</a>\n  <b>\n", "<root><a>x</a><b/></root>",
         "line 4, column 1: the text ends inside <b>"},
    };
    for (const auto& c : cases) {
        TNativeXml doc;
        EXPECT_FALSE(doc.ReadFromString(c.xml)) << c.xml;
        EXPECT_TRUE(doc.ParseError());
        EXPECT_EQ(doc.ParseErrorMessage(), c.message) << c.xml;
        // The form affects only the writing, so it can be set after the read has failed.
        doc.SetXmlFormat(TXmlFormat::Compact);
        EXPECT_EQ(doc.WriteToString(),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + std::string(c.written))
            << c.xml;
    }
    // A new read starts afresh.
    TNativeXml doc;
    EXPECT_FALSE(doc.ReadFromString("<root><a>"));
    EXPECT_TRUE(doc.ReadFromString("<other/>"));
    EXPECT_FALSE(doc.ParseError());
    // Neither the error state nor the earlier <a> is left over.
    EXPECT_EQ(ChildNames(doc.Root()), std::vector<std::string>{});
}

TEST(NativeXml, DeepNestingStopsAtTheDepthLimit) {
    // Builds one element inside the other with a text in the innermost: nested(2) is
    // "<a><a>x</a></a>".
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<a>";
        s += "x";
        for (int i = 0; i < depth; ++i)
            s += "</a>";
        return s;
    };
    TNativeXml doc;
    EXPECT_TRUE(doc.ReadFromString(nested(TNativeXml::MaxDepth))) << doc.ParseErrorMessage();
    // The limit itself is still allowed; one level more is the first to fail.
    EXPECT_FALSE(doc.ReadFromString(nested(TNativeXml::MaxDepth + 1)));
    EXPECT_NE(doc.ParseErrorMessage().find("deeper than 256 levels"), std::string::npos);
    // A million levels: no recursion anywhere, neither in reading nor in freeing.
    EXPECT_FALSE(doc.ReadFromString(nested(1'000'000)));
    int depth = 0;
    // Going down by first children visits every element here, because each has at most one child.
    // The levels up to the limit were kept.
    for (const TXmlNode* n = doc.Root(); n; n = n->FirstChild())
        ++depth;
    EXPECT_EQ(depth, TNativeXml::MaxDepth);

    // A tree built deeper than the reader's limit still writes without recursion.
    TNativeXml deep("a");
    TXmlNode* n = deep.Root();
    for (int i = 0; i < 100'000; ++i)
        n = n->AddChild("a");
    deep.SetXmlFormat(TXmlFormat::Compact);
    // The declaration takes 38 characters, each of the 100,000 outer elements "<a></a>" takes 7,
    // and the innermost "<a/>" takes 4: 700,042 in all.
    EXPECT_EQ(deep.WriteToString().size(), 38 + 100'000 * 7 + 4);
}

TEST(NativeXml, WritesInvalidNameCharactersAsUnderscores) {
    TNativeXml doc("1st");
    doc.Root()->AddChild("a b<c>");
    doc.Root()->AddChild("");
    doc.Root()->AddChild("ok-1.\xC3\xA4");
    doc.SetXmlFormat(TXmlFormat::Compact);
    // Each invalid character gives one underscore, so "a b<c>" becomes "a_b_c_". A digit is
    // invalid only in first place, an empty name becomes a single underscore, and the bytes beyond
    // ASCII stay.
    EXPECT_EQ(doc.WriteToString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><_st><a_b_c_/><_/><ok-1.\xC3\xA4/></_st>");
    TNativeXml back;
    EXPECT_TRUE(back.ReadFromString(doc.WriteToString()));
}

TEST(NativeXml, MovesWithItsNodes) {
    TNativeXml doc = BuildSmallConfig();
    // The pointer is taken before the move and used after it: moving hands over the nodes
    // themselves, so pointers into the tree stay valid.
    TXmlNode* apps = doc.Root()->FindChild("applications");
    TNativeXml moved(std::move(doc));
    EXPECT_EQ(doc.Root(), nullptr);
    apps->AddChild("item")->WriteString("node", "\\Third");
    EXPECT_EQ(moved.Root()->FindChild("applications"), apps);
    EXPECT_EQ(ChildNames(apps).size(), 3u);
    // A document that was moved from can be assigned to again and then owns the same nodes.
    doc = std::move(moved);
    EXPECT_EQ(doc.Root()->FindChild("applications"), apps);
    TNativeXml fresh;
    // Clearing a document that never had a root must be harmless.
    fresh.Clear();
    EXPECT_EQ(fresh.WriteToString(), kDecl);
}

TEST(NativeXml, ReadsATextThatLivesInItself) {
    TNativeXml doc("root");
    doc.Root()->WriteString("inner", "<a>\n<b>x</b>\n<c>");
    // The input belongs to a node of the tree this read replaces, so that text must stay readable
    // until parsing and the error position are done.
    ASSERT_FALSE(doc.ReadFromString(doc.Root()->FindChild("inner")->Value()));
    EXPECT_EQ(doc.ParseErrorMessage(), "line 3, column 4: the text ends inside <c>");
    // The root is now the <a> from the inner text; <b> was closed before the damage and kept its
    // value.
    EXPECT_EQ(doc.Root()->ReadString("b"), "x");
}

TEST(NativeXml, ClearKeepsTheOutputForm) {
    TNativeXml doc = BuildSmallConfig();
    doc.SetXmlFormat(TXmlFormat::Compact);
    doc.Clear();
    EXPECT_EQ(doc.Root(), nullptr);
    EXPECT_EQ(doc.XmlFormat(), TXmlFormat::Compact);
    // Unlike kDecl, the compact declaration has no line end.
    EXPECT_EQ(doc.WriteToString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}
