/*
 * Splits an HTML page into one flat list of tokens and answers questions about that list.
 * ParsePage must run first: it fills the list from the page text and gives each token a kind, a
 * base kind shared by opening and closing tag, and a nesting depth. Nothing builds a tree; opening
 * and closing tags are paired later by base kind, and ancestors are found by walking back along
 * the depths. Text and attributes of a token are worked out on first request and then kept.
 * Selector matching, table flattening and hiding only set flags or change tokens in place, so
 * indices into the list stay valid.
 */
#include "markup/myhtmlparser.h"

#include "markup/myhtmlentities.h"
#include "markup/myhtmlscan.h"
#include "util/mytool_strings.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <unordered_map>

namespace {

bool SameTextAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithText(a, b);
}

bool Holds(std::string_view text, std::string_view sub) {
    return text.find(sub) != std::string_view::npos;
}

bool IsTagBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A tag's name in the tokenizer: "!", "-", digits and letters.
bool IsTagNameChar(char c) {
    // "!" and "-" belong to the set so that "<!--" yields the name "!--", which has its own entry
    // in the kind table. Letters straight after it join the name, so "<!--abc" reads as "!--abc"
    // and is not found there.
    return IsLetter(c) || IsDigit(c) || c == '!' || c == '-';
}

// Open is the kind of the opening tag. For a paired name the closing tag has the kind Open + 1, so
// "td" with 121 gives 122 for "</td>". A name that is not paired has one kind for both forms.
struct TKindEntry {
    TMyHtmlTagKind Open;
    bool Paired;
};

const std::unordered_map<std::string_view, TKindEntry>& KindTable() {
    // Built once on first use. The keys are views, so each name must live as long as the table,
    // which string literals do.
    static const std::unordered_map<std::string_view, TKindEntry> table = [] {
        std::unordered_map<std::string_view, TKindEntry> t;
        // Each number here also takes up the next one for the closing tag, so a new entry needs
        // two free neighbouring codes. The codes must stay below 256, because they index a bitset
        // and an array of that size.
        const std::pair<const char*, int> paired[] = {
            {"a", 109},
            {"abbr", 27},
            {"applet", 131},
            {"area", 111},
            {"article", 93},
            {"aside", 87},
            {"b", 50},
            {"blockquote", 97},
            {"body", 60},
            {"caption", 67},
            {"cite", 85},
            {"code", 101},
            {"dd", 123},
            {"div", 105},
            {"dl", 127},
            {"dt", 125},
            {"em", 52},
            {"embed", 73},
            {"figure", 79},
            {"font", 129},
            {"footer", 91},
            {"form", 41},
            {"frameset", 30},
            {"h1", 13},
            {"h2", 15},
            {"h3", 17},
            {"h4", 19},
            {"h5", 21},
            {"h6", 23},
            {"head", 62},
            {"header", 89},
            {"hr", 25},
            {"html", 58},
            {"i", 54},
            {"iframe", 113},
            {"image", 38},
            {"img", 32},
            {"li", 11},
            {"main", 81},
            {"nav", 83},
            {"noscript", 140},
            {"object", 69},
            {"ol", 9},
            {"p", 5},
            {"picture", 36},
            {"pre", 99},
            {"script", 138},
            {"section", 95},
            {"source", 34},
            {"span", 107},
            {"strong", 48},
            {"style", 142},
            {"svg", 133},
            {"table", 115},
            {"tbody", 103},
            {"td", 121},
            {"th", 119},
            {"time", 77},
            {"title", 64},
            {"tr", 117},
            {"u", 56},
            {"ul", 7},
            {"zuvinfo", 2},
            {"zuvrssitem", 153},
            {"zuvrssitemtitle", 155},
            {"zuvrssitemlink", 157},
            {"zuvrssitemguid", 159},
            {"zuvrssitemdescription", 161},
            {"zuvframeurl", 163},
            {"zuvbox", 165},
            {"zuvmobilechange", 167},
        };
        for (const auto& [name, kind] : paired)
            t.emplace(name, TKindEntry{TMyHtmlTagKind(kind), true});
        // Names without a closing kind of their own. Their tokens are not marked as paired, and
        // such tokens never get a class, id or help id, since ReadAttributes skips them.
        const std::pair<const char*, int> single[] = {
            {"base", 71},           {"br", 4},
            {"button", 43},         {"class", 76},
            {"frame", 29},          {"input", 46},
            {"link", 47},           {"marquee", 40},
            {"meta", 72},           {"param", 75},
            {"select", 45},         {"textarea", 44},
            {"!--", 145},           {"zuvwarningbegin", 147},
            {"zuvwarningend", 148}, {"zuvremovalbegin", 149},
            {"zuvremovalend", 150},
        };
        for (const auto& [name, kind] : single)
            t.emplace(name, TKindEntry{TMyHtmlTagKind(kind), false});
        return t;
    }();
    return table;
}

