// The tree component's window work: fonts and row heights, the themed panel around the tree,
// the colours, and the painting of text, markup, progress and image cells, mark lines and the
// header.
#include "controls/VzTree.h"

#include "controls/VzPanel.h"
#include "controls/mycolors.h"
#include "controls/mydarkmode.h"
#include "markup/gdihtmlcanvas.h"
#include "platform/forms/forms.h"
#include "platform/forms/streaming.h"
#include "util/mytool_dpi.h"
#include "util/mytool_forms.h"

namespace {

// Runs for its side effect during static initialization, so that a form file naming either class
// can be loaded later; the constant's value carries nothing.
const bool Registered = [] {
    RegisterComponentClass<TVzTree>("TVzTree");
    RegisterComponentClass<TLazVirtualStringTree>("TLazVirtualStringTree");
    return true;
}();

} // namespace

// FVT must be set, as there is no null check here, unlike in WrapInPanel and ApplySkin. The tree's
// font is changed first because the text height measured below depends on it.
void TVzTree::ApplyFontsAndHeights() {
    FVT->Font().SetName(DefaultUiFontName());
    FVT->Font().SetSize(DefaultUiFontSize());
    // Minimum row heights: the scaled 17, the text's height with 2 scaled pixels, and the
    // images' height with 5 scaled pixels.
    RaiseNodeHeight(*FVT, ScaleDpi(17));
    // A canvas of its own starts with its own font; without the copied one the height would be
    // that of some other text.
    TScreenCanvas measure;
    measure.Font().Assign(FVT->Font());
    // "Xp" has both a tall capital and a descender, so it spans the full height of a line. A
    // measured 15 with a scaled 2 gives 17, used for the rows and for the header alike.
    const int textHeight = measure.TextHeight("Xp") + ScaleDpi(2);
    RaiseNodeHeight(*FVT, textHeight);
    if (TImageList* images = FVT->ImageList())
        RaiseNodeHeight(*FVT, images->Height() + ScaleDpi(5));
    FVT->HeaderFont().SetName(DefaultUiFontName());
    FVT->HeaderFont().SetSize(DefaultUiFontSize());
    FVT->Header.SetHeight(textHeight);
}

// Asked from Windows at each call and not kept, so a changed system setting is seen.
int TVzTree::HorizontalScrollBarHeight() {
    return GetSystemMetrics(SM_CYHSCROLL);
}

// The panel takes over the tree's place in the parent, and the tree then fills the panel. Parent,
// alignment and bounds have to be read from the tree before its own are overwritten at the end.
// Nothing checks for an existing panel, so a second call would wrap the tree once more.
void TVzTree::WrapInPanel() {
    if (!FVT || !FVT->Parent())
        return;
    // Owned by the parent's owner, or by the parent itself where it has none; the panel's lifetime
    // rests with that component, not with this class.
    auto* panel = new TVzPanel(FVT->Parent()->Owner() ? FVT->Parent()->Owner() : FVT->Parent());
    panel->SetParent(FVT->Parent());
    panel->SetAlign(FVT->Align());
    // A client-aligned panel gets its size from the parent. With another alignment the tree's size
    // must be carried over: a left-aligned tree 200 wide gives a panel 200 wide.
    if (FVT->Align() != TAlign::alClient)
        panel->SetBounds(FVT->Left(), FVT->Top(), FVT->Width(), FVT->Height());
    panel->SetMyTheme(TVzPanelTheme::ptWindows);
    panel->SetMyThemeLineUpper(true);
    panel->SetMyThemeLineLeft(true);
    panel->SetMyThemeLineRight(true);
    panel->SetMyThemeLineBottom(true);
    FVT->SetParent(panel);
    FVT->SetAlign(TAlign::alClient);
    // The panel draws lines on all four sides, so a border on the tree would double them.
    FVT->SetBorderStyle(TVTBorderStyle::bsNone);
}

