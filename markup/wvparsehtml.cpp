// An HTML page laid out in the light HTML view's model: the tokens walked once, each kind of
// tag turned into line breaks, style counters, colours, bullets, table rows and cells, image
// placeholders, and the markers and feed items of the web-monitoring pages.
#include "markup/myhtmlentities.h"
#include "markup/myhtmlscan.h"
#include "markup/wvlayout.h"
#include "platform/text.h"
#include "util/mytool_strings.h"

#include <algorithm>

namespace {

constexpr std::string_view FramedPicture = "\xF0\x9F\x96\xBC"; // U+1F5BC
constexpr TColor PlaceholderGrey = 0x808080;

// The box colours are greys with three equal channels, so they read the same in $00BBGGRR as in
// HTML order.
TColor BoxBackground(bool dark) {
    return dark ? 0x202020 : 0xEDEDED;
}

// The key must include the character before the digits: ";color:#" does not match inside
// "background-color:#". The fallback is written as HTML digits because it passes through the same
// conversion as a value found in the tag.
TColor CssColor(std::string_view tag, std::string_view key, std::string_view fallback) {
    return HtmlColorToColor(ExtractCssColor(tag, key, fallback));
}

bool Holds(std::string_view text, std::string_view sub) {
    return text.find(sub) != std::string_view::npos;
}

bool IsBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Stops at 0, so a closing tag without an opening one cannot push a counter below zero and cancel
// the effect of the next opening tag.
int Decrease(int level) {
    return std::max(level - 1, 0);
}

// The marker a font tag carries in its zuvinfo attribute.
enum class TMarker { None, Change, Filter, Keyword, LastChange, Other };

// The values are compared as prefixes in exact case, so "zuvchange12" is still a Change. An
// attribute with an unknown value gives Other, for which OpenFont pushes nothing and CloseFont
// pops nothing.
TMarker MarkerOf(std::string_view raw) {
    if (!Holds(raw, "zuvinfo="))
        return TMarker::None;
    if (Holds(raw, "zuvinfo=\"zuvchange"))
        return TMarker::Change;
    if (Holds(raw, "zuvinfo=\"zuvfilter"))
        return TMarker::Filter;
    if (Holds(raw, "zuvinfo=\"zuvkeyword"))
        return TMarker::Keyword;
    if (Holds(raw, "zuvinfo=\"zuvlastchangemarker"))
        return TMarker::LastChange;
    return TMarker::Other;
}

// The kinds after which text in pre stays pre.
bool KeepsPre(TMyHtmlTagKind kind) {
    // Kind 99 has to be in this list: ParseElement sets InPre for it and then runs this test on
    // the same element, which would otherwise clear the flag at once.
    return kind == 1 || kind == 4 || (kind >= 48 && kind <= 57) || kind == 99 || kind == 100 ||
           kind == 109 || kind == 110 || kind == 129 || kind == 130 || kind == 145 || kind == 146;
}

// Lines of pre text at CR, LF and CR LF, a line break at the very end making no empty line.
std::vector<std::string> PreLines(std::string_view text) {
    // "a\r\nb\n" gives "a" and "b", "a\n\nb" gives "a", "" and "b", and an empty text gives one
    // empty line, so the result is never empty.
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += text[i];
        }
    }
    if (!line.empty() || lines.empty())
        lines.push_back(std::move(line));
    return lines;
}

// The text in pieces of at most 200 characters, never cut inside a UTF-8 sequence.
std::vector<std::string_view> CodePieces(std::string_view text) {
    // The pieces are views into the text, which must outlive them. 450 one-byte characters give
    // pieces of 200, 200 and 50; exactly 200 give one piece, since no cut is made at the end of
    // the text; an empty text gives one empty piece.
    std::vector<std::string_view> pieces;
    std::size_t start = 0, chars = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool charStart =
            i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (!charStart)
            continue;
        if (chars == 200 && i < text.size()) {
            pieces.push_back(text.substr(start, i - start));
            start = i;
            chars = 0;
        }
        ++chars;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// The index of the next element of a kind at or after a position that only grows, remembered
// (a page of many unclosed feed-item links is not searched to its end for each).
class TNextKind {
public:
    TNextKind(const TMyHtmlParserCore& core, TMyHtmlTagKind kind) : FCore(core), FKind(kind) {}
    int Find(int from) {
        // The remembered answer holds while the new position lies between the last search start
        // and the element found. After Find(5) returns 20, Find(12) returns 20 without a search
        // and Find(21) searches on from 21. Once nothing was found, every later position gets -1
        // at once. A position before the last start is searched afresh, so it costs time but stays
        // correct.
        if (FFrom >= 0 && from >= FFrom && (FFound < 0 || FFound >= from))
            return FFound;
        FFrom = from;
        FFound = -1;
        for (int j = from; j < FCore.Count(); ++j)
            if (FCore.GetElem(j)->Kind == FKind) {
                FFound = j;
                break;
            }
        return FFound;
    }

private:
    const TMyHtmlParserCore& FCore;
    TMyHtmlTagKind FKind;
    int FFrom = -1;
    int FFound = -1;
};

} // namespace

