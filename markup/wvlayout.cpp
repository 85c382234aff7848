/*
 * Builds text up as lines of measured blocks, and searches and copies the result. Levels, stacks
 * and pending flags hold the current style; AddText reads them, cuts its text at spaces and puts
 * the chunks on CurrentLine, opening a new line when the wrap width would be passed. The ASCII
 * widths must be measured and a line opened before text is added. Table widths are evened out once
 * the lines are complete. FindTextInLine gives 1-based character positions, which FindBlockRange
 * turns into block indexes.
 */
#include "markup/wvlayout.h"

#include "markup/myhtmlrtl.h"
#include "util/mytool_dpi.h"
#include "util/mytool_strings.h"

#include <algorithm>
#include <climits>

namespace {

constexpr std::string_view Bullet = "\xE2\x80\xA2 "; // U+2022 and a space
// Scaled for the display, this limits lines whose text is not to be wrapped, so that they too
// break at a space eventually.
constexpr std::int32_t UnwrappedLimit = 2048;

// The four ranges are the printable ASCII characters without space, digits and letters. Bytes of
// 128 and above are not punctuation here.
bool IsAsciiPunctuation(unsigned char c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
           (c >= 123 && c <= 126);
}

bool IsBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). Bullet has four bytes but two
// characters.
std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The byte offset of the 0-based character index (the end when beyond).
std::size_t CharOffset(std::string_view text, std::size_t index) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Just the first byte of a character is counted: in the bytes C3 A9 61, index 1 gives
        // offset 2. The result is therefore a place where the text can be cut without splitting a
        // character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == index)
                return i;
            ++chars;
        }
    }
    return text.size();
}

// Text made of spaces alone comes back empty, which AddText relies on to skip a chunk.
std::string DropLeadingSpaces(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    return std::string(text.substr(i));
}

// Cuts spaces and control bytes. Without the cast, the bytes of non-ASCII characters could be
// negative and would be cut as well.
std::string RightTrimmed(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) < 33)
        --end;
    return std::string(text.substr(0, end));
}

// The pieces of a block's text for the copy of the visible lines.
std::vector<std::string> SplitForCopy(std::string_view text, bool splitWords) {
    std::vector<std::string> pieces;
    // With splitWords, each space and punctuation mark is a piece of its own and the bytes between
    // them form words: "ab, c" gives "ab", ",", " " and "c".
    if (splitWords) {
        std::string run;
        for (const char c : text) {
            if (c == ' ' || IsAsciiPunctuation(static_cast<unsigned char>(c))) {
                if (!run.empty())
                    pieces.push_back(std::move(run));
                // A moved-from string has no guaranteed content, so it is emptied before the next
                // word is collected.
                run.clear();
                pieces.emplace_back(1, c);
            } else {
                run += c;
            }
        }
        if (!run.empty())
            pieces.push_back(std::move(run));
        return pieces;
    }
    // Otherwise each ASCII byte is a piece, while non-ASCII bytes stay together so that no
    // character is cut. "cafés" gives "c", "a", "fé" and "s".
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t end = i + 1;
        if (c >= 128 || (c != ' ' && !IsAsciiPunctuation(c) && i + 1 < text.size() &&
                         static_cast<unsigned char>(text[i + 1]) >= 128)) {
            // A run of non-ASCII characters, with the letter right before it.
            while (end < text.size() && static_cast<unsigned char>(text[end]) >= 128)
                ++end;
        }
        pieces.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return pieces;
}

// The style of a block, for a copy of it (highlight and keyword are the line's).
TWVLine::TBlockStyle StyleOf(const TWVBlock& block) {
    TWVLine::TBlockStyle style;
    style.Color = block.Color;
    style.BackColor = block.BackColor;
    style.Bold = block.Bold;
    style.Underline = block.Underline;
    style.StrikeOut = block.StrikeOut;
    style.Link = block.Link;
    style.Image = block.IsImage;
    style.LargeImage = block.IsLargeImage;
    style.Decoration = block.IsDecoration;
    return style;
}

} // namespace

TColor DefaultTextColor(bool dark) {
    return dark ? 0xDDDDDD : 0x000000;
}

// clNone stands for no colour given; any other value is kept in both modes.
TColor DefaultBackground(TColor given, bool dark) {
    if (given != clNone)
        return given;
    return dark ? 0x101010 : 0xFFFFFF;
}