// The kind of a tag name, with "text" known only inside svg blocks.
bool LookUpKind(const std::string& name, bool inSvg, TKindEntry& entry) {
    // This name stays out of the table because its meaning depends on where it stands; outside an
    // svg block the tag gets the unknown kind.
    if (name == "text") {
        if (!inSvg)
            return false;
        entry = {136, true};
        return true;
    }
    // Searching backwards from position 0 can only hit at the very start, so this is a prefix
    // test: "zuvkeyword" and "zuvkeyword12" give the same kind.
    if (name.rfind("zuvkeyword", 0) == 0) {
        entry = {146, false};
        return true;
    }
    const auto& table = KindTable();
    const auto found = table.find(name);
    if (found == table.end())
        return false;
    entry = found->second;
    return true;
}

// The kinds that change the nesting depth, each with its closing kind one higher, such as 105 and
// 106 for "div". Names left out, such as "body", "ul" or "p", open and close without moving the
// depth, so they never show up in an element path or as a selector match.
struct TContainerSets {
    std::bitset<256> Open, Close;
    TContainerSets() {
        for (const int kind : {11,  13,  15,  17,  19,  21,  23,  89,  93,  95,  103,
                               105, 107, 109, 115, 117, 119, 121, 123, 125, 127, 129}) {
            Open.set(kind);
            Close.set(kind + 1);
        }
    }
};

const TContainerSets& ContainerSets() {
    static const TContainerSets sets;
    return sets;
}

// A plain comment ("<!--" not followed by "[") at i, with at least three bytes after i.
bool PlainCommentAt(std::string_view text, std::size_t i) {
    return i + 3 < text.size() && text.substr(i, 4) == "<!--" &&
           (i + 4 >= text.size() || text[i + 4] != '[');
}

// The text of a token or a match: references decoded.
std::string DecodedText(std::string_view raw) {
    // The order matters. "&amp;nbsp;" keeps its "&amp;" in the inner call and ends as the visible
    // text "&nbsp;"; with the calls swapped it would first become "&nbsp;" and then a blank.
    return DecodeBasicEntities(DecodeHtmlEntities(raw, true, true));
}

// Runs of CR LF as one.
std::string CollapseLineBreakRuns(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR LF is dropped when the result already ends with one, so three in a row leave the
        // first. A blank between two breaks keeps both. The size test protects the subtraction
        // below it.
        if (text.substr(i, 2) == "\r\n" && result.size() >= 2 &&
            std::string_view(result).substr(result.size() - 2) == "\r\n") {
            ++i;
            continue;
        }
        result += text[i];
    }
    return result;
}

std::string TidyAttributeValue(std::string_view value) {
    return TrimText(CollapseDoubleSpaces(RemoveLineBreaks(TrimText(value))));
}

// The counts of "<" and ">" from a position up to a fixed end, kept as the position moves on,
// so that a style block full of angle brackets is counted once.
class TAngleCount {
public:
    // The counts cover the bytes from FFrom up to FEnd. With the same end and a later start only
    // the bytes passed since are taken off: going from 10 to 14 looks at bytes 10 to 13. Another
    // end or an earlier start counts afresh. The object remembers no text, so one instance must
    // serve one text only, and from must not lie past end.
    void Count(std::string_view text, std::size_t from, std::size_t end, std::size_t& open,
               std::size_t& close) {
        if (end != FEnd || from < FFrom) {
            FEnd = end;
            FFrom = from;
            FOpen = FClose = 0;
            for (std::size_t k = from; k < end; ++k) {
                FOpen += text[k] == '<';
                FClose += text[k] == '>';
            }
        } else {
            for (; FFrom < from; ++FFrom) {
                FOpen -= text[FFrom] == '<';
                FClose -= text[FFrom] == '>';
            }
        }
        open = FOpen;
        close = FClose;
    }

private:
    // No real end equals this value, so the first call counts from scratch.
    std::size_t FEnd = std::string_view::npos;
    std::size_t FFrom = 0;
    std::size_t FOpen = 0, FClose = 0;
};

// FirstQuoteOrUrl on the rest of a text from a position that only grows, from searches that
// remember what they found.
class TArgumentStart {
public:
    // "url" is searched in the lower-case copy and the marks in the text itself. The offsets are
    // compared with each other and then used on the text, so both must agree byte for byte in
    // length.
    TArgumentStart(std::string_view text, std::string_view lower)
        : FDouble(text, "\""), FSingle(text, "'"), FParen(text, "("), FUrl(lower, "url") {}
    // The offset and byte of the first quote, "(" or "url" at or after from; npos and 0 when
    // none.
    std::pair<std::size_t, char> Find(std::size_t from) {
        std::pair<std::size_t, char> first{std::string_view::npos, 0};
        const std::pair<TForwardSearch*, char> searches[] = {
            {&FDouble, '"'}, {&FSingle, '\''}, {&FParen, '('}, {&FUrl, 'u'}};
        for (const auto& [search, c] : searches) {
            const std::size_t at = search->Find(from);
            // A search without a hit returns the largest possible offset and so never replaces an
            // earlier find.
            if (at < first.first)
                first = {at, c};
        }
        return first;
    }

private:
    TForwardSearch FDouble, FSingle, FParen, FUrl;
};

} // namespace

