/*
 * Keeps the text as a list of lines without their line ends, together with a caret, a selection
 * anchor and an undo stack. A position is a 0-based line and a byte offset, which Clamp moves back
 * to the start of a UTF-8 character. Typing, deleting, cutting and setting a line go through Edit,
 * which records what is removed and inserted before Replace changes the lines; Undo runs Replace
 * the other way round. SetText and AddLine bypass that record. The key table at the end maps a key
 * and its shift state to a command.
 */
#include "platform/editor/synedit_text.h"

#include <algorithm>

namespace {

// In UTF-8 the bytes after a character's first have the bits 10 on top.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Words are letters, digits, "_" and every non-ASCII character; blanks are space and tab.
enum class TCharClass { Blank, Word, Other };
TCharClass ClassOf(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ' ' || c == '\t')
        return TCharClass::Blank;
    if (u >= 0x80 || c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'))
        return TCharClass::Word;
    return TCharClass::Other;
}

} // namespace

// CR LF, a lone CR and a lone LF each end a line, and the result has at least one line: "a\r\nb\n"
// gives "a", "b" and "", and an empty text gives "".
std::vector<std::string> SplitEditorLines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back().push_back(c);
        }
    }
    return lines;
}

const std::string& TSynEditText::Line(int index) const {
    // The result is a reference, so an index out of range needs a string that outlives the call.
    static const std::string none;
    return index >= 0 && index < Count() ? FLines[std::size_t(index)] : none;
}

std::string TSynEditText::Text() const {
    std::string text;
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        if (i)
            text += "\r\n";
        text += FLines[i];
    }
    return text;
}

void TSynEditText::SetText(std::string_view text) {
    FLines = SplitEditorLines(text);
    FCaret = FAnchor = {};
    FGoalChar = 0;
    // The recorded positions belong to the old text, so its undo steps cannot be kept.
    FUndo.clear();
}

void TSynEditText::AddLine(std::string_view line) {
    std::vector<std::string> pieces = SplitEditorLines(line);
    // A single empty line counts as no text yet, so the first added line replaces it instead of
    // following a blank one.
    if (FLines.size() == 1 && FLines[0].empty()) {
        FLines = std::move(pieces);
        return;
    }
    for (std::string& piece : pieces)
        FLines.push_back(std::move(piece));
}

void TSynEditText::SetLine(int index, std::string_view text) {
    if (ReadOnly || index < 0 || index >= Count())
        return;
    // The new text may hold line breaks and then becomes several lines; the caret ends up behind
    // it, as after other edits.
    Edit({index, 0}, {index, int(FLines[std::size_t(index)].size())}, text, false);
}

TBufferCoord TSynEditText::Clamp(TBufferCoord at) const {
    at.Line = std::clamp(at.Line, 0, Count() - 1);
    const std::string& line = FLines[std::size_t(at.Line)];
    at.Char = std::clamp(at.Char, 0, int(line.size()));
    // An offset inside a multi-byte character moves back to its first byte, so no edit splits a
    // character.
    while (at.Char > 0 && at.Char < int(line.size()) && IsContinuation(line[std::size_t(at.Char)]))
        --at.Char;
    return at;
}

void TSynEditText::SetCaretY(int y) {
    SetCaret({y - 1, FCaret.Char});
}

void TSynEditText::SetCaret(TBufferCoord at, bool select) {
    FCaret = Clamp(at);
    if (!select)
        FAnchor = FCaret;
    // A move sets the column that Up and Down aim for; MoveCaret puts the old one back after a
    // vertical move.
    FGoalChar = FCaret.Char;
    if (!FUndo.empty())
        FUndo.back().Typing = false; // typing after a move is a new step
}

void TSynEditText::SetSelection(TBufferCoord anchor, TBufferCoord caret) {
    // The first call puts both ends at the anchor, the second moves only the caret, so the order
    // matters.
    SetCaret(anchor);
    SetCaret(caret, true);
}

void TSynEditText::SelectAll() {
    SetSelection({0, 0}, {Count() - 1, int(FLines.back().size())});
}