// The high byte is blue, so the light value is 0, 68, 170 in red, green, blue order.
TColor LinkColor(bool dark) {
    return dark ? 0xF8B48A : 0xAA4400;
}

// ---- TWVLine ----

TWVBlock* TWVLine::AddBlock(std::string_view text, std::int32_t width, const TBlockStyle& style,
                            bool dark, std::int32_t elementIndex) {
    // Each block is held by its own unique_ptr, so the returned pointer stays good while the list
    // grows and ends with the line. AddText depends on this when it extends a block.
    auto block = std::make_unique<TWVBlock>();
    block->Text = std::string(text);
    block->Link = style.Link;
    block->Bold = style.Bold;
    block->Underline = style.Underline;
    block->StrikeOut = style.StrikeOut;
    block->Color = style.Color;
    block->BackColor = style.BackColor;
    block->IsImage = style.Image;
    block->IsLargeImage = style.LargeImage;
    block->IsDecoration = style.Decoration;
    // The block starts where the line ended so far, and the line then grows by its width. Blocks
    // therefore lie side by side without gaps, in the order they are added.
    block->X = Width;
    block->Width = width;
    block->ElementIndex = elementIndex;
    HasHighlight = HasHighlight || style.Highlight;
    HasKeyword = HasKeyword || style.Keyword;
    Width += width;
    if (!block->Link.empty()) {
        // A link with a colour of its own keeps it; just the default text colour is replaced. The
        // underline is set in either case.
        if (block->Color == DefaultTextColor(dark))
            block->Color = LinkColor(dark);
        block->Underline = true;
    }
    Blocks.push_back(std::move(block));
    return Blocks.back().get();
}

// Meant for the last block of the line: the X of blocks behind it would not move along.
void TWVLine::AppendToBlock(TWVBlock& block, std::string_view text, std::int32_t width) {
    block.Text += text;
    block.Width += width;
    Width += width;
}

TWVBlock* TWVLine::GetBlock(int index) const {
    return index >= 0 && index < BlockCount() ? Blocks[std::size_t(index)].get() : nullptr;
}

// Indents, bullets and separators are blocks too, so their characters are in this text and count
// in search positions.
std::string TWVLine::GetText() const {
    std::string text;
    for (const auto& b : Blocks)
        text += b->Text;
    return text;
}

// Goes by width, not by the number of blocks. A line without width still counts as filled when it
// carries a rule, a feed item end or a table mark.
bool TWVLine::IsEmpty() const {
    return Width == 0 && !RuleAtTop && !RuleAtMiddle && !IsFeedItemEnd && !IsRowStart &&
           !IsTableEnd;
}

// Levels outside 0 to 9 share the nearest slot, so level 12 reads slot 9.
std::int32_t TWVLine::GetTableWidth(int level) const {
    return TableWidths[std::size_t(std::clamp(level, 0, 9))];
}

void TWVLine::SetTableWidth(int level, std::int32_t width) {
    TableWidths[std::size_t(std::clamp(level, 0, 9))] = width;
}

// The start is a 1-based character position, as FindTextInLine returns it. With blocks "Hello "
// and "world", start 7 and phrase "wor", the counts 6 and 11 make block 1 both first and last.
// When the phrase continues, last is an index into nextLine instead, while first stays one of this
// line.
bool TWVLine::FindBlockRange(std::string_view phrase, bool continues, const TWVLine* nextLine,
                             std::int32_t start, int& first, int& last) const {
    first = last = -1;
    if (start <= 0)
        return false;
    const std::int64_t phraseLength = std::int64_t(Utf8Length(phrase));
    const std::int64_t end = start + phraseLength - 1;
    std::int64_t count = 0;
    for (int i = 0; i < BlockCount(); ++i) {
        count += std::int64_t(Utf8Length(Blocks[std::size_t(i)]->Text));
        if (first < 0 && count >= start)
            first = i;
        if (first >= 0 && count >= end) {
            last = i;
            break;
        }
    }
    // The phrase reaches past the end of this line, so the range runs to its last block.
    if (last < 0)
        last = BlockCount() - 1;
    if (continues && nextLine) {
        // The part of the phrase beyond this line, its joining space included.
        const std::int64_t onThisLine = std::int64_t(Utf8Length(GetText())) - start + 1;
        // For the line "see foo", start 5 and phrase "foo bar", three characters are on this line
        // and the rest is " bar". Taking off the joining space leaves three to be found on the
        // next line.
        const std::string_view rest =
            phrase.substr(CharOffset(phrase, std::size_t(std::max<std::int64_t>(onThisLine, 0))));
        const std::int64_t wanted = std::int64_t(Utf8Length(rest)) - 1;
        int i = 0;
        // Single-space blocks at the front are passed over because the search trims the next line
        // before joining it.
        while (i < nextLine->BlockCount() && nextLine->Blocks[std::size_t(i)]->Text == " ")
            ++i;
        std::int64_t reached = 0;
        for (; i < nextLine->BlockCount(); ++i) {
            reached += std::int64_t(Utf8Length(nextLine->Blocks[std::size_t(i)]->Text));
            last = i;
            if (reached >= wanted)
                break;
        }
    }
    return true;
}

