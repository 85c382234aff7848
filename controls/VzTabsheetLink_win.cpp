/*
 * Turns a label into a page selector and ties its mouse handling, form streaming and painting
 * together. The image list, the panel and the page are first kept as names, become pointers in
 * Loaded, and are dropped in Notification when their component goes. A mouse press runs
 * SelectLink, which clears the sibling links, switches the page and updates the header. The hover
 * and selection flags do no drawing of their own: they ask for a repaint, and PaintLabel works out
 * the whole look from the current state.
 */
#include "controls/VzTabsheetLink.h"

#include "controls/VzPageControl.h"
#include "controls/VzPanel.h"
#include "controls/mycolors.h"
#include "platform/forms/canvas.h"
#include "platform/forms/streaming.h"
#include "util/mytool_dpi.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TvzTabsheetLink>("TvzTabsheetLink");
    return true;
}();

} // namespace

TvzTabsheetLink::TvzTabsheetLink(TComponent* AOwner) : TSelfPaintedLabel(AOwner) {
    FImagesLink.OnChange = [this](TImageList*) { Invalidate(); };
    // Automatic sizing goes off before the height is set, so that the 18, the least height the
    // rule allows, stays.
    SetAutoSize(false);
    SetHeight(18);
    SetAlign(TAlign::alTop);
}

TvzTabsheetLink::~TvzTabsheetLink() {
    // The list refers to FImagesLink, a member of this object, so it must be told before that
    // member is destroyed.
    if (FImages)
        FImages->UnRegisterChanges(&FImagesLink);
}

void TvzTabsheetLink::SetImages(TImageList* images) {
    ReplaceImageList(FImages, images, FImagesLink, *this);
    // Without a list an old index would refer to nothing. The height rule depends on the list as
    // well, so it runs after the exchange.
    if (!FImages)
        FImageIndex = -1;
    ApplyHeightRule();
    Invalidate();
}

void TvzTabsheetLink::SetImageIndex(int index) {
    if (index == FImageIndex)
        return;
    FImageIndex = index;
    Invalidate();
}

void TvzTabsheetLink::Setaaa_UpdateVzPanel(TVzPanel* panel) {
    FUpdatePanel = panel;
    if (panel)
        panel->FreeNotification(this);
}

void TvzTabsheetLink::Setaaa_TabSheet(TVzTabSheet* sheet) {
    FTabSheet = sheet;
    if (sheet)
        sheet->FreeNotification(this);
}

// Changes this link alone and leaves siblings, page and header as they are; SelectLink relies on
// that when it clears the other links.
void TvzTabsheetLink::SetSelected(bool selected) {
    if (selected == FSelected)
        return;
    FSelected = selected;
    Invalidate();
}

void TvzTabsheetLink::ApplyHeightRule() {
    const int height = TabsheetLinkHeight(Height(), FImages != nullptr,
                                          FImages ? FImages->Height() : 0, UnscaleDpi);
    if (height != Height())
        SetHeight(height);
}

void TvzTabsheetLink::Loaded() {
    // Names are resolved only now because the named component may stand later in the form file
    // than this link. An empty name leaves the pointer untouched.
    if (!FImagesName.empty())
        SetImages(FindNamedComponent<TImageList>(FImagesName, "Images"));
    if (!FUpdatePanelName.empty())
        Setaaa_UpdateVzPanel(FindNamedComponent<TVzPanel>(FUpdatePanelName, "aaa_UpdateVzPanel"));
    if (!FTabSheetName.empty())
        Setaaa_TabSheet(FindNamedComponent<TVzTabSheet>(FTabSheetName, "aaa_TabSheet"));
    FImagesName.clear();
    FUpdatePanelName.clear();
    FTabSheetName.clear();
    TSelfPaintedLabel::Loaded();
    // The form file may have set AutoSize or a smaller height since the constructor ran, so both
    // rules are applied again.
    SetAutoSize(false);
    ApplyHeightRule();
}

void TvzTabsheetLink::MouseEnter() {
    TSelfPaintedLabel::MouseEnter();
    FHover = true;
    Invalidate();
}

void TvzTabsheetLink::MouseLeave() {
    TSelfPaintedLabel::MouseLeave();
    FHover = false;
    Invalidate();
}

void TvzTabsheetLink::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TSelfPaintedLabel::MouseDown(button, shift, x, y);
    SelectLink(true);
    // SelectLink sets FSelected directly and does not repaint this link, so the repaint is
    // requested here.
    Invalidate();
}