// Runs in a fixed order: state cleared and widths measured, the page tokenized, elements hidden or
// matched, tables prepared, and only then the elements walked. The walk reads the Hidden and
// Matched flags, so whatever sets them has to come before it.
void TWVPars::ParseHtml(std::string_view page, std::int32_t wrapWidth, bool showImages, bool dark,
                        std::string_view selector) {
    Clear();
    MeasureAsciiWidths();
    WrapWidth = wrapWidth;
    Dark = dark;
    ShowImages = showImages;
    CurrentLine = NewLine(TableLevel);
    std::string text(page);
    // The lower-case copy serves only the test; the text that is stripped and tokenized keeps its
    // letter case, which addresses and the exact-case marker tests depend on.
    if (Holds(AsciiLowerCase(text), "<script"))
        text = StripScriptsAndComments(text, true);
    ResetStyle();
    ClearLinks();
    Core.ClearElements();
    Core.Page = text;
    Core.ParsePage();

    CollapsedFeedItems = false;
    if (Holds(text, "<zuvatom2html>") || Holds(text, "<zuvrss2html>")) {
        if (Holds(AsciiLowerCase(text), "zuvexpandrssitem(itemid)")) {
            // Besides hiding the date lines and descriptions here, the flag makes the walk trim
            // the empty lines before a coloured item and add an end mark after each item.
            CollapsedFeedItems = true;
            Core.HideElementsByName("csszuvitemdateline", 105, 106);
            Core.HideElementsByName("csszuvitemdescription", 105, 106);
        }
        Core.HideElementsByName("csszuvhidden", 105, 106);
    }
    if (!selector.empty()) {
        Core.FindSelectorMatches(selector);
        // Set for any non-empty selector, even when no element matched it.
        MatchMode = true;
    }
    if (Core.HasTables()) {
        HideCellPadding();
        if (!Core.IsTableStructureBalanced())
            Core.FlattenTables();
    }
    // A feed item's link and guid are skipped up to the element that closes them, or to the
    // end of the page.
    TNextKind linkEnds(Core, 158), guidEnds(Core, 160);
    for (int i = 0; i < Core.Count(); ++i) {
        const TMyHtmlElem& e = *Core.GetElem(i);
        // The skipped elements never reach ParseElement, so the two flags it would have updated
        // are cleared here.
        if (!e.Hidden && (e.Kind == 157 || e.Kind == 159)) {
            InMatch = false;
            InPre = false;
            const int end = (e.Kind == 157 ? linkEnds : guidEnds).Find(i + 1);
            // Without a closing element the rest of the page is dropped, but the last line break
            // and the table alignment below still run.
            if (end < 0)
                break;
            // The loop's increment lands on the closing element, which is then parsed normally:
            // with the opening at 10 and the closing at 14, i becomes 13 and the walk goes on at
            // 14.
            i = end - 1;
            continue;
        }
        ParseElement(i);
    }
    // Alignment comes after this break and the whole walk, because the widest line of a table is
    // known only when all its lines are laid out.
    AddLineBreak(false);
    if (HasTableLayout())
        AlignTableWidths();
}