// ---- TWVPars ----

TWVPars::TWVPars(TWVMeasurer& owner) : Owner(&owner) {
    // Just the address of the measurer is kept, so it must outlive this object. No line exists
    // yet: a line has to be opened before AddText, which uses CurrentLine unchecked.
    Clear();
}

// Pointers to lines and blocks obtained earlier are dead after this.
void TWVPars::ClearLines() {
    while (!Lines.empty())
        Lines.pop_back();
    CurrentLine = nullptr;
}

// Drops the lines and puts all parsing state back to its start. WrapWidth, Dark and the measured
// character widths are left alone, so a caller sets those itself.
void TWVPars::Clear() {
    ClearLines();
    TextBlockCount = 0;
    MatchMode = InMatch = false;
    EmptyBreaks = 0;
    SpacePending = EndsWithSpace = BulletPending = SeparatorPending = false;
    ImageMode = LargeImage = RuleAdded = false;
    BoldLevel = UnderlineLevel = StrikeLevel = 0;
    Links.clear();
    Colors.clear();
    Backgrounds.clear();
    HighlightLevel = KeywordLevel = 0;
    LastChangeMarker = InRemoval = InWarning = false;
    InFeedItem = NewFeedItem = UpdatedFeedItem = false;
    FeedItemCount = 0;
    InFeed = CollapsedFeedItems = DecorationMode = false;
    MaxWidth = 0;
    ChangeColors = RemovalColors = {clNone, clNone};
    InPre = InCode = false;
    CellCount = TableLevel = MaxTableLevelSeen = IndentLevel = 0;
    FChangeMarkerPushed.clear();
    FLinkPushed.clear();
}

void TWVPars::Reset() {
    ClearLines();
    Clear();
}

// Does not make the new line current; callers assign the result to CurrentLine. The background is
// taken at this moment, so a later PushBackground does not affect a line already open.
TWVLine* TWVPars::NewLine(std::int32_t tableLevel) {
    auto line = std::make_unique<TWVLine>();
    line->TableLevel = tableLevel;
    line->BackColor = TopBackground();
    Lines.push_back(std::move(line));
    return Lines.back().get();
}

TWVLine* TWVPars::GetLine(int index) const {
    return IsValidLine(index) ? Lines[std::size_t(index)].get() : nullptr;
}

std::string TWVPars::GetLineText(int index) const {
    const TWVLine* line = GetLine(index);
    return line ? line->GetText() : "";
}

void TWVPars::PushColors(TColor text, TColor background) {
    Colors.emplace_back(text, background);
}

// A close without a matching open finds the stack empty and is ignored.
void TWVPars::PopColors() {
    if (!Colors.empty())
        Colors.pop_back();
}

// Leaves both arguments untouched on an empty stack, so callers fill them with the defaults first.
void TWVPars::TopColors(TColor& text, TColor& background) const {
    if (Colors.empty())
        return;
    text = Colors.back().first;
    background = Colors.back().second;
}

void TWVPars::PushBackground(TColor color) {
    Backgrounds.push_back(color);
}

void TWVPars::PopBackground() {
    if (!Backgrounds.empty())
        Backgrounds.pop_back();
}

TColor TWVPars::TopBackground() const {
    return Backgrounds.empty() ? clNone : Backgrounds.back();
}

void TWVPars::PushLink(std::string_view address) {
    Links.emplace_back(address);
}

