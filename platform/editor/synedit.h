// The editor control: a text of many lines in a fixed-width font (positions come from measured
// extents, so a font that is not quite fixed still lines up with the caret), with a caret, mouse
// and keyboard selection, the clipboard commands and undo, a gutter with line numbers and a
// separator, a right margin, per-line colours from an event, and highlighted terms from its
// markup manager. Only the visible lines are painted, on a double buffer.
#pragma once
#include "platform/editor/synedit_markup.h"
#include "platform/editor/synedit_text.h"

#ifdef _WIN32
#include "platform/forms/customcontrols.h"
#include "platform/forms/menus.h"
#include "platform/forms/stdctrls.h"

enum class TSynEditorOption { eoHideRightMargin, eoScrollPastEof, eoScrollPastEol };
using TSynEditorOptions = TFlagSet<TSynEditorOption>;

// The colours of a line: special set by the handler takes them (clNone keeps the default).
using TSpecialLineColorsEvent =
    std::function<void(TObject* Sender, int Line, bool& Special, TColor& FG, TColor& BG)>;

class TSynGutterPart {
public:
    bool Visible = true;
    // The part's background in MarkupInfo.Background (clNone: the gutter's colour).
    TSynSelectedColor MarkupInfo;
};

class TSynGutter {
public:
    bool Visible = true;
    TColor Color = clBtnFace;
    TSynGutterPart LineNumberPart;
    TSynGutterPart SeparatorPart;
};

class TSynEdit : public TCustomControl, public TPopupMenuCarrier {
public:
    explicit TSynEdit(TComponent* AOwner);
    ~TSynEdit() override;
    std::string ClassName() const override { return "TSynEdit"; }

    // The text model; after changing it directly call Changed.
    TSynEditText& TextBuffer() { return FText; }
    const TSynEditText& TextBuffer() const { return FText; }
    std::string Text() const { return FText.Text(); }
    void SetText(std::string_view text);
    void AddLine(std::string_view line);
    int LineCount() const { return FText.Count(); }
    // 1-based caret line, clamped; setting it scrolls it into view.
    int CaretY() const { return FText.CaretY(); }
    void SetCaretY(int y);
    bool ReadOnly() const { return FText.ReadOnly; }
    void SetReadOnly(bool value) { FText.ReadOnly = value; }
    TSynEditorOptions Options() const { return FOptions; }
    void SetOptions(TSynEditorOptions options);
    bool WantTabs = true;
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int width);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle style);
    // The column of the right margin line.
    int RightEdge = 80;
    TSynGutter& Gutter() { return FGutter; }
    TSynGutter& RightGutter() { return FRightGutter; }
    TSynEditKeyStrokes& Keystrokes() { return FKeystrokes; }
    TSynEditMarkupManager& MarkupManager() { return FMarkups; }
    TSpecialLineColorsEvent OnSpecialLineColors;
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* menu);
    TPopupMenu* CarriedPopupMenu() const override { return FPopupMenu; }
    // The sunken edge around the editor (on by default).
    bool Border() const { return FBorder; }
    void SetBorder(bool border);
    int TopLine() const { return FTopLine; }
    void SetTopLine(int line);

    void Undo();
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void SelectAll();
    void ExecuteCommand(int command);
    // The text or the view changed: scroll bars and paint follow.
    void Changed();

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

    // Geometry of the view, for tests: the height of a line, where the text starts, and the
    // client point of a text position.
    int LineHeight();
    int TextLeft();
    TPoint PointOf(TBufferCoord at);
    TBufferCoord CoordAt(int x, int y);

protected:
    void Paint() override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void CreateParams(TCreateParams& params) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void FontChanged() override;

private:
    void PaintLine(TCanvas& c, int line, int y, int left, int right);
    void PaintGutter(TCanvas& c, int top, int bottom);
    int GutterWidth();
    int CharWidth();
    void Measure();
    int VisibleLines();
    void EnsureCaretVisible();
    void UpdateScrollBars();
    void UpdateCaret();
    void TypeChar(wchar_t ch);
    void Scroll(int bar, int code);

    TSynEditText FText;
    TSynEditorOptions FOptions;
    int FTabWidth = 8;
    TScrollStyle FScrollBars = TScrollStyle::ssBoth;
    TSynGutter FGutter, FRightGutter;
    TSynEditKeyStrokes FKeystrokes;
    TSynEditMarkupManager FMarkups;
    TPopupMenu* FPopupMenu = nullptr;
    std::string FPopupMenuName;
    int FTopLine = 0, FLeftPixel = 0;
    bool FBorder = true;
    bool FSelecting = false, FHasCaret = false;
    // The scroll bars follow at the next paint, so that adding many lines costs one update.
    bool FScrollBarsDirty = true, FUpdatingScrollBars = false, FPaintPending = false;
    int FLineHeight = 0, FCharWidth = 0;
    wchar_t FHighSurrogate = 0;
    TControlCanvas FMeasure;
};
#endif