TBufferCoord TSynEditText::NextChar(TBufferCoord at) const {
    const std::string& line = FLines[std::size_t(at.Line)];
    // From a line's end the next position is the start of the following line; at the end of the
    // text it stays put.
    if (at.Char >= int(line.size()))
        return at.Line + 1 < Count() ? TBufferCoord{at.Line + 1, 0} : at;
    ++at.Char;
    while (at.Char < int(line.size()) && IsContinuation(line[std::size_t(at.Char)]))
        ++at.Char;
    return at;
}

TBufferCoord TSynEditText::PrevChar(TBufferCoord at) const {
    if (at.Char == 0)
        return at.Line > 0 ? TBufferCoord{at.Line - 1, int(FLines[std::size_t(at.Line - 1)].size())}
                           : at;
    const std::string& line = FLines[std::size_t(at.Line)];
    --at.Char;
    while (at.Char > 0 && IsContinuation(line[std::size_t(at.Char)]))
        --at.Char;
    return at;
}

TBufferCoord TSynEditText::NextWordStart(TBufferCoord at) const {
    const std::string& line = FLines[std::size_t(at.Line)];
    const int n = int(line.size());
    if (at.Char >= n)
        return NextChar(at);
    int i = at.Char;
    const TCharClass first = ClassOf(line[std::size_t(i)]);
    // Skips the run of the class under the caret and then the blanks: in "foo  bar", 0 leads to 5.
    // Starting on a blank skips only blanks.
    if (first != TCharClass::Blank)
        while (i < n && ClassOf(line[std::size_t(i)]) == first)
            ++i;
    while (i < n && ClassOf(line[std::size_t(i)]) == TCharClass::Blank)
        ++i;
    return {at.Line, i};
}

TBufferCoord TSynEditText::PrevWordStart(TBufferCoord at) const {
    if (at.Char == 0)
        return PrevChar(at);
    const std::string& line = FLines[std::size_t(at.Line)];
    int i = at.Char;
    // The mirror of NextWordStart: blanks first, then one run of a single class. In "foo  bar", 5
    // goes back over the blanks to 3 and then to 0.
    while (i > 0 && ClassOf(line[std::size_t(i - 1)]) == TCharClass::Blank)
        --i;
    if (i > 0) {
        const TCharClass kind = ClassOf(line[std::size_t(i - 1)]);
        while (i > 0 && ClassOf(line[std::size_t(i - 1)]) == kind)
            --i;
    }
    return Clamp({at.Line, i});
}

void TSynEditText::MoveCaret(TCaretMove move, bool select) {
    // Left and Right without select first collapse a selection to its edge, without stepping a
    // character further.
    if (!select && SelAvail() && (move == TCaretMove::Left || move == TCaretMove::Right)) {
        SetCaret(move == TCaretMove::Left ? SelStart() : SelEnd());
        return;
    }
    TBufferCoord at = FCaret;
    // SetCaret overwrites FGoalChar, so it is saved here. Going down from offset 10 over a line of
    // 3 bytes puts the caret at 3, and on the next long line at 10 again.
    const int goal = FGoalChar;
    bool keepGoal = false;
    switch (move) {
    case TCaretMove::Left:
        at = PrevChar(at);
        break;
    case TCaretMove::Right:
        at = NextChar(at);
        break;
    case TCaretMove::WordLeft:
        at = PrevWordStart(at);
        break;
    case TCaretMove::WordRight:
        at = NextWordStart(at);
        break;
    case TCaretMove::Up:
    case TCaretMove::Down:
        at = {at.Line + (move == TCaretMove::Up ? -1 : 1), goal};
        keepGoal = true;
        break;
    case TCaretMove::LineStart:
        at.Char = 0;
        break;
    case TCaretMove::LineEnd:
        at.Char = int(FLines[std::size_t(at.Line)].size());
        break;
    case TCaretMove::TextStart:
        at = {};
        break;
    case TCaretMove::TextEnd:
        at = {Count() - 1, int(FLines.back().size())};
        break;
    }
    SetCaret(at, select);
    if (keepGoal)
        FGoalChar = goal;
}

// Needs clamped positions with from not after to; otherwise the length in substr would be
// negative.
std::string TSynEditText::TextBetween(TBufferCoord from, TBufferCoord to) const {
    if (from.Line == to.Line)
        return FLines[std::size_t(from.Line)].substr(std::size_t(from.Char),
                                                     std::size_t(to.Char - from.Char));
    std::string text = FLines[std::size_t(from.Line)].substr(std::size_t(from.Char));
    for (int l = from.Line + 1; l < to.Line; ++l)
        text += "\r\n" + FLines[std::size_t(l)];
    text += "\r\n" + FLines[std::size_t(to.Line)].substr(0, std::size_t(to.Char));
    return text;
}