bool IsContainerOpenKind(TMyHtmlTagKind kind) {
    return ContainerSets().Open.test(kind);
}

bool IsContainerCloseKind(TMyHtmlTagKind kind) {
    return ContainerSets().Close.test(kind);
}

// ---- TMyHtmlElem ----

void TMyHtmlElem::SetRawHtml(std::string_view raw) {
    // The kept text was derived from the raw HTML, so a real change must drop it or GetText would
    // go on returning the old words. An equal value leaves it in place.
    if (raw == RawHtml)
        return;
    RawHtml = std::string(raw);
    TextDone = false;
    Text.clear();
}

std::string TMyHtmlElem::GetTagName() const {
    // The leading "::" is needed: inside the class the plain name would find this method and hide
    // the free function.
    return ::GetTagName(RawHtml);
}

const std::string& TMyHtmlElem::GetText() {
    if (TextDone)
        return Text;
    // Set before the kind is tested, so the empty answer for other kinds is kept as well. The kind
    // therefore has to be final before the first call.
    TextDone = true;
    Text.clear();
    if (Kind != HtmlKind::Text && Kind != HtmlKind::Image && Kind != HtmlKind::SvgImage)
        return Text;
    if (RawHtml.find('&') == std::string::npos && IsAsciiText(RawHtml)) {
        // Most texts: no reference and no letter beyond ASCII, done in one pass.
        Text.reserve(RawHtml.size());
        // Tabs and line breaks count as blanks, and a blank is dropped at the start or after
        // another blank. "  Big\\n Sale " becomes "big sale ", and the step after the loop removes
        // the last blank.
        for (const char raw : RawHtml) {
            const char c = (raw == '\t' || raw == '\n' || raw == '\r') ? ' ' : AsciiLower(raw);
            if (c == ' ' && (Text.empty() || Text.back() == ' '))
                continue;
            Text += c;
        }
        if (!Text.empty() && Text.back() == ' ')
            Text.pop_back();
        if (!Text.empty() && (static_cast<unsigned char>(Text.front()) < 33 ||
                              static_cast<unsigned char>(Text.back()) < 33))
            Text = TrimText(Text); // other control bytes at an end
        return Text;
    }
    std::string text = RawHtml;
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    // The line breaks and tabs of the source are turned into blanks before decoding, so that the
    // collapsing step treats them like blanks. The lower-casing comes last because decoding can
    // bring in capital letters.
    Text = FastLowerCase(TrimText(CollapseDoubleSpaces(DecodedText(text))));
    return Text;
}

// Runs at most once per element; the three getters and MatchesSelector call it first. The searches
// for the bare attribute names are only a cheap filter: "id" is also found in "width", and then
// the real attribute lookup decides.
void TMyHtmlElem::ReadAttributes() {
    if (AttributesDone)
        return;
    AttributesDone = true;
    if (!Paired || Kind == HtmlKind::Text || !Holds(RawHtml, "="))
        return;
    const std::string lower = AsciiLowerCase(RawHtml);
    if (Holds(lower, "class"))
        CssClass = TidyAttributeValue(GetTagAttributeValue(RawHtml, "class"));
    if (Holds(lower, "id")) {
        const std::string id = TidyAttributeValue(GetTagAttributeValue(RawHtml, "id"));
        // The monitoring pages' own markers are no ids of the page.
        if (!StartsWith(id, "zuvchange") && !StartsWith(id, "zuvkeyword") &&
            !StartsWith(id, "zuvlastchangemarker"))
            CssId = id;
    }
    if (Holds(lower, "zuvhelpid"))
        HelpId = TidyAttributeValue(GetTagAttributeValue(RawHtml, "zuvhelpid"));
}

const std::string& TMyHtmlElem::GetCssClass() {
    ReadAttributes();
    return CssClass;
}

const std::string& TMyHtmlElem::GetCssId() {
    ReadAttributes();
    return CssId;
}

const std::string& TMyHtmlElem::GetHelpId() {
    ReadAttributes();
    return HelpId;
}

// Compares the whole attribute value without regard to letter case. For "div.price" the tag part
// is "div" and the class must be exactly "price"; an element with the class "price big" does not
// match. An element without any of the three attributes fails before the selector is split, and a
// selector without a mark matches nothing.
bool TMyHtmlElem::MatchesSelector(std::string_view selector) {
    ReadAttributes();
    if (CssClass.empty() && CssId.empty() && HelpId.empty())
        return false;
    std::string tagPart, rest;
    SplitSelector(selector, tagPart, rest);
    if (rest.empty())
        return false;
    const std::string* own = rest[0] == '.' ? &CssClass : rest[0] == '#' ? &CssId : &HelpId;
    if (!tagPart.empty() && !SameTextAscii(tagPart, GetTagName()))
        return false;
    return FastLowerCase(*own) == FastLowerCase(std::string_view(rest).substr(1));
}

// ---- TMyHtmlParserCore ----