void TWVPars::AddRule() {
    // A second rule in a row is ignored, and so is a rule between a list bullet and the text the
    // bullet is waiting for.
    if (RuleAdded || BulletPending)
        return;
    ResetStyle();
    ClearLinks();
    // The first break ends the text line and the second asks for an empty one. The rule is then
    // set on the current line, and the forced break moves on from it even though it holds no text.
    AddLineBreak(false);
    AddLineBreak(false);
    CurrentLine->RuleAtTop = true;
    RuleAdded = true;
    AddLineBreak(true);
    AddLineBreak(false);
}

// Lays out one element by its kind. Block kinds break the line, inline kinds change counters and
// stacks, and text and images add blocks. The order inside a case matters: a counter raised before
// ResetStyle would be lost, and a pending space flushed after a style change would take the new
// style.
void TWVPars::ParseElement(int i) {
    InMatch = false;
    TMyHtmlElem& e = *Core.GetElem(i);
    // A hidden element returns before the check at the end of the method, so it does not end pre
    // text either.
    if (e.Hidden)
        return;
    // Also drops open links. The cases that call ResetStyle alone do not ask for that, so a link
    // may run on across their line breaks.
    const auto reset = [this] {
        ResetStyle();
        ClearLinks();
    };
    const auto lineBreak = [this] { AddLineBreak(false); };
    const auto forcedBreak = [this] { AddLineBreak(true); };
    const TMyHtmlTagKind kind = e.Kind;
    // These tags are recognised by name, not by a kind of their own. The text colour 0xFF0000 is
    // pure blue, since the low byte is red.
    if (kind == 2 && StartsWith(AsciiLowerCase(e.RawHtml), "<zuvinfo")) {
        PushColors(0xFF0000, 0xE2D8CB);
    } else if (kind == 3 && StartsWith(AsciiLowerCase(e.RawHtml), "</zuvinfo")) {
        PopColors();
    } else {
        switch (kind) {
        case 1:
            AddHtmlText(e, i);
            break;
        case 4:
            lineBreak();
            break;
        case 5:
        case 6:
        case 106:
            ResetStyle();
            // Two unforced breaks ask for one empty line. Because such breaks never stack up more
            // than one, adjacent blocks that all ask for a gap still share a single one.
            lineBreak();
            lineBreak();
            break;
        case 7:
        case 8:
        case 9:
        case 10:
            BulletPending = false;
            reset();
            lineBreak();
            lineBreak();
            break;
        case 11:
        case 125:
            reset();
            lineBreak();
            // The bullet is only noted, after the break that ends the previous line. A bullet not
            // used by the time kind 12 or 126 comes is dropped there.
            BulletPending = true;
            break;
        case 12:
        case 126:
            BulletPending = false;
            reset();
            break;
        case 13:
        case 15:
        case 17:
        case 19:
        case 21:
        case 23:
            ResetStyle();
            lineBreak();
            lineBreak();
            ++BoldLevel;
            break;
        case 14:
        case 16:
        case 18:
        case 20:
        case 22:
        case 24:
            // The bold of the opening kind is ended by ResetStyle, so there is no Decrease here.
            lineBreak();
            ResetStyle();
            lineBreak();
            break;
        case 25:
            AddRule();
            break;
        case 32:
            AddImage(e, i);
            break;
        case 48:
        case 50:
            // The space still owed from the previous text is laid out before the level rises, so
            // it keeps the old style; in the underline case below it would otherwise be
            // underlined.
            FlushPendingSpace();
            ++BoldLevel;
            break;
        case 49:
        case 51:
            BoldLevel = Decrease(BoldLevel);
            break;
        case 56:
            FlushPendingSpace();
            ++UnderlineLevel;
            break;
        case 57:
            UnderlineLevel = Decrease(UnderlineLevel);
            break;
        case 67:
            if (TableLevel > 0)
                TableTag(TTableTag::RowOpen);
            break;
        case 93:
        case 127:
            // InFeed stays set after an item has ended, so from the first feed item on these boxes
            // give line breaks only and no background of their own.
            if (InFeed) {
                forcedBreak();
            } else {
                reset();
                lineBreak();
                PushBackground(BoxBackground(Dark));
                forcedBreak();
            }
            break;
        case 94:
        case 128:
            if (InFeed) {
                forcedBreak();
            } else {
                reset();
                lineBreak();
                PopBackground();
                forcedBreak();
                forcedBreak();
            }
            break;
        case 97:
            if (!InFeed) {
                reset();
                PushBackground(BoxBackground(Dark));
            }
            // The indent is counted in feeds too; only the style reset and the background are left
            // out there.
            ++IndentLevel;
            forcedBreak();
            break;
        case 98:
            if (!InFeed) {
                reset();
                PopBackground();
            }
            IndentLevel = Decrease(IndentLevel);
            forcedBreak();
            break;
        case 99:
            reset();
            lineBreak();
            lineBreak();
            InPre = true;
            break;
        case 100:
            reset();
            InPre = false;
            lineBreak();
            lineBreak();
            break;
        case 101:
            reset();
            lineBreak();
            lineBreak();
            // Unlike InPre, this flag is not ended by other kinds of element; it holds until kind
            // 102.
            InCode = true;
            break;
        case 102:
            reset();
            InCode = false;
            lineBreak();
            lineBreak();
            break;
        case 105:
            ResetStyle();
            lineBreak();
            lineBreak();
            if (InFeedItem) {
                const bool isNew = Holds(e.RawHtml, "class=\"csszuvitemnew");
                // New wins when both classes are present, so an item gets one background at most
                // from this element.
                const bool updated = !isNew && Holds(e.RawHtml, "class=\"csszuvitemupdate");
                if (isNew)
                    NewFeedItem = true;
                else if (updated)
                    UpdatedFeedItem = true;
                if (isNew || updated) {
                    // Only coloured items are counted, so the two shades alternate between them
                    // however many plain items lie in between. Counting from 0, the first new item
                    // on a light page gets 0xCAF0F0 and the second 0xCAFDFD.
                    const bool odd = FeedItemCount % 2 != 0;
                    TColor background;
                    if (isNew)
                        background =
                            odd ? (Dark ? 0x283C3C : 0xCAFDFD) : (Dark ? 0x304444 : 0xCAF0F0);
                    else
                        background =
                            odd ? (Dark ? 0x334233 : 0xF0FFF0) : (Dark ? 0x303C30 : 0xE0F0E0);
                    PushBackground(background);
                    ++FeedItemCount;
                    if (CollapsedFeedItems)
                        TrimTrailingEmptyLines();
                    forcedBreak();
                }
            }
            break;
        case 109: {
            FlushPendingSpace();
            const bool changeAnchor = Holds(e.RawHtml, "name=\"zuvchange");
            if (!changeAnchor) {
                PushLink(GetTagAttributeValue(e.RawHtml, "href"));
                PushColors(LinkColor(Dark), DefaultBack());
            }
            FLinkPushed.push_back(!changeAnchor);
            break;
        }
        case 110: {
            // With a change anchor inside a link the stack holds true, false: the first close pops
            // the false and leaves the link open, the second removes the link and its colours. A
            // close with no recorded opening is treated as an ordinary link.
            const bool pushed = FLinkPushed.empty() || FLinkPushed.back();
            if (!FLinkPushed.empty())
                FLinkPushed.pop_back();
            if (pushed) {
                PopLink();
                PopColors();
            }
            break;
        }
        case 115:
            // A separator belongs between two cells only, so one still pending is dropped wherever
            // a table or a row begins or ends.
            SeparatorPending = false;
            reset();
            TableTag(TTableTag::TableOpen);
            CellCount = 0;
            break;
        case 116:
            SeparatorPending = false;
            reset();
            TableTag(TTableTag::TableClose);
            break;
        case 117:
            SeparatorPending = false;
            reset();
            TableTag(TTableTag::RowOpen);
            CellCount = 0;
            break;
        case 118:
            FlushPendingSpace();
            SeparatorPending = false;
            reset();
            break;
        case 119:
        case 121:
        case 152:
            FlushPendingSpace();
            reset();
            // The first cell of a row finds 0 and asks for no separator; in a row of three cells
            // the second and third each ask for one.
            if (CellCount > 0)
                SeparatorPending = true;
            ++CellCount;
            if (kind == 119)
                ++BoldLevel;
            break;
        case 120:
            BoldLevel = Decrease(BoldLevel);
            break;
        case 123:
            lineBreak();
            break;
        case 129:
            OpenFont(e);
            break;
        case 130:
            CloseFont(e);
            break;
        case 133:
            FlushPendingSpace();
            AddSmallPlaceholder(i);
            break;
        case 147:
            InWarning = true;
            break;
        case 148:
            InWarning = false;
            break;
        case 149:
            InRemoval = true;
            break;
        case 150:
            InRemoval = false;
            break;
        case 151:
            SeparatorPending = false;
            AddRule();
            CellCount = 0;
            break;
        case 153:
            InFeedItem = true;
            InFeed = true;
            break;
        case 154: {
            // Read first, because the flags are cleared at the end of the case; it tells whether
            // kind 105 pushed a background that has to be popped here.
            const bool coloured = NewFeedItem || UpdatedFeedItem;
            reset();
            // Trimming comes before the end mark, so the mark follows the item's last line with
            // content and not a gap.
            TrimTrailingEmptyLines();
            if (CollapsedFeedItems)
                AddFeedItemEnd();
            lineBreak();
            if (coloured)
                PopBackground();
            forcedBreak();
            InFeedItem = NewFeedItem = UpdatedFeedItem = false;
            break;
        }
        case 155:
            forcedBreak();
            ++BoldLevel;
            break;
        case 156:
            BoldLevel = Decrease(BoldLevel);
            break;
        case 161:
            ++IndentLevel;
            break;
        case 162:
            IndentLevel = Decrease(IndentLevel);
            break;
        case 165:
            // Does the same as kind 97 but without looking at InFeed, so this box keeps its
            // background inside feeds.
            reset();
            PushBackground(BoxBackground(Dark));
            ++IndentLevel;
            forcedBreak();
            forcedBreak();
            break;
        case 166:
            reset();
            TrimTrailingEmptyLines();
            lineBreak();
            PopBackground();
            IndentLevel = Decrease(IndentLevel);
            forcedBreak();
            forcedBreak();
            break;
        default:
            break;
        }
    }
    // Pre text ends at the first visible element of another kind even if kind 100 never comes, so
    // an unclosed pre does not take over the rest of the page.
    if (InPre && !KeepsPre(kind))
        InPre = false;
}