std::string TSynEditText::SelText() const {
    return TextBetween(SelStart(), SelEnd());
}

TBufferCoord TSynEditText::EndOf(TBufferCoord start, std::string_view text) const {
    const std::vector<std::string> pieces = SplitEditorLines(text);
    if (pieces.size() == 1)
        return {start.Line, start.Char + int(pieces[0].size())};
    // After a line break the offset counts from the new line's start: "ab\r\ncd" put at {2, 5}
    // ends at {3, 2}.
    return {start.Line + int(pieces.size()) - 1, int(pieces.back().size())};
}

TBufferCoord TSynEditText::Replace(TBufferCoord from, TBufferCoord to, std::string_view text) {
    std::vector<std::string> pieces = SplitEditorLines(text);
    const std::string prefix = FLines[std::size_t(from.Line)].substr(0, std::size_t(from.Char));
    const std::string suffix = FLines[std::size_t(to.Line)].substr(std::size_t(to.Char));
    // Computed before prefix and suffix are joined on, which would lengthen the pieces. Replacing
    // offsets 1 to 3 of "hello" by "XY" gives "hXYlo" and the end offset 2 + 1 = 3.
    const TBufferCoord end{from.Line + int(pieces.size()) - 1,
                           int(pieces.back().size()) + (pieces.size() == 1 ? from.Char : 0)};
    pieces.front().insert(0, prefix);
    pieces.back() += suffix;
    FLines.erase(FLines.begin() + from.Line, FLines.begin() + to.Line + 1);
    FLines.insert(FLines.begin() + from.Line, std::make_move_iterator(pieces.begin()),
                  std::make_move_iterator(pieces.end()));
    return end;
}

void TSynEditText::Edit(TBufferCoord from, TBufferCoord to, std::string_view text, bool typing) {
    if (ReadOnly)
        return;
    from = Clamp(from);
    to = Clamp(to);
    if (to < from)
        std::swap(from, to);
    std::string removed = TextBetween(from, to);
    // An edit that changes nothing, such as DeleteBack at the start of the text, leaves no undo
    // step.
    if (removed.empty() && text.empty())
        return;
    TEdit* last = FUndo.empty() ? nullptr : &FUndo.back();
    // Typing joins the last step only if that step was typing too, nothing is removed and the new
    // text starts where the last ended. Typing "a", "b" and "c" in a row thus makes one step with
    // "abc".
    const bool extend = typing && removed.empty() && last && last->Typing &&
                        EndOf(last->Start, last->Inserted) == from;
    if (extend) {
        last->Inserted += text;
    } else {
        // The caret and anchor are stored before the change, so Undo can bring back the selection
        // too.
        FUndo.push_back({from, std::move(removed), std::string(text), FCaret, FAnchor, typing});
    }
    const TBufferCoord end = Replace(from, to, text);
    FCaret = FAnchor = end;
    FGoalChar = end.Char;
}

void TSynEditText::TypeText(std::string_view text) {
    // Typing over a selection is recorded as a plain edit, so the next character starts a step of
    // its own.
    Edit(SelStart(), SelEnd(), text, !SelAvail());
}

void TSynEditText::InsertText(std::string_view text) {
    Edit(SelStart(), SelEnd(), text, false);
}

void TSynEditText::NewLine() {
    // InsertText records no typing, so a line break is undone separately from the characters
    // around it.
    InsertText("\r\n");
}

void TSynEditText::DeleteBack() {
    if (SelAvail())
        Edit(SelStart(), SelEnd(), {}, false);
    else
        Edit(PrevChar(FCaret), FCaret, {}, false);
}

void TSynEditText::DeleteForward() {
    if (SelAvail())
        Edit(SelStart(), SelEnd(), {}, false);
    else
        Edit(FCaret, NextChar(FCaret), {}, false);
}

void TSynEditText::DeleteWord() {
    if (SelAvail())
        Edit(SelStart(), SelEnd(), {}, false);
    else
        Edit(FCaret, NextWordStart(FCaret), {}, false);
}