void TWVPars::PopLink() {
    if (!Links.empty())
        Links.pop_back();
}

// An empty result means no link is open, and AddBlock takes it that way.
std::string TWVPars::TopLink() const {
    return Links.empty() ? "" : Links.back();
}

void TWVPars::ClearLinks() {
    Links.clear();
    FLinkPushed.clear();
}

// Open links and pushed backgrounds survive this; it ends just the text style.
void TWVPars::ResetStyle() {
    BoldLevel = UnderlineLevel = StrikeLevel = HighlightLevel = KeywordLevel = 0;
    Colors.clear();
    LastChangeMarker = false;
    FChangeMarkerPushed.clear();
}

// For text the layout adds itself. It ignores the colour stack, open links and the wrap width, and
// does not raise TextBlockCount, so such blocks alone do not let an unforced line break through.
TWVBlock* TWVPars::AddPlainBlock(std::string_view text, TColor color, bool bold, bool decoration) {
    TWVLine::TBlockStyle style;
    style.Color = color;
    style.BackColor = DefaultBack();
    style.Bold = bold;
    style.Decoration = decoration;
    return CurrentLine->AddBlock(text, TextWidthOf(text, bold), style, Dark, -1);
}

// Takes the text chunk by chunk, each with its trailing space, as "red " and "fox". Chunks that
// stay on one line are merged into one block, so a call normally leaves one block on each line it
// reaches.
void TWVPars::AddText(std::string_view text, std::int32_t elementIndex, bool wrap) {
    if (text.empty())
        return;
    if (CurrentLine->Width == 0)
        SpacePending = EndsWithSpace = false;
    TColor color = DefaultTextColor(Dark);
    TColor back = DefaultBack();
    // In match mode just the matches are coloured, and other text falls back to the defaults.
    // Images outside a match still take the colours from the stack.
    if (MatchMode) {
        if (InMatch) {
            color = Dark ? 0x60C0E0 : 0x0000FF;
            back = Dark ? 0x2D2D2D : 0x00FFFF;
            HighlightLevel = 1;
        } else {
            if (ImageMode)
                TopColors(color, back);
            HighlightLevel = 0;
        }
    } else {
        TopColors(color, back);
    }
    // Text in the colour of its background could not be read, so both go back to the defaults.
    if (!ImageMode && color == back) {
        color = DefaultTextColor(Dark);
        back = DefaultBack();
    }
    const std::string link = TopLink();
    const bool rtl = ContainsRtlText(text);
    // The block that later chunks of this call are added to. It must be dropped at a line break,
    // since it belongs to the line being left.
    TWVBlock* extending = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.size();
        // Right-to-left text stays one chunk: it may move to a new line as a whole but is not
        // broken inside.
        if (!rtl) {
            const std::size_t space = text.find(' ', pos);
            end = space == std::string_view::npos ? text.size() : space + 1;
        }
        std::string chunk(text.substr(pos, end - pos));
        pos = end;
        const bool bold = BoldLevel > 0;
        const auto measure = [&](const std::string& c) {
            return c.size() == 1 ? CharTextWidth(c, bold) : TextWidthOf(c, bold);
        };
        std::int32_t width = measure(chunk);
        // A break needs a space before or at the start of the chunk, or decoration mode. Two calls
        // with "foo" and "bar" thus stay joined even past the limit. With a limit of 100 and a
        // line at 80, a chunk of 25 moves down. One wider than the whole line is still placed, as
        // the limit is not checked again.
        if (CurrentLine->Width > 0 && (DecorationMode || EndsWithSpace || chunk[0] == ' ')) {
            const std::int32_t limit =
                (wrap || DecorationMode) ? WrapWidth : ScaleDpi(UnwrappedLimit);
            if (limit < CurrentLine->Width + width) {
                AddLineBreak(false);
                extending = nullptr;
            }
        }
        bool indented = false;
        // At the start of a line the leading spaces go when wrapping or indenting, and the width
        // has to be measured again each time.
        if (CurrentLine->Width == 0) {
            if (wrap) {
                chunk = DropLeadingSpaces(chunk);
                width = measure(chunk);
            }
            if (IndentLevel > 0) {
                chunk = DropLeadingSpaces(chunk);
                width = measure(chunk);
                // The indent is added just when text is left, so a chunk of spaces does not give
                // an empty line a width.
                if (!chunk.empty()) {
                    AddPlainBlock("     ", DefaultTextColor(Dark), false, true);
                    indented = true;
                }
            }
            // Table text is set in by one space per level, at most 20, unless the indent above was
            // already placed.
            if (!indented && CurrentLine->TableLevel > 0) {
                if (wrap) {
                    chunk = DropLeadingSpaces(chunk);
                    width = measure(chunk);
                }
                if (!chunk.empty())
                    AddPlainBlock(
                        std::string(std::size_t(std::min(CurrentLine->TableLevel, 20)), ' '),
                        DefaultTextColor(Dark), false, false);
            }
        }
        // A chunk that lost all its bytes to the dropped spaces adds nothing.
        if (chunk.empty())
            continue;
        // Bullet and separator wait for the first real text, so an item without text shows
        // neither. They come after the indent and before the text itself.
        if (BulletPending) {
            AddPlainBlock(Bullet, DefaultTextColor(Dark), false, true);
            BulletPending = false;
        }
        if (SeparatorPending) {
            AddPlainBlock("| ", Dark ? 0x404040 : 0xD0D0D0, true, true);
            SeparatorPending = false;
        }
        // Image chunks are not merged: each becomes a block of its own, without bold, underline or
        // strike-out.
        if (ImageMode) {
            TWVLine::TBlockStyle style;
            style.Color = color;
            style.BackColor = back;
            style.Link = link;
            style.Image = true;
            style.LargeImage = LargeImage;
            style.Decoration = DecorationMode;
            CurrentLine->AddBlock(chunk, width, style, Dark, elementIndex);
            ++TextBlockCount;
        } else if (extending) {
            CurrentLine->AppendToBlock(*extending, chunk, width);
        } else {
            TWVLine::TBlockStyle style;
            style.Color = color;
            style.BackColor = back;
            style.Bold = bold;
            style.Underline = UnderlineLevel > 0;
            style.StrikeOut = StrikeLevel > 0;
            style.Link = link;
            style.Highlight = HighlightLevel > 0 || NewFeedItem;
            style.Keyword = KeywordLevel > 0;
            style.Decoration = DecorationMode;
            extending = CurrentLine->AddBlock(chunk, width, style, Dark, elementIndex);
            ++TextBlockCount;
        }
        // Carried over to the next chunk and the next call, where it decides whether a line may
        // break and whether a pending space is still needed.
        EndsWithSpace = IsBlankByte(chunk.back());
    }
    RuleAdded = false;
}

