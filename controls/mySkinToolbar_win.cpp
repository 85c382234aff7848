/*
 * Gives a form's tool bars their flat look by taking over their paint events. SkinFormToolbars
 * finds or makes the owner's skin component, sets its colours and hooks every tool bar among the
 * owner's components. From then on a bar's paint event draws the background and edge lines and
 * places the labels, and a button's paint event draws that button from its state number. Both read
 * Dark and the stored colours, so InitColors must run after Dark changes. Rebuilding image lists
 * for the screen's density is independent of the skin component.
 */
#include "controls/mySkinToolbar.h"

#include "controls/mycolors.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/imglist.h"
#include "platform/forms/stdctrls.h"
#include "platform/gdiscopes.h"
#include "util/mytool_dpi.h"
#include "util/mytool_icons.h"

namespace {

constexpr TColor DarkFace = 0x222222;

} // namespace

// Dark is still false here, so these are the light colours until InitColors runs again.
TMyToolbarSkinMgr::TMyToolbarSkinMgr(TComponent* AOwner) : TComponent(AOwner) {
    InitColors();
}

void TMyToolbarSkinMgr::InitColors() {
    const TToolbarSkinColors c = ToolbarSkinColors(Dark);
    LineColor = c.LineColor;
    SeparatorColor = c.SeparatorColor;
    HotFrameColor = c.HotFrameColor;
    HotColor = c.HotColor;
}

void TMyToolbarSkinMgr::ApplyToForm() {
    if (!Owner())
        return;
    // Only components owned directly by the owner are looked at; a tool bar owned by something
    // else keeps its own look.
    for (TComponent* c : Owner()->Components()) {
        auto* bar = dynamic_cast<TToolBar*>(c);
        if (!bar)
            continue;
        // Both handlers hold a plain pointer to this skin, so it must live as long as the bars can
        // paint. A second call simply replaces them.
        bar->OnPaint = [this](TObject* s) { ToolBarPaint(s); };
        bar->OnPaintButton = [this](TToolButton* b, int state) { ToolButtonPaint(b, state); };
        bar->Wrapable = false;
        const int size = SkinnedButtonSize(bar->Images ? bar->Images->Height() : 0, bar->Images);
        bar->SetButtonHeight(size);
        bar->SetButtonWidth(size);
        // Room for the button, a small margin and one pixel per edge line: at scale 1 a 26 pixel
        // button gives 28, or 30 with both lines.
        bar->SetHeight(size + ScaleDpi(2) +
                       (bar->EdgeBorders.Contains(TEdgeBorder::ebTop) ? 1 : 0) +
                       (bar->EdgeBorders.Contains(TEdgeBorder::ebBottom) ? 1 : 0));
        bar->SetIndent(ScaleDpi(4));
        bar->Invalidate();
    }
}

TMyToolbarSkinMgr* SkinFormToolbars(TComponent& owner, bool dark) {
    TMyToolbarSkinMgr* skin = nullptr;
    // A failed cast sets skin back to null on each pass, so after the loop it is null exactly when
    // no skin was found.
    for (TComponent* c : owner.Components())
        if ((skin = dynamic_cast<TMyToolbarSkinMgr*>(c)))
            break;
    if (!skin)
        skin = new TMyToolbarSkinMgr(&owner);
    skin->Dark = skin->Dark || dark;
    skin->InitColors();
    skin->ApplyToForm();
    return skin;
}

// Runs on every paint of the bar, so each property is set only when it differs and a label already
// in place is left alone.
void LayoutToolBarLabels(TToolBar& bar) {
    for (TControl* c : bar.Controls()) {
        auto* label = dynamic_cast<TLabel*>(c);
        if (!label)
            continue;
        if (label->Align() != TAlign::alNone)
            label->SetAlign(TAlign::alNone);
        // Must be off before the bounds are set, or the label would go back to its own size.
        if (label->AutoSize())
            label->SetAutoSize(false);
        if (label->Layout() != TTextLayout::tlCenter)
            label->SetLayout(TTextLayout::tlCenter);
        // The text is measured in the label's own font, which may differ from the bar's.
        TScreenCanvas measure;
        measure.Font().Assign(label->Font());
        const int width = measure.TextWidth(label->Caption()) + ScaleDpi(8);
        if (label->Height() != bar.ButtonHeight() || label->Width() != width)
            label->SetBounds(label->Left(), label->Top(), width, bar.ButtonHeight());
    }
}

