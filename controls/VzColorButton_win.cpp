/*
 * Shows a colour swatch on a button and drops down a palette panel to change it. The button's
 * Click builds the panel on first use and from then on toggles it. A palette cell or the link in
 * the panel hands its choice back through SetMyColor and closes the panel by calling that same
 * Click, which hides it only because it is visible at that moment. The colour itself lives in the
 * button; the panel keeps just a palette index, with -1 for no cell.
 */
#include "controls/VzColorButton.h"

#include "controls/VzLinkLabel.h"
#include "controls/VzSpeedButton.h"
#include "platform/forms/canvas.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/forms/streaming.h"
#include "util/mytool_dpi.h"

namespace {

// The flag exists only so that the lambda runs during static initialisation, which registers the
// class under its name before any form is read.
const bool Registered = [] {
    RegisterComponentClass<TVzColorButton>("TVzColorButton");
    return true;
}();

} // namespace

// ---- TVzColorButton ----

TVzColorButton::TVzColorButton(TComponent* AOwner) : TSpeedButton(AOwner) {
    SetBounds(0, 0, 60, 25);
}

// Every colour change comes through here, so the swatch and the panel's marked cell stay in step.
// Setting the present colour again does nothing, and before the first Click there is no panel to
// update.
void TVzColorButton::SetMyColor(TColor colour) {
    if (colour == FMyColor)
        return;
    FMyColor = colour;
    Invalidate();
    if (FPanel)
        FPanel->SelectColor(colour);
}

void TVzColorButton::Click() {
    if (!FParent)
        return;
    // The panel becomes a child of the form, not of the button's own parent, so that it can extend
    // beyond that parent. Without a form there is nowhere to show it.
    TForm* form = GetParentForm(this);
    if (!form)
        return;
    if (!FPanel) {
        // The button owns the panel while the form is its parent, so either may free it;
        // Notification then clears FPanel and the next click builds a new one.
        FPanel = new TVzColorPanel(this);
        FPanel->SetVisible(false);
        FPanel->SetParent(form);
        FPanel->SetButton(this);
        FPanel->SetDark(FDark);
    }
    if (FPanel->Visible()) {
        FPanel->SetVisible(false); // a second click closes it
        return;
    }
    FPanel->SetMyTheme(TVzPanelTheme::ptXPTabsheet);
    FPanel->SetMyThemeLineUpper(true);
    FPanel->SetMyThemeLineLeft(true);
    FPanel->SetMyThemeLineRight(true);
    FPanel->SetMyThemeLineBottom(true);
    const TSize size = ColorPanelSize(ScaleDpi);
    // Left and Top count from the button's parent, while the panel is placed in the form's client
    // area, so the bottom-left corner is converted by way of the screen. A button at Top 40 with
    // Height 25 starts from y = 65 in its parent.
    const TPoint anchor = form->ScreenToClient(FParent->ClientToScreen({Left(), Top() + Height()}));
    const TPoint at = ColorPanelPlacement(anchor, {Width(), Height()}, size,
                                          {form->ClientWidth(), form->ClientHeight()});
    FPanel->SetBounds(at.X, at.Y, size.cx, size.cy);
    // A click that missed the cells may have left the panel with no selection, so the mark is set
    // again from the button's colour on each opening.
    FPanel->SelectColor(FMyColor);
    FPanel->SetVisible(true);
    FPanel->BringToFront();
}

void TVzColorButton::MouseEnter() {
    TSpeedButton::MouseEnter();
    FHover = true;
    Invalidate();
}

void TVzColorButton::MouseLeave() {
    TSpeedButton::MouseLeave();
    FHover = false;
    Invalidate();
}

void TVzColorButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TSpeedButton::MouseDown(button, shift, x, y);
    FPressed = true;
    Invalidate();
}

void TVzColorButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TSpeedButton::MouseUp(button, shift, x, y);
    FPressed = false;
    Invalidate();
}

void TVzColorButton::Notification(TComponent* AComponent, TOperation Operation) {
    TSpeedButton::Notification(AComponent, Operation);
    // Without this the next Click or SetMyColor would use a freed panel.
    if (Operation == TOperation::opRemove && AComponent == FPanel)
        FPanel = nullptr;
}