// Writes a pending space as one blank, and just between content: not at the start of a line and
// not after another blank. It takes colour and bold from the current style but no underline,
// strike-out or link. The request is cleared even when nothing is written.
void TWVPars::FlushPendingSpace() {
    if (SpacePending && CurrentLine->Width > 0 && !EndsWithSpace) {
        TColor color = DefaultTextColor(Dark);
        TColor back = DefaultBack();
        if (!MatchMode)
            TopColors(color, back);
        if (color == back) {
            color = DefaultTextColor(Dark);
            back = DefaultBack();
        }
        TWVLine::TBlockStyle style;
        style.Color = color;
        style.BackColor = back;
        style.Bold = BoldLevel > 0;
        style.Highlight = HighlightLevel > 0 || NewFeedItem;
        style.Keyword = KeywordLevel > 0;
        CurrentLine->AddBlock(" ", CharTextWidth(" ", style.Bold), style, Dark, -1);
        EndsWithSpace = true;
    }
    SpacePending = false;
}

void TWVPars::AddLineBreak(bool force) {
    // Unforced breaks before the first text block are dropped, so a text does not open with blank
    // lines.
    if (!force && TextBlockCount == 0)
        return;
    if (CurrentLine->Width > 0) {
        EmptyBreaks = 0;
        SpacePending = EndsWithSpace = false;
    }
    MaxWidth = std::max(MaxWidth, CurrentLine->Width);
    // After a line with text the count restarts at 0. The first break ends that line, the second
    // leaves one blank line, and a third does nothing unless forced.
    if (EmptyBreaks < 2 || force) {
        ++EmptyBreaks;
        CurrentLine = NewLine(TableLevel);
    }
}