TMyHtmlElem* TMyHtmlParserCore::GetElem(int index) {
    return index >= 0 && index < Count() ? &Elements[std::size_t(index)] : nullptr;
}

const TMyHtmlElem* TMyHtmlParserCore::GetElem(int index) const {
    return index >= 0 && index < Count() ? &Elements[std::size_t(index)] : nullptr;
}

TMyHtmlElem* TMyHtmlParserCore::AddElem() {
    // The kept list of closing tags has one entry per element, so it is out of date as soon as an
    // element is added.
    FMatchingClosesValid = false;
    Elements.emplace_back();
    return &Elements.back();
}

void TMyHtmlParserCore::ClearElements() {
    Elements.clear();
    FMatchingClosesValid = false;
}

void TMyHtmlParserCore::ClearMatchFlags() {
    for (TMyHtmlElem& e : Elements)
        e.Matched = false;
}

void TMyHtmlParserCore::ParsePage() {
    ClearElements();
    HasTable = false;
    // This rewrites the page, so it must come before the view and the lower-case copy are taken.
    // From here to the end of the loop the page must not change, since every position refers to
    // it.
    Page = NormalizeConditionalComments(Page);
    BaseHref = GetBaseHref(Page);
    const std::string_view page = Page;
    const std::string lower = AsciiLowerCase(page);
    const std::size_t n = page.size();
    // These searches remember their last hit. That works because the positions asked for only
    // grow, and it keeps a page with many unclosed constructs from being scanned to its end again
    // and again.
    TForwardSearch commentEnd(page, "-->"), instructionEnd(page, "?>"), nextOpen(page, "<"),
        closeAngle(page, ">"), doubleQuote(page, "\""), singleQuote(page, "'");
    TForwardSearch styleEnd(lower, "</style"), styleStart(lower, "<style"), svgEnd(lower, "</svg"),
        svgStart(lower, "<svg");
    TAngleCount styleAngles;
    // The state carried from token to token. inScript only changes how the end of a tag is found.
    // titlePending is cleared at the next "<" that starts a tag, so only the text directly after
    // the opening title tag becomes title text.
    bool inStyle = false, inScript = false, inSvg = false, inSvgText = false, inPre = false,
         titlePending = false;
    std::int32_t depth = 0;
    const auto add = [&](std::size_t from, std::size_t to, TMyHtmlTagKind kind,
                         TMyHtmlTagKind baseKind) -> TMyHtmlElem* { // to exclusive
        TMyHtmlElem* e = AddElem();
        e->RawHtml = std::string(page.substr(from, to - from));
        e->Kind = kind;
        e->BaseKind = baseKind;
        e->Depth = depth;
        return e;
    };
    std::size_t p = 0;
    while (p < n) {
        // Plain comments.
        while (!inStyle && PlainCommentAt(page, p)) {
            // The search starts right behind the "<", so the short form "<!-->" is a complete
            // comment of five bytes. Without any "-->" the loop ends and the "<!--" is read as a
            // tag below.
            const std::size_t end = commentEnd.Find(p + 1);
            if (end == std::string_view::npos)
                break;
            add(p, end + 3, HtmlKind::Comment, HtmlKind::Comment);
            p = end + 3;
        }
        if (p >= n)
            break;
        // A processing instruction, to "?>" or up to the next "<".
        if (p + 1 < n && page[p] == '<' && page[p + 1] == '?') {
            const std::size_t close = instructionEnd.Find(p + 1);
            const std::size_t open = nextOpen.Find(p + 1);
            if (close == std::string_view::npos && open == std::string_view::npos) {
                ++p; // the "<" belongs to no token; the rest is text
                continue;
            }
            // Whichever comes first ends the token, and a missing one counts as the largest
            // offset. "<?a b ?>" ends behind its "?>", while "<?a <b>" ends before "<b>", which
            // then becomes a token of its own.
            const std::size_t end = close < open ? close + 2 : open;
            add(p, end, HtmlKind::Unknown, HtmlKind::Unknown);
            p = end;
            continue;
        }
        if (page[p] == '<') {
            titlePending = false;
            // Blanks are allowed before and after the slash, so "< / DIV>" is read as a closing
            // "div".
            std::size_t i = p + 1;
            while (i < n && IsTagBlank(page[i]))
                ++i;
            bool closing = false;
            if (i < n && page[i] == '/') {
                closing = true;
                ++i;
                while (i < n && IsTagBlank(page[i]))
                    ++i;
            }
            const std::size_t nameStart = i;
            while (i < n && IsTagNameChar(page[i]))
                ++i;
            const std::string name = AsciiLowerCase(page.substr(nameStart, i - nameStart));
            TMyHtmlTagKind kind = HtmlKind::Unknown, baseKind = HtmlKind::Unknown;
            bool paired = false;
            TKindEntry entry{};
            // A name followed by "=" is taken for an expression, not a tag: in "a<b=c" the "b"
            // does not become bold. A name that runs up to the end of the page stays unknown too.
            if (!name.empty() && i < n && page[i] != '=' && LookUpKind(name, inSvg, entry)) {
                baseKind = entry.Open;
                paired = entry.Paired;
                // "</td>" gets 122 with the base kind 121, the same base kind as "<td>", which is
                // what MatchingCloses pairs by. "</br>" keeps the kind 4 because it is not paired.
                kind = TMyHtmlTagKind(entry.Open + (paired && closing ? 1 : 0));
                if (name == "script" || name == "noscript")
                    inScript = !closing;
                else if (name == "style")
                    inStyle = !closing;
                else if (name == "pre")
                    inPre = !closing;
                else if (name == "title" && !closing)
                    titlePending = true;
                else if (name == "table")
                    HasTable = true;
                else if (name == "text")
                    inSvgText = !closing;
                else if (name == "svg") {
                    if (closing) {
                        inSvg = false;
                    } else {
                        // Only a block that is closed before the next one opens.
                        const std::size_t end = svgEnd.Find(i);
                        const std::size_t next = svgStart.Find(i);
                        if (end != std::string_view::npos &&
                            (next == std::string_view::npos || next > end)) {
                            inSvg = true;
                            // The text branches below test the style state before the svg state,
                            // so a style block still open here would otherwise claim the text of
                            // the svg.
                            inStyle = false;
                        }
                    }
                }
            }
            // The depth changes before the token is added. For "<div>a</div>" at the top level the
            // opening tag and the text get 1 and the closing tag gets 0. GetElementPath relies on
            // an opening tag having the same depth as the text directly inside it.
            if (closing && IsContainerCloseKind(kind))
                --depth;
            else if (!closing && IsContainerOpenKind(kind))
                ++depth;
            // The end: the next ">", quoted values skipped outside scripts, svg and styles; a
            // value without its closing quote ends at the first ">" inside it, a tag without
            // any ">" at the end of the page.
            std::size_t end = n;
            if (inScript || inSvg || inStyle) {
                const std::size_t angle = closeAngle.Find(i);
                end = angle == std::string_view::npos ? n : angle + 1;
            } else {
                bool afterEquals = false;
                for (std::size_t k = i; k < n; ++k) {
                    const char c = page[k];
                    // A quote opens a value only after "=", with blanks allowed between. In `<a
                    // title="x>y">` the loop jumps to the second quote, so the ">" inside the
                    // value does not end the tag. A stray apostrophe elsewhere in the tag is
                    // passed over.
                    if ((c == '"' || c == '\'') && afterEquals) {
                        const std::size_t q = (c == '"' ? doubleQuote : singleQuote).Find(k + 1);
                        if (q != std::string_view::npos) {
                            k = q;
                            afterEquals = false;
                            continue;
                        }
                        const std::size_t angle = closeAngle.Find(k + 1);
                        end = angle == std::string_view::npos ? n : angle + 1;
                        break;
                    }
                    if (c == '>') {
                        end = k + 1;
                        break;
                    }
                    if (!IsTagBlank(c))
                        afterEquals = c == '=';
                }
            }
            // An ordinary "</style>" has already ended the block through its name. This catches a
            // "<" within the block whose token runs on into the closing tag: "<b</style>" was
            // first read as "b" and becomes the end of the style here.
            if (inStyle && Holds(std::string_view(lower).substr(p, end - p), "</style")) {
                kind = HtmlKind::StyleEnd;
                baseKind = HtmlKind::Style;
                paired = true;
                inStyle = false;
            }
            TMyHtmlElem* e = add(p, end, kind, baseKind);
            e->Paired = paired;
            e->Closing = closing;
            p = end;
            continue;
        }
        // Text. In a style block it jumps to the block's end as one token, unless that part
        // looks like markup (more than three "<" and three ">").
        if (inStyle) {
            const std::size_t close = styleEnd.Find(p + 1);
            const std::size_t open = styleStart.Find(p + 1);
            // A block that is never closed, or not before the next one opens, is given up, and its
            // text goes on as ordinary text.
            if (close == std::string_view::npos ||
                (open != std::string_view::npos && open < close)) {
                inStyle = false;
            } else {
                std::size_t opens = 0, closes = 0;
                styleAngles.Count(page, p, close, opens, closes);
                // Few signs of one sort are enough to take the block as plain style text: five "<"
                // and two ">" still give one token. Otherwise the style state stays on and the
                // text is cut at the next "<" and after each address below.
                if (opens <= 3 || closes <= 3) {
                    inSvg = false;
                    add(p, close, HtmlKind::StyleText, HtmlKind::StyleText);
                    p = close;
                    continue;
                }
            }
        }
        std::size_t end = nextOpen.Find(p);
        if (end == std::string_view::npos)
            end = n;
        // Inside "pre" each line becomes its own token, with its line break at the end. CR LF is
        // kept together: "a\\r\\nb" gives "a\\r\\n" and "b".
        if (inPre) {
            const std::size_t lineBreak = page.substr(p, end - p).find_first_of("\r\n");
            if (lineBreak != std::string_view::npos) {
                const std::size_t at = p + lineBreak;
                end = (page[at] == '\r' && at + 1 < n && page[at + 1] == '\n') ? at + 2 : at + 1;
            }
        }
        if (inStyle) {
            // Cut after each "@import" or "url" argument.
            const std::string_view text = page.substr(p, end - p);
            const std::string textLower = AsciiLowerCase(text);
            TForwardSearch imports(text, "@import"), urls(text, "url");
            TArgumentStart arguments(text, textLower);
            TForwardSearch lineEnd(text, ";");
            std::size_t start = 0;
            while (start < text.size()) {
                const std::size_t word = std::min(imports.Find(start), urls.Find(start));
                if (word == std::string_view::npos)
                    break;
                // Searching from one byte behind the word keeps a "url" from finding itself again.
                // For "url(x.png)" the first mark is "(" at 3, the ")" stands at 9, and the token
                // covers the ten bytes 0 to 9. In "@import url(a)" the argument starts with "url",
                // so the token ends at the ")" as well.
                const auto [at, c] = arguments.Find(word + 1);
                std::size_t last = std::string_view::npos;
                if (c == '"' || c == '\'')
                    last = text.find(c, at + 1);
                else if (c == '(' || c == 'u')
                    last = text.find(')', at + 1);
                else
                    last = text.find_first_of("\t\n\r;", word + 1);
                // The closing mark belongs to the token. If it is missing, the token takes the
                // rest of the text, so the loop ends.
                const std::size_t stop = last == std::string_view::npos ? text.size() : last + 1;
                add(p + start, p + stop, HtmlKind::StyleText, HtmlKind::StyleText);
                start = stop;
            }
            if (start < text.size())
                add(p + start, end, HtmlKind::StyleText, HtmlKind::StyleText);
        } else if (inSvgText) {
            // Tested before the plain svg state, because both are on inside such a block. The
            // added blank is not in the page, so here the raw HTML is one byte longer than its
            // source.
            add(p, end, HtmlKind::Text, HtmlKind::Text)->RawHtml += ' ';
        } else if (inSvg) {
            add(p, end, HtmlKind::SvgText, HtmlKind::SvgText);
        } else if (titlePending) {
            add(p, end, HtmlKind::TitleText, HtmlKind::TitleText);
        } else {
            add(p, end, HtmlKind::Text, HtmlKind::Text);
        }
        p = end;
    }
}