// Takes one of three ways: pre text keeps its lines and is not wrapped, code is cut into pieces,
// and other text has its whitespace collapsed. Spaces at the edges of ordinary text are not laid
// out at once but carried in SpacePending, so that they join neighbouring elements with a single
// space.
void TWVPars::AddHtmlText(TMyHtmlElem& e, int index) {
    const std::string& raw = e.RawHtml;
    InMatch = e.Matched;
    if (raw.empty())
        return;
    // The code colour gives way to open change, keyword and last-change markers; pushing it would
    // cover their colours.
    const bool codeColour = HighlightLevel <= 0 && KeywordLevel <= 0 && !LastChangeMarker;
    const TColor code = Dark ? 0xF0CAA6 : 0x800000;
    if (InPre) {
        const std::vector<std::string> lines = PreLines(DecodeBasicEntities(raw));
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (codeColour)
                PushColors(code, DefaultBack());
            AddText(lines[k], index, false);
            if (codeColour)
                PopColors();
            // The last line is followed by a break only if the raw text ended with one. After
            // "a\nb" the next inline element continues behind "b"; after "a\n" it starts a new
            // line. The breaks are unforced, so a run of empty lines shrinks to one.
            if (k + 1 < lines.size() || raw.back() == '\r' || raw.back() == '\n')
                AddLineBreak(false);
        }
        return;
    }
    if (InCode) {
        if (codeColour)
            PushColors(code, DefaultBack());
        const std::vector<std::string_view> pieces = CodePieces(raw);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            AddText(pieces[k], index, true);
            if (k + 1 < pieces.size())
                AddLineBreak(false);
        }
        if (codeColour)
            PopColors();
        return;
    }
    if (IsBlankByte(raw.front()))
        SpacePending = true;
    FlushPendingSpace();
    const std::string decoded = DecodeHtmlEntities(raw, true, true);
    // An entity at the end may decode to a space while the raw text ends in ";", so the decoded
    // text is asked first. Both are read before collapsing, which can remove the trailing blank.
    const char noted = (!decoded.empty() && decoded.back() == ' ') ? ' ' : raw.back();
    const std::string collapsed = CollapseWhitespace(decoded);
    // Text of blanks alone adds no block but still separates its neighbours.
    if (collapsed.empty()) {
        SpacePending = true;
        return;
    }
    AddText(DecodeBasicEntities(collapsed), index, true);
    // Assigned, not only set, so text without a blank at its end clears an older flag and the next
    // word joins on directly.
    SpacePending = IsBlankByte(noted);
}