void TMyToolbarSkinMgr::ToolBarPaint(TObject* Sender) {
    auto* bar = dynamic_cast<TToolBar*>(Sender);
    if (!bar)
        return;
    TCanvas& c = bar->Canvas();
    c.Brush().SetColor(Dark ? DarkFace : clBtnFace);
    c.FillRect(bar->ClientRect());
    c.Pen().SetColor(LineColor);
    if (bar->EdgeBorders.Contains(TEdgeBorder::ebTop)) {
        c.MoveTo(0, 0);
        c.LineTo(bar->Width() - 1, 0);
    }
    if (bar->EdgeBorders.Contains(TEdgeBorder::ebBottom)) {
        c.MoveTo(0, bar->Height() - 1);
        c.LineTo(bar->Width() - 1, bar->Height() - 1);
    }
    // Done with each paint, so a label whose caption has changed gets its new width the next time
    // the bar is painted.
    LayoutToolBarLabels(*bar);
}

void TMyToolbarSkinMgr::ToolButtonPaint(TToolButton* Sender, int State) {
    if (Sender && Sender->ToolBar())
        DrawSkinnedToolButton(*Sender->ToolBar(), *Sender, State);
}

// Draws a triangle pointing down as rows, from the tip upwards. Heights are counted from 0 and not
// from rect.Top, so the rectangle must start at the top of the canvas, as those of
// DrawSkinnedToolButton do.
void DrawDropDownArrow(TCanvas& canvas, const TRect& rect, bool enabled, bool dark) {
    canvas.Pen().SetColor(enabled ? (dark ? 0xDDDDDD : clWindowText)
                                  : (dark ? 0x666666 : clBtnShadow));
    const int n = ScaleDpi(3);
    for (int i = 0; i <= n; ++i) {
        // At scale 1 in a height of 26, y runs from 15 for the one pixel tip to 12 for the top
        // row, which is 7 pixels wide.
        const int y = (rect.Bottom - rect.Top) / 2 - n / 2 + n - i;
        canvas.MoveTo(rect.Right - ScaleDpi(7) - i, y);
        canvas.LineTo(rect.Right - ScaleDpi(7) + 1 + i, y);
    }
}

