// The editor control's text: lines of UTF-8, the caret and the selection, edits with undo, and
// the key-stroke table that maps keys to editor commands. Portable; the control that shows it
// is TSynEdit (synedit.h).
#pragma once
#include "platform/forms/controltypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A place in the text: a 0-based line and a byte offset into it, never inside a UTF-8 sequence.
struct TBufferCoord {
    int Line = 0;
    int Char = 0;
    friend bool operator==(const TBufferCoord&, const TBufferCoord&) = default;
    friend auto operator<=>(const TBufferCoord&, const TBufferCoord&) = default;
};

// Caret moves; with select the selection follows the caret from its anchor.
enum class TCaretMove {
    Left,
    Right,
    WordLeft,
    WordRight,
    Up,
    Down,
    LineStart,
    LineEnd,
    TextStart,
    TextEnd
};

// The text is at least one line: an empty text is one empty line, and adding a line to an empty
// editor fills that line.
class TSynEditText {
public:
    TSynEditText() : FLines{std::string()} {}

    int Count() const { return static_cast<int>(FLines.size()); }
    const std::vector<std::string>& Lines() const { return FLines; }
    // Line index (0-based), or an empty text outside the lines.
    const std::string& Line(int index) const;
    // The lines joined by CR LF; a text with a trailing break ends in an empty line.
    std::string Text() const;
    // CR LF, LF and CR are line breaks. Caret, selection and undo start over.
    void SetText(std::string_view text);
    // Appends a line (as code adds them to a log): no undo step, caret and selection stay.
    void AddLine(std::string_view line);
    // Replaces a line's text as one undoable step; breaks in text become lines.
    void SetLine(int index, std::string_view text);

    // 1-based caret line, clamped to the lines.
    int CaretY() const { return FCaret.Line + 1; }
    void SetCaretY(int y);
    TBufferCoord Caret() const { return FCaret; }
    // Moves the caret (clamped, inside the line, at the start of a UTF-8 sequence) and empties
    // the selection, or extends it with select.
    void SetCaret(TBufferCoord at, bool select = false);
    void MoveCaret(TCaretMove move, bool select);
    // The coordinate clamped into the text and onto a character's first byte.
    TBufferCoord Clamp(TBufferCoord at) const;

    bool SelAvail() const { return FAnchor != FCaret; }
    TBufferCoord SelStart() const { return std::min(FAnchor, FCaret); }
    TBufferCoord SelEnd() const { return std::max(FAnchor, FCaret); }
    std::string SelText() const;
    void SelectAll();
    void SetSelection(TBufferCoord anchor, TBufferCoord caret);

    bool ReadOnly = false;

    // Edits: nothing while ReadOnly. Typed characters in a row (no caret move between) are one
    // undo step.
    void TypeText(std::string_view text);
    // Replaces the selection (or inserts at the caret) as one undo step; paste goes this way.
    void InsertText(std::string_view text);
    void NewLine();
    void DeleteBack();
    void DeleteForward();
    // From the caret to the next word's start (within the line; at its end, the break).
    void DeleteWord();
    // The selected text, then removed (not while ReadOnly: then only copied).
    std::string CutSelection();
    bool CanUndo() const { return !FUndo.empty(); }
    void Undo();

private:
    struct TEdit {
        TBufferCoord Start;
        std::string Removed, Inserted;
        TBufferCoord CaretBefore, AnchorBefore;
        bool Typing = false;
    };
    std::string TextBetween(TBufferCoord from, TBufferCoord to) const;
    // Replaces from..to with text; returns the end of the new text.
    TBufferCoord Replace(TBufferCoord from, TBufferCoord to, std::string_view text);
    TBufferCoord EndOf(TBufferCoord start, std::string_view text) const;
    void Edit(TBufferCoord from, TBufferCoord to, std::string_view text, bool typing);
    TBufferCoord NextChar(TBufferCoord at) const;
    TBufferCoord PrevChar(TBufferCoord at) const;
    TBufferCoord NextWordStart(TBufferCoord at) const;
    TBufferCoord PrevWordStart(TBufferCoord at) const;

    std::vector<std::string> FLines;
    TBufferCoord FCaret, FAnchor;
    std::vector<TEdit> FUndo;
    // The caret column that up and down keep to.
    int FGoalChar = 0;
};

// Splits a text at CR LF, LF and CR; always at least one piece.
std::vector<std::string> SplitEditorLines(std::string_view text);

// ---- the key-stroke table ----

// Editor commands; a key of the table runs its command.
enum TSynEditorCommand : int {
    ecNone = 0,
    ecLeft = 1,
    ecRight,
    ecUp,
    ecDown,
    ecWordLeft,
    ecWordRight,
    ecLineStart,
    ecLineEnd,
    ecPageUp,
    ecPageDown,
    ecEditorTop,
    ecEditorBottom,
    ecSelectionOffset = 100, // a movement + 100 moves with the selection
    ecDeleteLastChar = 501,
    ecDeleteChar = 502,
    ecDeleteWord = 503,
    ecLineBreak = 509,
    ecSelectAll = 199,
    ecUndo = 601,
    ecCut = 603,
    ecCopy = 604,
    ecPaste = 605,
};

struct TSynEditKeyStroke {
    int Command = ecNone;
    std::uint16_t Key = 0; // virtual key code
    TShiftState Shift;
};

class TSynEditKeyStrokes {
public:
    // The default bindings: arrows, Home, End, Page keys (with Shift to select, Ctrl for words
    // and the text's ends), Backspace, Delete, Ctrl+T (delete word), Enter, Ctrl+A, Ctrl+Z,
    // Ctrl+X, Ctrl+C, Ctrl+V, Shift+Delete, Ctrl+Insert and Shift+Insert.
    TSynEditKeyStrokes();
    int Count() const { return static_cast<int>(FItems.size()); }
    TSynEditKeyStroke& Items(int index) { return FItems[std::size_t(index)]; }
    // The index of the first binding of a command, -1 when it has none.
    int FindCommand(int command) const;
    // The command a key with these modifiers runs, ecNone when none.
    int FindKeycode(std::uint16_t key, TShiftState shift) const;

private:
    std::vector<TSynEditKeyStroke> FItems;
};