void TWVPars::AddSmallPlaceholder(int index) {
    // The mode flags hold for just this one block and must be cleared again, or the following text
    // would be laid out as an image. Text and background share one grey, and the element index
    // lets the block be traced back to its tag.
    ImageMode = DecorationMode = true;
    LargeImage = false;
    PushColors(PlaceholderGrey, PlaceholderGrey);
    AddText(FramedPicture, index, true);
    PopColors();
    DecorationMode = ImageMode = false;
    SpacePending = true;
}

void TWVPars::AddImage(TMyHtmlElem& e, int index) {
    FlushPendingSpace();
    std::string address;
    if (ShowImages) {
        // The address keeps its letter case: servers tell paths apart by it.
        address = GetTagAttributeValue(e.RawHtml, "src");
        const std::string lower = AsciiLowerCase(address);
        // These two names stand in for a picture whose real address is in zuvurl. The same names
        // are tested again below, so an image with no better address becomes a small placeholder.
        if (lower.empty() || lower == "img.gif" || lower == "img2.gif")
            address = TrimText(GetTagAttributeValue(e.RawHtml, "zuvurl"));
    }
    const std::string lower = AsciiLowerCase(address);
    if (!ShowImages || lower.empty() || lower == "img.gif" || lower == "img2.gif" ||
        StartsWith(lower, "data:")) {
        AddSmallPlaceholder(index);
        return;
    }
    // A missing size counts as 64, so an image without sizes is treated as large. 32 by 32 is
    // small, while a width of 20 with no height is large, because both sides must be at most 32.
    const int width = DigitsToIntDef(GetTagAttributeValue(e.RawHtml, "width"), 64);
    const int height = DigitsToIntDef(GetTagAttributeValue(e.RawHtml, "height"), 64);
    if (width <= 32 && height <= 32) {
        AddSmallPlaceholder(index);
        return;
    }
    // A large picture takes six rows: the line with the symbol, then rows 2 to 6 carrying the
    // address. The forced break puts the following text below them.
    ImageMode = LargeImage = DecorationMode = true;
    PushColors(PlaceholderGrey, PlaceholderGrey);
    AddLineBreak(false);
    AddText(FramedPicture, index, true);
    AddLineBreak(false);
    for (int row = 2; row <= 6; ++row)
        AddImageRow(address, row);
    AddLineBreak(true);
    PopColors();
    DecorationMode = ImageMode = LargeImage = false;
}