void TVzColorButton::Paint() {
    TSpeedButton::Paint();
    TCanvas& c = Canvas();
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    // The dark face is painted over what the base class drew, so it has to come before the swatch
    // and the arrow.
    if (FDark) {
        c.Pen().SetColor(0x666666);
        c.Brush().SetColor(SpeedButtonDarkFace(FPressed, FHover));
        c.Rectangle(ClientRect());
    }
    c.Pen().SetColor(ColorSwatchFrameColor(FDark));
    // A disabled button only looks grey; FMyColor keeps its value and shows again once the button
    // is enabled.
    c.Brush().SetColor(Enabled() ? FMyColor : clBtnShadow);
    c.Rectangle(ColorSwatchRect(Width(), Height(), ScaleDpi));
    DrawDropDownArrow(c, *this, false, FDark);
}

void TVzColorButton::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "MyColor")
        SetMyColor(value.AsColor());
    else
        TSpeedButton::SetProperty(name, value);
}

// ---- TVzColorPanel ----

TVzColorPanel::TVzColorPanel(TComponent* AOwner) : TVzPanel(AOwner) {
    FLink = new TVzLinkLabel(this);
    FLink->SetParent(this);
    FLink->SetCaption("More Colors...");
    FLink->OnClick = [this](TObject*) { MoreColorsClick(); };
}

void TVzColorPanel::SelectColor(TColor colour) {
    // Only the index is compared, so going from one colour outside the palette to another needs no
    // repaint.
    const int index = ColorPaletteIndex(colour);
    if (index == FSelected)
        return;
    FSelected = index;
    Invalidate();
}

void TVzColorPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        // A hit outside the cells gives -1, which removes the mark but leaves the button's colour
        // and the open panel alone.
        FSelected = ColorPanelHitTest({x, y}, ClientWidth(), ClientHeight(), ScaleDpi);
        Invalidate();
        if (FSelected != -1 && FButton) {
            // The colour is set before the panel closes. Choosing the colour the button already
            // has changes nothing there, yet the Click below still closes the panel.
            FButton->SetMyColor(ColorPalette()[std::size_t(FSelected)]);
            FButton->Click(); // closes the panel
        }
    }
    TVzPanel::MouseUp(button, shift, x, y);
}

void TVzColorPanel::Paint() {
    TVzPanel::Paint();
    TCanvas& c = Canvas();
    const int w = ClientWidth(), h = ClientHeight();
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    // The highlight fills the whole cell and is drawn first; the swatches are inset by S(3), so it
    // remains visible as a ring around the selected one.
    if (FSelected != -1) {
        c.Brush().SetColor(clHighlight);
        c.FillRect(ColorPanelCell(FSelected, w, h, ScaleDpi));
    }
    c.Pen().SetWidth(1);
    c.Pen().SetStyle(TPenStyle::psSolid);
    c.Pen().SetColor(clBtnShadow);
    const int s3 = ScaleDpi(3);
    for (int i = 0; i < ColorPaletteSize; ++i) {
        const TRect cell = ColorPanelCell(i, w, h, ScaleDpi);
        const TRect r{cell.Left + s3, cell.Top + s3, cell.Right - s3, cell.Bottom - s3};
        // Right and Bottom lie just outside the rectangle, hence the - 1; the fifth point closes
        // the frame. With s3 = 3 a cell from 0 to 20 gives r from 3 to 17, a frame at 3 and 16,
        // and a fill covering pixels 4 to 15.
        const TPoint frame[] = {{r.Left, r.Bottom - 1},
                                {r.Left, r.Top},
                                {r.Right - 1, r.Top},
                                {r.Right - 1, r.Bottom - 1},
                                {r.Left, r.Bottom - 1}};
        c.Polyline(frame);
        c.Brush().SetColor(ColorPalette()[std::size_t(i)]);
        c.FillRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
    }
    const int left = ScaleDpi(10), top = ColorPanelLinkTop(h, FLink->Height(), ScaleDpi);
    // The link is moved only when it is out of place, since setting its bounds on every paint
    // could ask for yet another paint.
    if (FLink->Left() != left || FLink->Top() != top)
        FLink->SetBounds(left, top, FLink->Width(), FLink->Height());
    if (FLink->Dark() != FDark)
        FLink->SetDark(FDark);
}

void TVzColorPanel::MoreColorsClick() {
    if (!FButton)
        return;
    // Click toggles, so this relies on the panel being open, as it is when its link is clicked.
    FButton->Click(); // hides the panel
    auto* dialog = new TColorDialog(this);
    dialog->Color = FButton->MyColor();
    dialog->Title = "More Colors";
    const bool chosen = dialog->Execute();
    // The colour is read before the dialog is freed, and used only if the user confirmed.
    const TColor colour = dialog->Color;
    Free(dialog);
    if (chosen)
        FButton->SetMyColor(colour);
}