void TvzTabsheetLink::SelectLink(bool updatePanel) {
    // Links exclude each other only when they lie directly on a TVzPanel; under another kind of
    // parent the siblings keep their state.
    if (dynamic_cast<TVzPanel*>(FParent))
        for (TControl* c : FParent->Controls())
            if (auto* other = dynamic_cast<TvzTabsheetLink*>(c); other && other != this)
                other->SetSelected(false);
    FSelected = true;
    // The page is switched only if it sits directly in a TVzPageControl, and a page that is
    // already active is not activated again.
    if (FTabSheet)
        if (auto* pages = dynamic_cast<TVzPageControl*>(FTabSheet->Parent());
            pages && pages->ActivePage() != FTabSheet)
            pages->SetActivePage(FTabSheet);
    if (updatePanel && FUpdatePanel)
        FUpdatePanel->SetMyHeaderCaption(FCaption);
}

void TvzTabsheetLink::Notification(TComponent* AComponent, TOperation Operation) {
    TSelfPaintedLabel::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == FImages) {
        FImages = nullptr;
        FImageIndex = -1;
    }
    if (AComponent == FUpdatePanel)
        FUpdatePanel = nullptr;
    if (AComponent == FTabSheet)
        FTabSheet = nullptr;
}

void TvzTabsheetLink::PaintLabel(HDC dc) {
    if (FDark) {
        const auto* panel = dynamic_cast<const TVzPanel*>(FParent);
        const TColor dark =
            TabsheetLinkDarkColor(panel && panel->MyTheme() == TVzPanelTheme::ptWhite);
        if (Color() != dark)
            SetColor(dark);
    }
    TCanvas c;
    const TLentCanvas lent(c, dc);
    const TRect client = ClientRect();
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    // A transparent link shows its parent's background (the label has a window of its own).
    c.Brush().SetColor(!Transparent() || !FParent ? BackgroundColor() : FParent->BackgroundColor());
    c.FillRect(client);
    if (FSelected) {
        c.Brush().SetColor(TabsheetLinkSelectionFrame);
        // The whole area is filled with the frame colour first; the rows then cover all but its
        // outermost pixel on each side.
        c.FillRect(client);
        const TRect inner{client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1};
        const std::vector<TColor> rows = TabsheetLinkSelectionRows(inner.Top, inner.Bottom);
        c.Pen().SetWidth(1);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int y = inner.Top + int(i);
            c.Pen().SetColor(rows[i]);
            c.MoveTo(inner.Left, y);
            // LineTo leaves out its end point, as in GDI, so the line stops one pixel before
            // inner.Right and the frame's right edge survives.
            c.LineTo(inner.Right, y);
        }
    }
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Font().Assign(Font());
    // An underline in the label's own font is taken out, so that it can only mean hovering.
    TFontStyles style = c.Font().Style() - TFontStyles{TFontStyle::fsUnderline};
    if (FHover && Enabled())
        style = style + TFontStyles{TFontStyle::fsUnderline};
    c.Font().SetStyle(style);
    c.Font().SetColor(TabsheetLinkFontColor(FDark, FSelected, Enabled()));
    const bool list = FImages != nullptr;
    const bool image = list && FImageIndex != -1;
    const int o = TabsheetLinkOffset(list, ScaleDpi);
    const int textTop = (Height() - c.TextHeight(FCaption)) / 2;
    if (image) {
        // At 100 % scaling with a 16 pixel image the caption starts at 1 + 4 + 16 = 21.
        TRect text{o + ScaleDpi(4) + FImages->Width(), textTop, Width(), Height()};
        c.DrawText(FCaption, text, DT_SINGLELINE | DT_WORD_ELLIPSIS);
        // Centred, then one pixel up: a 16 pixel image in a height of 18 is drawn at 0.
        FImages->Draw(dc, o, (Height() - FImages->Height()) / 2 - 1, FImageIndex, Enabled());
    } else {
        c.TextOut(o, textTop, FCaption);
    }
    const int needed = TabsheetLinkNeededWidth(CaptionWidth(c, FCaption), list, image,
                                               list ? FImages->Width() : 0, ScaleDpi);
    // A caption that does not fit is offered as the hint. Each paint decides ShowHint anew, so a
    // value set elsewhere lasts only until then; the comparisons avoid needless setter calls.
    const bool cut = Width() < needed;
    if (cut && Hint() != FCaption)
        SetHint(FCaption);
    if (ShowHint() != cut)
        SetShowHint(cut);
}

void TvzTabsheetLink::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Images")
        FImagesName = value.Str;
    else if (name == "ImageIndex")
        SetImageIndex(value.AsInt());
    else if (name == "aaa_UpdateVzPanel")
        FUpdatePanelName = value.Str;
    else if (name == "aaa_TabSheet")
        FTabSheetName = value.Str;
    else
        TSelfPaintedLabel::SetProperty(name, value);
}