// For each element the index of its closing tag, or -1. Each base kind has its own stack, so two
// nested "div" at 0 and 1 with closing tags at 2 and 3 give 3 and 2, and crossed tags such as
// "<b><i></b></i>" still find their partners. A closing tag without an open one is ignored. Only
// BaseKind and Closing count, so FlattenTables, which changes Kind, does not make the result
// stale.
const std::vector<int>& TMyHtmlParserCore::MatchingCloses() {
    if (FMatchingClosesValid && FMatchingCloses.size() == Elements.size())
        return FMatchingCloses;
    FMatchingCloses.assign(Elements.size(), -1);
    std::array<std::vector<int>, 256> open;
    for (int i = 0; i < Count(); ++i) {
        const TMyHtmlElem& e = Elements[std::size_t(i)];
        std::vector<int>& stack = open[e.BaseKind];
        if (!e.Closing) {
            stack.push_back(i);
        } else if (!stack.empty()) {
            FMatchingCloses[std::size_t(stack.back())] = i;
            stack.pop_back();
        }
    }
    FMatchingClosesValid = true;
    return FMatchingCloses;
}

// Joins the elements from..to, both included, which must be valid indices. Text pieces are trimmed
// and joined by one blank, except after a line break: "Price", "<b>", "10", "</b>", "<br>", "net"
// give "Price 10" and "net" on two lines. Unlike GetText this keeps the letter case. Each text
// element is marked as matched, even one that holds only blanks.
void TMyHtmlParserCore::BuildContent(int from, int to, std::string& rawHtml, std::string& text) {
    rawHtml.clear();
    text.clear();
    for (int j = from; j <= to; ++j) {
        TMyHtmlElem& e = Elements[std::size_t(j)];
        rawHtml += e.RawHtml;
        if (e.Kind == HtmlKind::Text) {
            e.Matched = true;
            const std::string piece = TrimText(CollapseWhitespace(DecodedText(e.RawHtml)));
            if (!piece.empty()) {
                if (!text.empty() && !(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n"))
                    text += ' ';
                text += piece;
            }
        } else if (e.Kind == HtmlKind::LineBreak || e.Kind == HtmlKind::Paragraph ||
                   e.Kind == HtmlKind::ParagraphEnd) {
            text += "\r\n";
        }
    }
    // A paragraph end followed by a new paragraph has added two breaks; one is left.
    text = CollapseLineBreakRuns(text);
}

// On success index moves to the closing tag, so a caller's loop goes on behind the element.
// Without a closing tag index stays where it is and both strings are empty. elem is only tested
// for null; the content comes from index.
void TMyHtmlParserCore::GetElementContent(int& index, TMyHtmlElem* elem, std::string& rawHtml,
                                          std::string& text) {
    rawHtml.clear();
    text.clear();
    if (!elem || index < 0 || index >= Count())
        return;
    const int close = MatchingCloses()[std::size_t(index)];
    if (close < 0) {
        // Without a close the texts to the end are still marked as inside the match.
        for (int j = index; j < Count(); ++j)
            if (Elements[std::size_t(j)].Kind == HtmlKind::Text)
                Elements[std::size_t(j)].Matched = true;
        return;
    }
    BuildContent(index, close, rawHtml, text);
    index = close;
}

void TMyHtmlParserCore::FindSelectorMatches(std::string_view selector) {
    ClearMatches();
    ClearMatchFlags();
    const std::vector<int>& closes = MatchingCloses();
    // Keeps many unclosed matches from marking the same texts over and over: after one at 5
    // everything to the end is marked, and another at 8 has nothing left to do.
    int markedToEndFrom = Count(); // texts from here on are marked already
    for (int i = 0; i < Count(); ++i) {
        TMyHtmlElem& e = Elements[std::size_t(i)];
        if (!e.Paired || !IsContainerOpenKind(e.Kind) || !e.MatchesSelector(selector))
            continue;
        const int close = closes[std::size_t(i)];
        if (close < 0) {
            // An unclosed match gives no item but marks its texts to the end, once.
            for (int j = i; j < markedToEndFrom; ++j)
                if (Elements[std::size_t(j)].Kind == HtmlKind::Text)
                    Elements[std::size_t(j)].Matched = true;
            markedToEndFrom = std::min(markedToEndFrom, i);
            continue;
        }
        std::string rawHtml, text;
        BuildContent(i, close, rawHtml, text);
        rawHtml = TrimText(rawHtml);
        text = TrimText(text);
        if (!text.empty())
            Matches.push_back({std::move(rawHtml), std::move(text)});
        // The loop goes on behind the closing tag, so matches nested in this one give no items of
        // their own, not even when this one had no text and was left out.
        i = close;
    }
}

// Lists the class, id and help id of the element and its containers, outermost first, each
// followed by a tab. Text inside `<div class="a"><span id="b">` gives ".a" and "#b", or "div.a"
// and "span#b" with tag names. Within one element the order is help id, id, class, because each
// entry is put in front. Other kinds than text and image give an empty path.
std::string TMyHtmlParserCore::GetElementPath(int index, bool withTagNames) {
    TMyHtmlElem* elem = GetElem(index);
    if (!elem || (elem->Kind != HtmlKind::Text && elem->Kind != HtmlKind::Image))
        return "";
    std::string path;
    const auto addEntries = [&](TMyHtmlElem& e) {
        const std::string tag = withTagNames ? e.GetTagName() : "";
        const std::pair<char, const std::string*> entries[] = {
            {'.', &e.GetCssClass()}, {'#', &e.GetCssId()}, {'$', &e.GetHelpId()}};
        for (const auto& [mark, value] : entries)
            if (!value->empty())
                path.insert(0, tag + mark + *value + "\t");
    };
    addEntries(*elem);
    // The walk back takes the nearest opening container of the element's own depth, then of one
    // less, and so on. For a text of depth 2 that is a container of depth 2 and then one of depth
    // 1. A sibling closed before the text is deeper and is passed over.
    std::int32_t level = elem->Depth + 1;
    for (int j = index - 1; j >= 0; --j) {
        TMyHtmlElem& e = Elements[std::size_t(j)];
        if (e.Closing || !IsContainerOpenKind(e.Kind) || e.Depth == 0 || e.Depth + 1 != level)
            continue;
        addEntries(e);
        --level;
    }
    return path;
}

// Each closing tag must answer the table tag opened last. In "<tr><td></tr>" the row end meets an
// open cell and the answer is false, and so it is when something stays open at the end. Ask before
// FlattenTables, which clears HasTable and so makes the answer true without a look at the
// elements.
bool TMyHtmlParserCore::IsTableStructureBalanced() const {
    if (!HasTable)
        return true;
    std::vector<char> markers;
    for (const TMyHtmlElem& e : Elements) {
        char pushed = 0, needed = 0;
        switch (e.Kind) {
        case HtmlKind::Table:
            pushed = '1';
            break;
        case HtmlKind::Row:
            pushed = '5';
            break;
        case HtmlKind::HeaderCell:
            pushed = '3';
            break;
        case HtmlKind::Cell:
            pushed = '7';
            break;
        case HtmlKind::TableEnd:
            needed = '1';
            break;
        case HtmlKind::RowEnd:
            needed = '5';
            break;
        case HtmlKind::HeaderCellEnd:
            needed = '3';
            break;
        case HtmlKind::CellEnd:
            needed = '7';
            break;
        default:
            break;
        }
        if (pushed)
            markers.push_back(pushed);
        if (needed) {
            if (markers.empty() || markers.back() != needed)
                return false;
            markers.pop_back();
        }
    }
    return markers.empty();
}

// Turns row starts and table ends into rules and cell starts into bare "<td>" marks, and hides the
// other table tags. Hidden elements stay in the list, so indices keep their meaning. A second call
// does nothing, as HasTable is cleared first.
void TMyHtmlParserCore::FlattenTables() {
    if (!HasTable)
        return;
    HasTable = false;
    for (TMyHtmlElem& e : Elements) {
        switch (e.Kind) {
        case HtmlKind::Table:
        case HtmlKind::RowEnd:
        case HtmlKind::HeaderCellEnd:
        case HtmlKind::CellEnd:
            e.Hidden = true;
            break;
        case HtmlKind::TableEnd:
        case HtmlKind::Row:
            e.Kind = HtmlKind::FlatRule;
            e.SetRawHtml("<hr>");
            break;
        case HtmlKind::HeaderCell:
        case HtmlKind::Cell:
            e.Kind = HtmlKind::FlatCell;
            e.SetRawHtml("<td>");
            break;
        default:
            break;
        }
    }
}

void TMyHtmlParserCore::HideElementsByName(std::string_view name, TMyHtmlTagKind openKind,
                                           TMyHtmlTagKind closeKind) {
    const std::string wanted = TrimText(name);
    // An empty name would equal the empty class or id of elements that have none and hide them.
    if (wanted.empty())
        return;
    // The ranges nest: one that starts inside a range already hidden lies inside it.
    int hiddenUntil = 0;
    for (int i = 0; i < Count(); ++i) {
        TMyHtmlElem& e = Elements[std::size_t(i)];
        if (e.Kind != openKind || i < hiddenUntil)
            continue;
        if (SameTextAscii(e.GetCssClass(), wanted) || SameTextAscii(e.GetCssId(), wanted))
            hiddenUntil = HideElementRange(i, openKind, closeKind);
    }
}

// Counts nested elements of the same kind: with opening tags at 2 and 4 and closing tags at 6 and
// 9 it hides 2 to 8 and returns 9. The final closing tag itself stays visible. If the counter
// never returns to zero, everything to the end is hidden and the element count is returned. A
// start of neither kind hides nothing.
int TMyHtmlParserCore::HideElementRange(int start, TMyHtmlTagKind openKind,
                                        TMyHtmlTagKind closeKind) {
    int counter = 0;
    for (int j = std::max(start, 0); j < Count(); ++j) {
        TMyHtmlElem& e = Elements[std::size_t(j)];
        if (e.Kind == openKind)
            ++counter;
        else if (e.Kind == closeKind)
            --counter;
        if (counter == 0)
            return j;
        e.Hidden = true;
    }
    return Count();
}

// The mark stays as the first byte of rest and tells MatchesSelector which attribute to compare:
// "div#main" gives "div" and "#main". A "." anywhere is preferred to "#", and "#" to "$", whatever
// their order in the selector. Without a mark both parts are empty. Both outputs are cleared
// first, so the selector must not point into them.
void SplitSelector(std::string_view selector, std::string& tagPart, std::string& rest) {
    tagPart.clear();
    rest.clear();
    std::size_t at = selector.find('.');
    if (at == std::string_view::npos)
        at = selector.find('#');
    if (at == std::string_view::npos)
        at = selector.find('$');
    if (at == std::string_view::npos)
        return;
    tagPart = std::string(selector.substr(0, at));
    rest = std::string(selector.substr(at));
}

// Works on raw HTML and keeps the letter case; a closing tag gives its name with the slash, as in
// "/DIV". Bytes between "<" and the first letter, "/" or "!" are skipped. Unlike in the tokenizer
// ":" belongs to the name, so "<o:p>" gives "o:p".
std::string GetTagName(std::string_view raw) {
    std::size_t i = raw.find('<');
    if (i == std::string_view::npos)
        return "";
    ++i;
    while (i < raw.size() && !IsLetter(raw[i]) && raw[i] != '/' && raw[i] != '!')
        ++i;
    std::string name;
    if (i < raw.size() && raw[i] == '/') {
        name = "/";
        ++i;
    }
    while (i < raw.size() &&
           (IsLetter(raw[i]) || IsDigit(raw[i]) || raw[i] == ':' || raw[i] == '!' || raw[i] == '-'))
        name += raw[i++];
    return name;
}

std::int32_t FindCssUrlRef(std::string_view text) {
    // Exact letter case. The result is 1-based so that 0 can mean none: "a url(x)" gives 3.
    const std::size_t at = std::min(text.find("@import"), text.find("url"));
    return at == std::string_view::npos ? 0 : std::int32_t(at + 1);
}

char FirstQuoteOrUrl(std::string_view text) {
    const std::size_t mark = text.find_first_of("\"'(");
    const std::size_t url = AsciiLowerCase(text).find("url");
    if (mark == std::string_view::npos && url == std::string::npos)
        return 0;
    // A missing mark or "url" has the largest offset and loses the comparison. "url('a')" gives
    // 'u' because 0 is less than 3, and "('url')" gives the parenthesis.
    return url < mark ? 'u' : text[mark];
}
