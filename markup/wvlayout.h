// The layout model of the light HTML view: a page as lines of measured blocks (runs of text in
// one style with their position and width in pixels), filled by the page parser from HTML and by
// the coded-text parser from plain text with control codes, through the same layout operations
// (words measured and wrapped, line breaks with a limit on empty lines, and the current style in
// counters and stacks). The view paints the lines, copies the visible ones split into
// characters or words, searches them, and maps a block back to its HTML element.
//
// Colours are $00BBGGRR values, clNone for none; widths and positions are pixels of the
// measuring surface.
#pragma once
#include "markup/myhtmlparser.h"
#include "platform/graphics.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The surface that measures: the font style (plain or bold) and the width of a UTF-8 text.
class TWVMeasurer {
public:
    virtual ~TWVMeasurer() = default;
    virtual bool Bold() const = 0;
    virtual void SetBold(bool bold) = 0;
    virtual int TextWidth(std::string_view text) = 0;
};

struct TWVBlock {
    std::string Text;
    std::string Link;
    bool Bold = false;
    bool Underline = false;
    bool StrikeOut = false;
    TColor Color = clNone;
    TColor BackColor = clNone;
    bool IsImage = false;
    bool IsLargeImage = false; // a picture drawn over the following image rows
    bool IsDecoration = false; // bullet, indent, cell separator or placeholder
    std::int32_t X = 0;        // from the line start
    std::int32_t Width = 0;
    std::int32_t ElementIndex = -1; // the HTML element, -1 for decoration
};

class TWVLine {
public:
    bool RuleAtTop = false;
    bool RuleAtMiddle = false;
    bool IsFeedItemEnd = false;
    bool IsRowStart = false;
    bool IsTableEnd = false;
    std::int32_t TableLevel = 0;
    bool HasHighlight = false;
    bool HasKeyword = false;
    std::int32_t Width = 0;    // also the X of the next block
    std::int32_t ImageRow = 0; // 2 to 6 on the rows below a large picture
    std::string ImageUrl;
    TColor BackColor = clNone;
    std::array<std::int32_t, 10> TableWidths{};
    std::vector<std::unique_ptr<TWVBlock>> Blocks;

    struct TBlockStyle {
        TColor Color = clNone;
        TColor BackColor = clNone;
        bool Bold = false, Underline = false, StrikeOut = false;
        std::string Link;
        bool Highlight = false, Keyword = false;
        bool Image = false, LargeImage = false, Decoration = false;
    };
    // A block at the end of the line; a link in the default text colour takes the link colour
    // and is underlined.
    TWVBlock* AddBlock(std::string_view text, std::int32_t width, const TBlockStyle& style,
                       bool dark, std::int32_t elementIndex);
    void AppendToBlock(TWVBlock& block, std::string_view text, std::int32_t width);
    int BlockCount() const { return static_cast<int>(Blocks.size()); }
    TWVBlock* GetBlock(int index) const;
    std::string GetText() const;
    // No width and no rule, feed-item end, row start or table end.
    bool IsEmpty() const;
    // Level indexes below 0 count as 0, above 9 as 9.
    std::int32_t GetTableWidth(int level) const;
    void SetTableWidth(int level, std::int32_t width);
    // The blocks of a phrase found at the character position start (1-based), and of its part
    // on the next line when it continues there.
    bool FindBlockRange(std::string_view phrase, bool continues, const TWVLine* nextLine,
                        std::int32_t start, int& first, int& last) const;
};

// The colour rules of the view.
TColor DefaultTextColor(bool dark);
TColor DefaultBackground(TColor given, bool dark); // the given colour unless clNone
TColor LinkColor(bool dark);

class TWVPars {
public:
    explicit TWVPars(TWVMeasurer& owner);

    std::vector<std::unique_ptr<TWVLine>> Lines;
    TWVLine* CurrentLine = nullptr;
    std::int64_t TextBlockCount = 0;
    bool MatchMode = false;
    bool InMatch = false;
    std::int32_t EmptyBreaks = 0;
    bool SpacePending = false;
    bool EndsWithSpace = false;
    bool BulletPending = false;
    bool SeparatorPending = false;
    bool ImageMode = false;
    bool LargeImage = false;
    bool RuleAdded = false;
    std::int32_t BoldLevel = 0, UnderlineLevel = 0, StrikeLevel = 0;
    std::vector<std::string> Links;
    // Both stacks grow as far as a page nests (the pushes and pops of the parsers are paired).
    std::vector<std::pair<TColor, TColor>> Colors;
    std::vector<TColor> Backgrounds;
    std::int32_t HighlightLevel = 0;
    std::int32_t KeywordLevel = 0;
    bool LastChangeMarker = false;
    bool InRemoval = false, InWarning = false;
    bool InFeedItem = false, NewFeedItem = false, UpdatedFeedItem = false;
    std::int32_t FeedItemCount = 0;
    bool InFeed = false;
    bool CollapsedFeedItems = false;
    bool DecorationMode = false;
    std::int32_t MaxWidth = 0;
    std::pair<TColor, TColor> ChangeColors{clNone, clNone};
    std::pair<TColor, TColor> RemovalColors{clNone, clNone};
    bool InPre = false, InCode = false;
    std::int32_t CellCount = 0;
    std::int32_t TableLevel = 0;
    std::int32_t MaxTableLevelSeen = 0;
    std::int32_t IndentLevel = 0;
    bool ShowImages = true;
    std::int32_t WrapWidth = 100;
    bool Dark = false;
    TWVMeasurer* Owner;
    std::array<std::int32_t, 256> CharWidths{};
    TMyHtmlParserCore Core;