void TWVPars::TableTag(TTableTag kind) {
    // Has to come first, because the cases below may leave the current line.
    MaxWidth = std::max(MaxWidth, CurrentLine->Width);
    switch (kind) {
    case TTableTag::TableOpen:
        // Opening a table just raises the level; the first row brings the new line.
        ++TableLevel;
        MaxTableLevelSeen = std::max(MaxTableLevelSeen, TableLevel);
        break;
    case TTableTag::RowOpen:
        CurrentLine = NewLine(TableLevel);
        CurrentLine->IsRowStart = true;
        ++EmptyBreaks;
        break;
    case TTableTag::TableClose:
        // The end mark gets a line still at the inner level, and the text after the table a second
        // one at the outer level. Closing level 2 gives lines of level 2 and level 1. A stray
        // close stays at level 0.
        CurrentLine = NewLine(TableLevel);
        CurrentLine->IsTableEnd = true;
        ++EmptyBreaks;
        TableLevel = std::max(TableLevel - 1, 0);
        CurrentLine = NewLine(TableLevel);
        ++EmptyBreaks;
        break;
    }
    SpacePending = EndsWithSpace = false;
}

void TWVPars::AddImageRow(std::string_view address, std::int32_t row) {
    ++EmptyBreaks;
    // The line being left carries the address and row, and whatever follows starts on a fresh one.
    CurrentLine->ImageRow = row;
    CurrentLine->ImageUrl = std::string(address);
    CurrentLine = NewLine(TableLevel);
}

void TWVPars::AddFeedItemEnd() {
    ++EmptyBreaks;
    CurrentLine = NewLine(TableLevel);
    // Here the new line carries the mark, and it stays current.
    CurrentLine->IsFeedItemEnd = true;
}

// Needs at least one line and keeps the first even if it is empty. CurrentLine is set again
// because the line it pointed to may be gone.
void TWVPars::TrimTrailingEmptyLines() {
    EmptyBreaks = 0;
    while (Lines.size() > 1 && Lines.back()->IsEmpty())
        Lines.pop_back();
    CurrentLine = Lines.back().get();
}

// Gives the lines of a table a common width in two passes. Widths 50, 80 and 60 become 50, 80, 80
// going down, and the way back up carries the 80 to the first. A line of level t fills the slots 0
// to t - 1, so an inner table also widens those around it.
void TWVPars::AlignTableWidths() {
    const std::int32_t space = CharTextWidth(" ", false);
    for (std::size_t i = 1; i < Lines.size(); ++i) {
        TWVLine& line = *Lines[i];
        const TWVLine& before = *Lines[i - 1];
        const std::int32_t t = line.TableLevel;
        if (t <= 0)
            continue;
        for (int j = 0; j <= std::min(t - 1, 9); ++j) {
            // A line without text gets a nominal width, 12 spaces at level 2. It then no longer
            // counts as empty, so trailing lines have to be trimmed before this runs.
            if (line.Width == 0)
                line.Width = (t + 10) * space;
            line.TableWidths[std::size_t(j)] =
                std::max(before.TableWidths[std::size_t(j)], line.Width);
        }
    }
    // The test compares before it decrements, so i runs from the last line down to 1 and the line
    // before it exists.
    for (std::size_t i = Lines.size(); i-- > 1;) {
        const TWVLine& line = *Lines[i];
        TWVLine& before = *Lines[i - 1];
        const std::int32_t t = line.TableLevel;
        if (t <= 0)
            continue;
        for (int j = 0; j <= std::min(t - 1, 9); ++j)
            before.TableWidths[std::size_t(j)] = line.TableWidths[std::size_t(j)];
    }
}

// Normal widths take slots 0 to 127 and bold ones 128 to 255, so a bold "A" is at 193. Must be run
// again when the font of the measurer changes.
void TWVPars::MeasureAsciiWidths() {
    for (int bold = 0; bold < 2; ++bold) {
        Owner->SetBold(bold != 0);
        for (int c = 0; c < 128; ++c)
            CharWidths[std::size_t(bold * 128 + c)] = Owner->TextWidth(std::string(1, char(c)));
    }
    Owner->SetBold(false);
}

std::int32_t TWVPars::TextWidthOf(std::string_view text, bool bold) {
    if (text.empty())
        return 0;
    // The measurer is shared state, so its bold setting is put back after measuring.
    const bool saved = Owner->Bold();
    Owner->SetBold(bold);
    const std::int32_t width = Owner->TextWidth(text);
    Owner->SetBold(saved);
    return width;
}

