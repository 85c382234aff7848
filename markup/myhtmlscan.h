// Scanners that look into raw HTML text without building a document: the repair of sloppy
// comment and closing-tag spellings, the removal of scripts and comments, one attribute of one
// tag or of a whole page, the page's base address, and two content tests of downloaded files.
//
// UTF-8 byte strings, 1-based byte positions (0: none); no state is kept. Every scanner runs in
// time linear in its text: a look-ahead that found nothing is never repeated.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// "<[endif]-->", "<[endif] -->" and "<![endif] -->" as "<![endif]-->", "<!--[ if" as "<!--[if"
// (any letter case), and no blanks after "</".
std::string NormalizeConditionalComments(std::string_view page);
// The page without plain comments (conditional ones and those in style blocks stay), scripts
// and, unless keepNoscript, noscript blocks; an unterminated script or block stays. Backspace
// characters of the page go too (they mark what is removed).
std::string StripScriptsAndComments(std::string_view page, bool keepNoscript);

// The value of the named attribute (letter case ignored) in the first tag of the text, without
// TAB, LF and CR; empty when it is missing or empty. The positions (in the tag text): the
// name's first byte, the attribute's last byte (a closing quote included), the value's first
// and last byte; an empty value leaves only the first two set.
std::string ParseTagAttribute(std::string_view tag, std::string_view name, std::int32_t& nameStart,
                              std::int32_t& attributeEnd, std::int32_t& valueStart,
                              std::int32_t& valueEnd);
std::string GetTagAttributeValue(std::string_view tag, std::string_view name);
// The attribute's value in the first tag of that name (letter case ignored, "<" put in front
// when missing; "<" alone is any tag) that carries it: the tag's first and last byte in the
// page, and the four positions of ParseTagAttribute in the tag.
std::string FindTagAttribute(std::string_view page, std::string_view tagName,
                             std::string_view attributeName, std::int32_t& tagStart,
                             std::int32_t& tagEnd, std::int32_t& nameStart,
                             std::int32_t& attributeEnd, std::int32_t& valueStart,
                             std::int32_t& valueEnd);
// The href of the page's first base tag with forward slashes, tidied, and cut after its last
// "/" when it names a file; empty without one.
std::string GetBaseHref(std::string_view page);
// The text begins with "<svg" (or with "<?xml" and holds "<svg") and holds "</svg".
bool IsSvgDocument(std::string_view text);
bool IsWebpFile(std::string_view content);

// A search for one text from positions that only grow, which remembers what it found (or that
// nothing follows), so that a page full of unfinished constructs is not searched to its end
// again for each of them.
class TForwardSearch {
public:
    TForwardSearch(std::string_view text, std::string_view needle) : FText(text), FNeedle(needle) {}
    // The 0-based offset of the first occurrence at or after from, or npos.
    std::size_t Find(std::size_t from);

private:
    std::string_view FText;
    std::string_view FNeedle;
    std::size_t FSearchedFrom = std::string_view::npos;
    std::size_t FFound = std::string_view::npos;
};