    void ClearLines();
    // The lines and every state field; ShowImages, WrapWidth, Dark, the owner, the widths and
    // the tokenizer stay.
    void Clear();
    void Reset();
    TWVLine* NewLine(std::int32_t tableLevel);
    int LineCount() const { return static_cast<int>(Lines.size()); }
    TWVLine* GetLine(int index) const;
    bool IsValidLine(int index) const { return index >= 0 && index < LineCount(); }
    std::string GetLineText(int index) const;
    std::int32_t MaxLineWidth() const { return MaxWidth; }
    std::int32_t MaxTableLevel() const { return MaxTableLevelSeen; }
    bool HasTableLayout() const { return Core.HasTables() && MaxTableLevelSeen > 0; }

    void PushColors(TColor text, TColor background);
    void PopColors();
    // The top pair, or the given values left as they are.
    void TopColors(TColor& text, TColor& background) const;
    void PushBackground(TColor color);
    void PopBackground();
    TColor TopBackground() const;
    void PushLink(std::string_view address);
    void PopLink();
    std::string TopLink() const;
    void ResetStyle();
    void ClearLinks();

    // Lays the text out on the current line: measured in chunks up to each space, wrapped at
    // word boundaries at the wrap width (or at 2048 scaled pixels without wrap).
    void AddText(std::string_view text, std::int32_t elementIndex, bool wrap);
    // Ends the current line; unforced breaks leave at most one empty line between lines with
    // content and none before the first text.
    void AddLineBreak(bool force);
    void FlushPendingSpace();
    enum class TTableTag { TableOpen, RowOpen, TableClose };
    void TableTag(TTableTag kind);
    void AddImageRow(std::string_view address, std::int32_t row);
    void AddFeedItemEnd();
    void TrimTrailingEmptyLines();
    // All lines of a table carry the width of its widest line, per nesting level.
    void AlignTableWidths();
    void MeasureAsciiWidths();
    std::int32_t TextWidthOf(std::string_view text, bool bold);
    // The width of the first character of a one-byte text from the table.
    std::int32_t CharTextWidth(std::string_view text, bool bold);
    // The source's lines first to first + count, their blocks split into characters (or words).
    void CopyVisibleLines(const TWVPars& source, int first, int count, bool splitWords);
    // The 1-based character position of the phrase in the line (letter case ignored): forward
    // from start when limit is INT32_MAX, else the last one within the first limit characters;
    // a forward search may continue onto the next line (wrapped). 0 when not found.
    std::int32_t FindTextInLine(std::string_view phrase, int lineIndex, std::int32_t start,
                                std::int32_t limit, bool& wrapped) const;

    // The HTML page laid out (ParseHtml) and the coded text laid out (ParseCodedText).
    void ParseHtml(std::string_view page, std::int32_t wrapWidth, bool showImages, bool dark,
                   std::string_view selector);
    void ParseCodedText(std::string_view text, std::int32_t wrapWidth, bool dark);

private:
    TColor DefaultBack() const { return DefaultBackground(TopBackground(), Dark); }
    TWVBlock* AddPlainBlock(std::string_view text, TColor color, bool bold,
                            bool decoration); // default background, index -1
    void HideCellPadding();
    void ParseElement(int index);
    void AddHtmlText(TMyHtmlElem& e, int index);
    void AddImage(TMyHtmlElem& e, int index);
    void AddSmallPlaceholder(int index);
    void AddRule();
    void OpenFont(TMyHtmlElem& e);
    void CloseFont(TMyHtmlElem& e);
    // Whether each open change marker pushed colours, and each open link (a change anchor
    // pushes nothing), so that every close undoes exactly what its opening did.
    std::vector<bool> FChangeMarkerPushed;
    std::vector<bool> FLinkPushed;
};

// Six hexadecimal digits after the key (exact case), or the default.
std::string ExtractCssColor(std::string_view tag, std::string_view key, std::string_view fallback);
// The color attribute of a font tag as a colour readable on the view's background.
TColor ParseHtmlColor(std::string_view tag, bool dark);
bool IsHexColor6(std::string_view text);
// Each channel lowered (raised) by one until the contrast against white (black) is 4.5.
TColor DarkenForContrast(TColor color);
TColor LightenForContrast(TColor color);