// Meant for a single character: for ASCII just the first byte is looked up, and anything behind it
// would not be measured.
std::int32_t TWVPars::CharTextWidth(std::string_view text, bool bold) {
    if (text.empty())
        return 0;
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 128)
        return CharWidths[std::size_t(first + (bold ? 128 : 0))];
    return TextWidthOf(text, bold);
}

// The source must be another object, since the own lines are dropped before it is read.
void TWVPars::CopyVisibleLines(const TWVPars& source, int first, int count, bool splitWords) {
    ClearLines();
    Clear();
    MeasureAsciiWidths();
    Dark = source.Dark;
    const int last = std::min(first + count, source.LineCount() - 1);
    for (int i = std::max(first, 0); i <= last; ++i) {
        const TWVLine& from = *source.Lines[std::size_t(i)];
        // The blocks copied below already hold any indent as text, so none is added again.
        TWVLine* line = NewLine(0);
        CurrentLine = line;
        line->RuleAtTop = from.RuleAtTop;
        line->RuleAtMiddle = from.RuleAtMiddle;
        line->IsRowStart = from.IsRowStart;
        // These flags come from the source line because StyleOf passes no highlight or keyword on.
        line->HasHighlight = from.HasHighlight;
        line->HasKeyword = from.HasKeyword;
        line->ImageRow = from.ImageRow;
        line->ImageUrl = from.ImageUrl;
        for (const auto& block : from.Blocks) {
            const TWVLine::TBlockStyle style = StyleOf(*block);
            const std::vector<std::string> pieces = ContainsRtlText(block->Text)
                                                        ? std::vector<std::string>{block->Text}
                                                        : SplitForCopy(block->Text, splitWords);
            // Each piece is measured anew and placed after the one before it, so the line width is
            // the sum of the pieces and may differ from the source.
            for (const std::string& piece : pieces)
                line->AddBlock(piece, TextWidthOf(piece, block->Bold), style, Dark,
                               block->ElementIndex);
        }
    }
}

// Returns the 1-based character position of the phrase, ignoring case, or 0. When wrapped is set,
// the match starts on this line and ends on the next, the case FindBlockRange handles with
// continues.
std::int32_t TWVPars::FindTextInLine(std::string_view phrase, int lineIndex, std::int32_t start,
                                     std::int32_t limit, bool& wrapped) const {
    wrapped = false;
    if (!IsValidLine(lineIndex))
        return 0;
    const std::string wanted = FastLowerCase(phrase);
    const std::string text = FastLowerCase(GetLineText(lineIndex));
    const auto position = [](std::string_view in, std::size_t byte) {
        return std::int32_t(Utf8Length(in.substr(0, byte)) + 1);
    };
    // Any limit but INT32_MAX searches backwards and ignores start. The whole match must lie
    // within the first limit characters: for "ab" in "ab ab", limit 4 gives 1 and limit 5 gives 4.
    if (limit != INT32_MAX) {
        const std::string_view cut =
            std::string_view(text).substr(0, CharOffset(text, std::size_t(std::max(limit, 0))));
        const std::size_t at = cut.rfind(wanted);
        return at == std::string_view::npos ? 0 : position(cut, at);
    }
    const std::size_t from = CharOffset(text, std::size_t(std::max(start, 1) - 1));
    const std::size_t at = text.find(wanted, from);
    if (at != std::string::npos)
        return position(text, at);
    // The lines are joined by a space, so a phrase without an inner space cannot run across the
    // join.
    if (TrimText(wanted).find(' ') == std::string::npos || !IsValidLine(lineIndex + 1))
        return 0;
    const std::string line = RightTrimmed(text);
    const std::string joined = line + " " + TrimText(FastLowerCase(GetLineText(lineIndex + 1)));
    const std::size_t across = joined.find(wanted, std::min(from, joined.size()));
    // A match from the join onwards belongs to the next line and is left to the search there. With
    // "see foo" and "bar baz", "foo bar" is found at byte 4, before the end at 7, and gives
    // position 5.
    if (across == std::string::npos || across >= line.size())
        return 0;
    wrapped = true;
    return position(joined, across);
}