std::string TSynEditText::CutSelection() {
    // The text is returned even when ReadOnly forbids removing it, so a cut then works like a
    // copy.
    std::string text = SelText();
    if (!ReadOnly && SelAvail())
        Edit(SelStart(), SelEnd(), {}, false);
    return text;
}

void TSynEditText::Undo() {
    if (ReadOnly || FUndo.empty())
        return;
    const TEdit edit = std::move(FUndo.back());
    FUndo.pop_back();
    // Calls Replace and not Edit, which would record the undo as a new step. EndOf finds the end
    // of the inserted text again from its start.
    Replace(edit.Start, EndOf(edit.Start, edit.Inserted), edit.Removed);
    FCaret = Clamp(edit.CaretBefore);
    FAnchor = Clamp(edit.AnchorBefore);
    FGoalChar = FCaret.Char;
}

// ---- the key-stroke table ----

namespace {

constexpr std::uint16_t VkBack = 0x08, VkReturn = 0x0D, VkPrior = 0x21, VkNext = 0x22, VkEnd = 0x23,
                        VkHome = 0x24, VkLeft = 0x25, VkUp = 0x26, VkRight = 0x27, VkDown = 0x28,
                        VkInsert = 0x2D, VkDelete = 0x2E;

} // namespace

TSynEditKeyStrokes::TSynEditKeyStrokes() {
    using S = TShiftStateEnum;
    // Letter keys below are given as capitals, whose character codes equal their Windows
    // virtual-key codes.
    const TShiftState none, shift{S::ssShift}, ctrl{S::ssCtrl}, ctrlShift{S::ssCtrl, S::ssShift};
    const struct {
        std::uint16_t key;
        int command;
        int wordCommand; // with Ctrl
    } moves[] = {
        {VkLeft, ecLeft, ecWordLeft},
        {VkRight, ecRight, ecWordRight},
        {VkUp, ecUp, ecUp},
        {VkDown, ecDown, ecDown},
        {VkHome, ecLineStart, ecEditorTop},
        {VkEnd, ecLineEnd, ecEditorBottom},
        {VkPrior, ecPageUp, ecPageUp},
        {VkNext, ecPageDown, ecPageDown},
    };
    // Each key gets four entries; Shift adds ecSelectionOffset to the command. VkLeft gives
    // ecLeft, its selecting form, ecWordLeft and its selecting form.
    for (const auto& m : moves) {
        FItems.push_back({m.command, m.key, none});
        FItems.push_back({m.command + ecSelectionOffset, m.key, shift});
        FItems.push_back({m.wordCommand, m.key, ctrl});
        FItems.push_back({m.wordCommand + ecSelectionOffset, m.key, ctrlShift});
    }
    FItems.push_back({ecDeleteLastChar, VkBack, none});
    FItems.push_back({ecDeleteLastChar, VkBack, shift});
    FItems.push_back({ecDeleteChar, VkDelete, none});
    FItems.push_back({ecDeleteWord, 'T', ctrl});
    FItems.push_back({ecLineBreak, VkReturn, none});
    FItems.push_back({ecLineBreak, VkReturn, shift});
    FItems.push_back({ecSelectAll, 'A', ctrl});
    FItems.push_back({ecUndo, 'Z', ctrl});
    FItems.push_back({ecCut, 'X', ctrl});
    FItems.push_back({ecCut, VkDelete, shift});
    FItems.push_back({ecCopy, 'C', ctrl});
    FItems.push_back({ecCopy, VkInsert, ctrl});
    FItems.push_back({ecPaste, 'V', ctrl});
    FItems.push_back({ecPaste, VkInsert, shift});
}

// Gives an index into the table, not a command. Of several strokes the first added wins, so ecCopy
// finds Ctrl+C before Ctrl+Insert.
int TSynEditKeyStrokes::FindCommand(int command) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Command == command)
            return int(i);
    return -1;
}

int TSynEditKeyStrokes::FindKeycode(std::uint16_t key, TShiftState shift) const {
    // The shift state must match exactly: Ctrl+A is found, but Ctrl+Shift+A has no entry in the
    // default table and gives ecNone.
    for (const TSynEditKeyStroke& k : FItems)
        if (k.Key == key && k.Shift == shift)
            return k.Command;
    return ecNone;
}