void TWVPars::OpenFont(TMyHtmlElem& e) {
    FlushPendingSpace();
    const std::string& raw = e.RawHtml;
    // Inside a warning each font tag gets the same pair, whatever marker or colour it carries.
    if (InWarning) {
        PushColors(HtmlColorToColor("ff0000"), HtmlColorToColor("FFE0E0"));
        return;
    }
    switch (MarkerOf(raw)) {
    case TMarker::None:
        PushColors(ParseHtmlColor(raw, Dark), DefaultBack());
        break;
    case TMarker::Change: {
        bool pushed = true;
        // Inside feed items only updated ones show changes; in new and in plain items the marker
        // pushes nothing. An updated item's marker without a colour gets the default colours but
        // still counts as a highlight.
        if (InFeedItem) {
            if (NewFeedItem || !UpdatedFeedItem)
                pushed = false;
            else if (Holds(raw, "color:#"))
                PushColors(CssColor(raw, ";color:#", "ff0000"),
                           CssColor(raw, "background:#", "ffff00"));
            else
                PushColors(DefaultTextColor(Dark), DefaultBack());
        } else {
            // The pair of the page's first marker holds for all its markers.
            std::pair<TColor, TColor>& pair = InRemoval ? RemovalColors : ChangeColors;
            // clNone means no pair has been chosen yet. Removals and other changes each keep their
            // own pair, so the first marker of one sort does not fix the colours of the other.
            if (pair.first == clNone)
                pair = {CssColor(raw, ";color:#", "ff0000"),
                        CssColor(raw, "background:#", InRemoval ? "FFE0E0" : "ffff00")};
            PushColors(pair.first, pair.second);
        }
        if (pushed)
            ++HighlightLevel;
        // Recorded even when nothing was pushed, so that nested markers and their closings stay in
        // step.
        FChangeMarkerPushed.push_back(pushed);
        break;
    }
    case TMarker::Filter:
        PushColors(Dark ? 0x808080 : 0xAAAAAA, DefaultBack());
        ++StrikeLevel;
        break;
    case TMarker::Keyword:
        PushColors(CssColor(raw, ";color:#", "ffffff"), CssColor(raw, "background:#", "0000ff"));
        ++BoldLevel;
        ++KeywordLevel;
        break;
    case TMarker::LastChange:
        PushColors(CssColor(raw, ";color:#", "ffff00"), CssColor(raw, "background:#", "ff0000"));
        ++BoldLevel;
        // The text of this marker is laid out as decoration until the closing marker clears the
        // flag.
        DecorationMode = true;
        LastChangeMarker = true;
        break;
    case TMarker::Other:
        break;
    }
}