// May be called before there is a tree. The colours are set for both variants, the window theme
// for the dark one only.
void TVzTree::ApplySkin() {
    if (!FVT)
        return;
    SetTreeColors(*FVT, FDark);
    if (FDark)
        SetDarkWindowTheme(*FVT);
}

// ---- Painting ----

void TVzTree::TreePaintText(TBaseVirtualTree*, TCanvas& TargetCanvas, PVirtualNode Node, int Column,
                            TVSTTextType) {
    // Only the canvas font is changed here; the tree itself draws the text with it afterwards.
    // Cells of other kinds are left to TreeAfterCellPaint.
    TVzTreeItem* item = ItemOfNode(Node);
    if (!item || Column < 0 || item->CellKind(Column) != TVzTreeCellType::ctText)
        return;
    const bool selected = Node->Selected && FVT->Focused();
    // The default colour doubles as "no colour chosen": a cell, row or callback colour equal to it
    // is ignored below.
    const TColor def = DefaultTextColor();
    TColor colour = def;
    bool bold = false;
    if (OnFormatCell)
        OnFormatCell(this, item, selected, Column, colour, bold);
    // The callback's colour beats the cell's, and the cell's beats the row's: a red row with a
    // blue cell gives blue, or green if the callback says green. On a selected row in a focused
    // tree these are skipped unless FHighlightAlpha is set, so that the selection's text colour
    // stands.
    if (!selected || FHighlightAlpha) {
        if (item->CellColor(Column) != def)
            TargetCanvas.Font().SetColor(item->CellColor(Column));
        else if (item->RowColor() != def)
            TargetCanvas.Font().SetColor(item->RowColor());
        if (colour != def)
            TargetCanvas.Font().SetColor(colour);
    }
    // Bold applies to selected rows too, and is added to the style so that one already set
    // survives.
    if (item->Bold || bold)
        TargetCanvas.Font().SetStyle(TargetCanvas.Font().Style() + TFontStyles{TFontStyle::fsBold});
}

void TVzTree::TreeAfterCellPaint(TBaseVirtualTree*, TCanvas& TargetCanvas, PVirtualNode Node,
                                 int Column, const TRect& CellRect) {
    TVzTreeItem* item = ItemOfNode(Node);
    if (!item || Column < 0)
        return;
    // Text cells need nothing here, as the tree has drawn them with the font from TreePaintText.
    switch (item->CellKind(Column)) {
    case TVzTreeCellType::ctHtml: {
        const bool selected = Node->Selected && FVT->Focused() && !FHighlightAlpha;
        // Dark wins over the selection: the highlight text colour is used only in the light
        // variant.
        TargetCanvas.Font().SetColor(FDark      ? DarkTextColor
                                     : selected ? clHighlightText
                                                : clWindowText);
        TargetCanvas.Font().SetName(DefaultUiFontName());
        TargetCanvas.Font().SetSize(DefaultUiFontSize());
        TargetCanvas.Font().SetStyle({});
        TRect r = CellRect;
        // Room for the check box is kept in whichever column is drawn. Unscaled, a cell from 100
        // to 300 with check boxes on leaves 126 to 294 for the markup.
        r.Left += ScaleDpi(4) + (FShowCheckbox ? ScaleDpi(22) : 0);
        r.Right -= ScaleDpi(6);
        TMyDrawHtmlInfo info;
        // A clear brush lets the cell's background show behind the text; solid is put back
        // afterwards because the canvas is the caller's.
        TargetCanvas.Brush().SetStyle(TBrushStyle::bsClear);
        DrawHtml(info, TargetCanvas, r, item->GetCaption(Column), false, TPoint{0, 0}, ScaleDpi(1),
                 FDark, true);
        TargetCanvas.Brush().SetStyle(TBrushStyle::bsSolid);
        break;
    }
    case TVzTreeCellType::ctProgress:
        TargetCanvas.Font().SetStyle({});
        DrawCellProgressBar(TargetCanvas, CellRect, item->ProgressValue(Column), FDark);
        break;
    case TVzTreeCellType::ctImage: {
        TargetCanvas.Font().SetStyle({});
        TImageList* images = FVT->ImageList();
        const int index = item->ImageIndexOf(Column);
        // An index outside the list draws nothing: with 5 images only 0 to 4 pass, and -1 leaves
        // the cell empty.
        if (images && index >= 0 && index <= images->Count() - 1)
            images->Draw(TargetCanvas.Handle(),
                         CellRect.Left + ScaleDpi(3) + (FShowCheckbox ? ScaleDpi(22) : 0),
                         CellRect.Top + ScaleDpi(2), index, true);
        break;
    }
    case TVzTreeCellType::ctText:
        break;
    }
}

