// The HTML tokenizer: a whole page cut into a flat list of tokens (one per tag, text run,
// comment or processing instruction) with a kind number from a fixed table of tag names and a
// depth over a set of container tags, and the queries on that list: simple selectors, the
// content of a matched container, the path of classes and ids around a text, table structure,
// and hiding by class or id.
//
// The page is UTF-8; positions are 1-based byte positions. A hostile page is cut in time linear
// in its length: every look-ahead remembers what it found, and the matching closes of
// containers come from one pass.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

using TMyHtmlTagKind = std::uint8_t;

// The kinds that are no tag of the name table.
namespace HtmlKind {
inline constexpr TMyHtmlTagKind Unknown = 0; // "<?", and tags not in the table
inline constexpr TMyHtmlTagKind Text = 1;
inline constexpr TMyHtmlTagKind LineBreak = 4;
inline constexpr TMyHtmlTagKind Paragraph = 5;
inline constexpr TMyHtmlTagKind ParagraphEnd = 6;
inline constexpr TMyHtmlTagKind Image = 32;
inline constexpr TMyHtmlTagKind SvgImage = 38;
inline constexpr TMyHtmlTagKind TitleText = 66; // right after an opening title tag
inline constexpr TMyHtmlTagKind Table = 115;
inline constexpr TMyHtmlTagKind TableEnd = 116;
inline constexpr TMyHtmlTagKind Row = 117;
inline constexpr TMyHtmlTagKind RowEnd = 118;
inline constexpr TMyHtmlTagKind HeaderCell = 119;
inline constexpr TMyHtmlTagKind HeaderCellEnd = 120;
inline constexpr TMyHtmlTagKind Cell = 121;
inline constexpr TMyHtmlTagKind CellEnd = 122;
inline constexpr TMyHtmlTagKind SvgText = 135; // inside an svg block, not in its text elements
inline constexpr TMyHtmlTagKind Style = 142;
inline constexpr TMyHtmlTagKind StyleEnd = 143;
inline constexpr TMyHtmlTagKind StyleText = 144;
inline constexpr TMyHtmlTagKind Comment = 145;  // also a tag named "!--"
inline constexpr TMyHtmlTagKind FlatRule = 151; // made "<hr>" by FlattenTables
inline constexpr TMyHtmlTagKind FlatCell = 152; // made "<td>" by FlattenTables
} // namespace HtmlKind

// The opening and the closing kinds of li, h1 to h6, header, article, section, tbody, div, span,
// a, table, tr, th, td, dd, dt, dl and font.
bool IsContainerOpenKind(TMyHtmlTagKind kind);
bool IsContainerCloseKind(TMyHtmlTagKind kind);

// One token of the page.
class TMyHtmlElem {
public:
    std::int32_t Depth = 0; // open containers here: an opening one counts itself
    std::string RawHtml;    // the bytes as they stand in the page
    bool TextDone = false;
    std::string Text; // decoded and lower-cased, on first use
    bool AttributesDone = false;
    std::string CssClass;
    std::string CssId;
    std::string HelpId; // zuvhelpid
    TMyHtmlTagKind Kind = HtmlKind::Unknown;
    TMyHtmlTagKind BaseKind = HtmlKind::Unknown; // the opening kind of a pair
    bool Paired = false;
    bool Closing = false; // began with "</"
    bool Hidden = false;  // the view skips it
    bool Matched = false; // inside a selector match

    const std::string& GetRawHtml() const { return RawHtml; }
    // A new text is stored and decoded again on the next GetText.
    void SetRawHtml(std::string_view raw);
    std::string GetTagName() const;
    // The text of a text, img or image token: line breaks as spaces, references decoded, spaces
    // collapsed, trimmed and lower-cased; empty for other kinds.
    const std::string& GetText();
    const std::string& GetCssClass();
    const std::string& GetCssId();
    const std::string& GetHelpId();
    // A selector "tag.class", "tag#id" or "tag$helpid" (the tag may be missing) against the
    // whole attribute value, letter case ignored.
    bool MatchesSelector(std::string_view selector);

private:
    void ReadAttributes();
};

// One selector match: the markup of the matched container and its plain text.
struct TMyCssMatchItem {
    std::string RawHtml;
    std::string Text;
};

class TMyHtmlParserCore {
public:
    bool HasTable = false; // a table tag was seen (cleared by FlattenTables)
    std::vector<TMyCssMatchItem> Matches;
    std::string Page; // set before ParsePage
    std::string BaseHref;
    std::deque<TMyHtmlElem> Elements; // a deque: an element stays where it is

    // The tokens of Page (repaired by NormalizeConditionalComments first).
    void ParsePage();
    int Count() const { return static_cast<int>(Elements.size()); }
    // Nothing when the index is out of range.
    TMyHtmlElem* GetElem(int index);
    const TMyHtmlElem* GetElem(int index) const;
    TMyHtmlElem* AddElem();
    void ClearElements();
    void ClearMatches() { Matches.clear(); }
    void ClearMatchFlags();

    // Matches with the content of every container that matches the selector; matches never
    // nest.
    void FindSelectorMatches(std::string_view selector);
    // The markup and text from the element at index to its matching close, index moved there;
    // both empty and the index unchanged when it has none.
    void GetElementContent(int& index, TMyHtmlElem* elem, std::string& rawHtml, std::string& text);
    // The classes, ids and help ids around a text or img element, outermost first, each ending
    // in a TAB.
    std::string GetElementPath(int index, bool withTagNames);
    bool IsTableStructureBalanced() const;
    // Table, row and cell tags hidden or made "<hr>" and "<td>".
    void FlattenTables();
    bool HasTables() const { return HasTable; }
    // Hides every element of the opening kind whose class or id is the name, with everything up
    // to its matching close (which stays visible).
    void HideElementsByName(std::string_view name, TMyHtmlTagKind openKind,
                            TMyHtmlTagKind closeKind);
    // Hides from start up to the element that closes it; returns that element's index, or
    // Count() when none does.
    int HideElementRange(int start, TMyHtmlTagKind openKind, TMyHtmlTagKind closeKind);

private:
    // For each element, the index of the later element that closes it (same BaseKind, bracket
    // matching), or -1; made in one pass when first needed.
    const std::vector<int>& MatchingCloses();
    void BuildContent(int from, int to, std::string& rawHtml, std::string& text);

    std::vector<int> FMatchingCloses;
    bool FMatchingClosesValid = false;
};

// The selector cut at its first "." (else "#", else "$"): what comes before, and the rest from
// that character on; both empty without any of the three.
void SplitSelector(std::string_view selector, std::string& tagPart, std::string& rest);
// The tag name of a raw text as written, with "/" in front for a closing tag ("</DIV>": "/DIV").
std::string GetTagName(std::string_view raw);
// The position of the first "@import" or "url", 0 when neither occurs.
std::int32_t FindCssUrlRef(std::string_view text);
// The first double quote, single quote or "(", or 'u' when a "url" (any case) comes first; 0
// when none.
char FirstQuoteOrUrl(std::string_view text);