// Splits the button into a content part and an arrow area, measures the content, then paints face,
// arrow, image and caption in that order, since the face would cover the others.
void TMyToolbarSkinMgr::DrawSkinnedToolButton(TToolBar& bar, TToolButton& button, int state) {
    if (button.Width() <= 0 || button.Height() <= 0)
        return;
    TCanvas& c = button.Canvas();
    const TRect r{0, 0, button.Width(), button.Height()};
    TRect part = r, arrow{};
    const TToolButtonStyle style = button.Style;
    if (style == TToolButtonStyle::tbsDropDown) {
        // The arrow area starts one pixel inside the part, so the two frames share a line: with a
        // width of 40 and a drop-down width of 14, the part's right border and the arrow's left
        // border are both in column 25.
        arrow = {r.Right - bar.DropDownWidth() - 1, r.Top, r.Right, r.Bottom};
        part.Right = r.Right - bar.DropDownWidth();
    } else if (style == TToolButtonStyle::tbsButtonDrop) {
        arrow = {r.Right - bar.ButtonDropWidth(), r.Top,
                 r.Right - bar.ButtonDropWidth() + bar.DropDownWidth(), r.Bottom};
        part.Right = arrow.Left + ScaleDpi(2);
    }
    const bool separator =
        style == TToolButtonStyle::tbsSeparator || style == TToolButtonStyle::tbsDivider;
    // A size left at 0 x 0 tells PlaceToolButtonContent that there is nothing to place, and a zero
    // text width also skips the caption drawing below.
    TSize text{};
    const std::string caption = CaptionWidthText(button.Caption());
    // On a list tool bar the button must ask for its caption as well as the bar.
    if (!separator && bar.ShowCaptions && (!bar.List || button.ShowCaption) && !caption.empty())
        text = c.TextExtent(caption);
    TSize image{};
    if (bar.Images && button.ImageIndex >= 0)
        image = {bar.Images->Width(), bar.Images->Height()};
    const TToolButtonLayout place = PlaceToolButtonContent(part, image, text, bar.List);
    const TToolButtonStates s = ToolButtonStates(state);
    const TColor face = Dark ? DarkFace : clBtnFace;
    if (!separator) {
        // A disabled button gets a plain face without a frame, whatever its state number says.
        if (!button.Enabled()) {
            c.Brush().SetColor(face);
            c.FillRect(part);
            if (style == TToolButtonStyle::tbsDropDown)
                c.FillRect(arrow);
        } else {
            c.Pen().SetColor(s.Hot || s.Pressed || s.Checked ? HotFrameColor : face);
            // The first match wins: state 6, hot and checked, gets the darker fill, while state 8,
            // inactive and checked, keeps the plain face inside the hot frame.
            c.Brush().SetColor(s.Inactive               ? face
                               : s.Checked || s.Pressed ? DarkenColor(HotColor, 20)
                               : s.Hot                  ? HotColor
                                                        : face);
            c.Rectangle(part);
            if (style == TToolButtonStyle::tbsDropDown)
                c.Rectangle(arrow);
        }
    } else if (style == TToolButtonStyle::tbsSeparator) {
        c.Pen().SetColor(SeparatorColor);
        // The line stands slightly left of the middle: at scale 1, a separator 8 wide has it at x
        // = 3.
        const int x = (part.Right - part.Left) / 2 - ScaleDpi(1);
        c.MoveTo(x, part.Top + ScaleDpi(2));
        c.LineTo(x, part.Bottom - ScaleDpi(2));
    }
    if (style == TToolButtonStyle::tbsDropDown || style == TToolButtonStyle::tbsButtonDrop)
        DrawDropDownArrow(c, arrow, button.Enabled(), Dark);
    if (bar.Images && button.ImageIndex != -1 && !separator) {
        if (button.Enabled())
            bar.Images->Draw(c.Handle(), place.Image.X, place.Image.Y, button.ImageIndex, true);
        else
            DrawDisabledGlyph(
                c,
                {place.Image.X, place.Image.Y, place.Image.X + image.cx, place.Image.Y + image.cy},
                0, 0, *bar.Images, button.ImageIndex, Dark);
    }
    if (text.cx > 0) {
        c.Font().SetColor(button.Enabled() ? (Dark ? 0xDDDDDD : clWindowText)
                                           : (Dark ? 0x808080 : clGrayText));
        // Keeps the button's face visible behind the letters; the solid style is put back for
        // later fills.
        c.Brush().SetStyle(TBrushStyle::bsClear);
        TRect textRect{place.Text.X, place.Text.Y, part.Right, part.Bottom};
        DrawCanvasText(c, button.Caption(), textRect, 0x100060);
        c.Brush().SetStyle(TBrushStyle::bsSolid);
    }
}

void ScaleImageListFromOriginal(TImageList& images, TImageList& unscaled, int designSize) {
    if (unscaled.Count() == 0)
        unscaled.Assign(images);
    // The target size comes from the design size and not from the list's present size, so repeated
    // calls do not add up.
    const int size = IconSizeForDpi(designSize);
    // One change for whoever follows the list (an icon image), after it is whole again.
    images.BeginUpdate();
    images.SetSize(size, size); // a new size empties the list
    images.Clear();
    for (int i = 0; i < unscaled.Count(); ++i) {
        TIconHandle icon(unscaled.GetIcon(i));
        TIconPixels pixels;
        if (!icon || !IconToPixels(icon.Get(), pixels)) {
            // Every picture keeps its index: one that cannot be redrawn is added as it is.
            images.AddIcon(icon.Get());
            continue;
        }
        // A picture already as wide as the target is not resampled. Only the width is compared, so
        // pictures are taken to be square.
        if (pixels.Width != size)
            pixels = ScaleIconPixels(pixels, size);
        TIconHandle scaled(PixelsToIcon(pixels));
        images.AddIcon(scaled.Get());
    }
    // Every pass of the loop ends here, also those with a picture that could not be redrawn, so
    // the update begun above is closed.
    images.EndUpdate();
}