void DrawCellProgressBar(TCanvas& canvas, const TRect& cell, int value, bool dark) {
    const TCellProgressBar bar = CellProgressBarRects(cell, value, ScaleDpi);
    canvas.Brush().SetColor(dark ? 0x444444 : clBtnFace);
    canvas.Pen().SetColor(dark ? 0x666666 : 0xE0E0E0);
    canvas.Pen().SetWidth(1);
    canvas.Rectangle(bar.Frame);
    // With no width to fill, only the frame is shown.
    if (bar.Bar.Right > bar.Bar.Left) {
        canvas.Brush().SetColor(dark ? 0xF0CAA6 : 0xD77800);
        canvas.Pen().SetColor(dark ? 0xF0CAA6 : 0xD77800);
        canvas.Rectangle(bar.Bar);
    }
}

// The mark is two one-pixel lines at the item's lower edge: with Bottom at 40 they lie at 38 and
// 39, still inside the item, as Bottom itself is exclusive. The upper one starts a pixel further
// right.
void TVzTree::TreeAfterItemPaint(TBaseVirtualTree*, TCanvas& TargetCanvas, PVirtualNode Node,
                                 const TRect& ItemRect) {
    const TVzTreeItem* item = ItemOfNode(Node);
    if (!item || !item->Marked)
        return;
    TargetCanvas.Pen().SetColor(item->MarkColor);
    TargetCanvas.MoveTo(ItemRect.Left + 1, ItemRect.Bottom - 2);
    TargetCanvas.LineTo(ItemRect.Right, ItemRect.Bottom - 2);
    TargetCanvas.MoveTo(ItemRect.Left, ItemRect.Bottom - 1);
    TargetCanvas.LineTo(ItemRect.Right, ItemRect.Bottom - 1);
}

// Serves as the signal for the first paint; Handled stays false, so the tree still paints its
// background. The flag is set before TreeResize, so a paint caused by the resizing can't start the
// work again.
void TVzTree::TreePaintBackground(TBaseVirtualTree*, TCanvas&, const TRect&, bool& Handled) {
    Handled = false;
    if (!FFirstPaintDone) {
        FFirstPaintDone = true;
        TreeResize(FVT);
        if (FDark)
            SetDarkWindowTheme(*FVT);
    }
}

void TVzTree::TreeHeaderDrawQueryElements(TVTHeader*, THeaderPaintInfo&,
                                          THeaderPaintElements& Elements) {
    // Claims just the background for TreeAdvancedHeaderDraw; the other header elements stay with
    // the tree.
    Elements = {THeaderPaintElement::hpeBackground};
}

void TVzTree::TreeAdvancedHeaderDraw(TVTHeader*, THeaderPaintInfo& PaintInfo,
                                     THeaderPaintElements Elements) {
    if (Elements.Contains(THeaderPaintElement::hpeBackground))
        DrawTreeHeaderCell(*PaintInfo.TargetCanvas, PaintInfo.PaintRectangle, PaintInfo.IsDownIndex,
                           FDark);
}