void TWVPars::CloseFont(TMyHtmlElem& e) {
    // The marker is read from the closing element's own text. Without the attribute only the
    // colour pair is popped, and a pending space is left for whatever comes next.
    const TMarker marker = MarkerOf(e.RawHtml);
    if (marker == TMarker::None) {
        PopColors();
        return;
    }
    // A space owed from inside the marker is laid out while the marker's colours and counters
    // still hold.
    FlushPendingSpace();
    switch (marker) {
    case TMarker::Change: {
        const bool pushed = FChangeMarkerPushed.empty() || FChangeMarkerPushed.back();
        if (!FChangeMarkerPushed.empty())
            FChangeMarkerPushed.pop_back();
        if (pushed) {
            PopColors();
            HighlightLevel = Decrease(HighlightLevel);
        }
        break;
    }
    case TMarker::Filter:
        PopColors();
        StrikeLevel = Decrease(StrikeLevel);
        break;
    case TMarker::Keyword:
        PopColors();
        BoldLevel = Decrease(BoldLevel);
        KeywordLevel = Decrease(KeywordLevel);
        break;
    case TMarker::LastChange:
        PopColors();
        BoldLevel = Decrease(BoldLevel);
        DecorationMode = false;
        LastChangeMarker = false;
        break;
    default:
        break;
    }
}

// Hides the breaks and empty texts at both edges of a cell, which would otherwise put empty lines
// into the row. Going inwards from each edge, an element is hidden, passed over or ends the walk.
// With kinds 5, 109 and 4 before a word, 5 and 4 are hidden, 109 stays, and the word stops the
// walk.
void TWVPars::HideCellPadding() {
    const auto hides = [](TMyHtmlElem& e) {
        switch (e.Kind) {
        case 4:
        case 5:
        case 6:
        case 105:
        case 106:
        case 14:
        case 16:
        case 18:
        case 20:
        case 22:
        case 24:
            return true;
        case HtmlKind::Text:
            return e.GetText().empty();
        default:
            return false;
        }
    };
    const auto passes = [](const TMyHtmlElem& e) {
        // These stay visible but do not end the walk, so a break right after an image at the start
        // of a cell is hidden as well.
        switch (e.Kind) {
        case 32:
        case 33:
        case 107:
        case 108:
        case 109:
        case 110:
        case 129:
        case 130:
        case 145:
        case 161:
        case 162:
            return true;
        default:
            return false;
        }
    };
    const auto visit = [&](TMyHtmlElem& e) {
        if (hides(e)) {
            e.Hidden = true;
            return true;
        }
        return passes(e);
    };
    const int n = Core.Count();
    for (int i = 0; i < n; ++i) {
        const TMyHtmlTagKind kind = Core.GetElem(i)->Kind;
        // The loop conditions do the hiding, so the bodies are empty. In an empty cell the walk
        // stops at the cell's other end, which is neither hidden nor passed.
        if (kind == 119 || kind == 121)
            for (int j = i + 1; j < n && visit(*Core.GetElem(j)); ++j) {
            }
        if (kind == 120 || kind == 122)
            for (int j = i - 1; j >= 0 && visit(*Core.GetElem(j)); --j) {
            }
    }
}
