/*
 * Runs the button's states and paints them. Mouse handlers and setters record the state and ask
 * for a repaint; Paint then chooses the face by disabled, pressed, hovered and normal, in that
 * order, and draws either the cross or image and caption over it. The image list is named in the
 * form file, looked up in Loaded and forgotten in Notification when it is freed.
 */
#include "controls/VzToolButton.h"

#include "controls/mycolors.h"
#include "platform/forms/streaming.h"
#include "util/mytool_dpi.h"
#include "util/mytool_forms.h"
#include "util/mytool_strings.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzToolButton>("TVzToolButton");
    return true;
}();

using T = TVzToolButtonTheme;

// These themes have a face of one colour, and none at all while the button is disabled or the
// mouse is away.
bool FlatTheme(T theme) {
    return theme == T::tbtToolbar || theme == T::tbtCloseButton;
}

} // namespace

TVzToolButton::TVzToolButton(TComponent* AOwner) : TCustomControl(AOwner) {
    FImagesLink.OnChange = [this](TImageList*) { Invalidate(); };
    SetBounds(Left(), Top(), 120, 25);
}

TVzToolButton::~TVzToolButton() {
    // FImagesLink dies with the button, so the list must let go of it first. If the list went
    // earlier, Notification has already cleared FImages.
    if (FImages)
        FImages->UnRegisterChanges(&FImagesLink);
}

void TVzToolButton::SetTheme(TVzToolButtonTheme theme) {
    if (theme == FTheme)
        return;
    FTheme = theme;
    // The flat themes let the parent's background show where they draw no face.
    SetParentColor(FlatTheme(theme));
    Invalidate();
}

void TVzToolButton::SetCloseButton(bool value) {
    if (value == FCloseButton)
        return;
    FCloseButton = value;
    Invalidate();
}

void TVzToolButton::SetImages(TImageList* images) {
    // FImages is exchanged inside this call, so the test below sees the new list; without one the
    // index falls back to -1, no image.
    ReplaceImageList(FImages, images, FImagesLink, *this);
    if (!FImages)
        FImageIndex = -1;
    Invalidate();
}

void TVzToolButton::SetImageIndex(int index) {
    FImageIndex = index;
    Invalidate();
}

void TVzToolButton::SetCaption(const std::string& caption) {
    if (caption == FCaption)
        return;
    TCustomControl::SetCaption(caption);
    Invalidate();
}

void TVzToolButton::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FImages) {
        FImages = nullptr;
        FImageIndex = -1;
    }
}

void TVzToolButton::Loaded() {
    // The list may come after the button in the form file, so SetProperty keeps only its name
    // until now.
    if (!FImagesName.empty())
        SetImages(FindNamedComponent<TImageList>(FImagesName, "Images"));
    FImagesName.clear();
    TCustomControl::Loaded();
}

void TVzToolButton::MouseEnter() {
    TCustomControl::MouseEnter();
    FHover = true;
    Invalidate();
}

void TVzToolButton::MouseLeave() {
    TCustomControl::MouseLeave();
    FHover = false;
    Invalidate();
}

void TVzToolButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    // Any mouse button presses the face; the state lasts until MouseUp, even if the mouse leaves
    // in between, because MouseLeave does not touch it.
    FPressed = true;
    Invalidate();
}

void TVzToolButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    FPressed = false;
    Invalidate();
}

void TVzToolButton::EnabledChanged() {
    TCustomControl::EnabledChanged();
    Invalidate();
}

void TVzToolButton::PaintFace(TCanvas& c, TColor a, TColor b, TColor frame, bool flat) {
    TRect r = ClientRect();
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    // The frame is the outermost pixel that the smaller rectangle below leaves uncovered. A flat
    // face uses only the first colour; a gradient draws one line for each row from r.Top on.
    c.Brush().SetColor(frame);
    c.FillRect(r);
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    if (flat) {
        c.Brush().SetColor(a);
        c.FillRect(r);
        return;
    }
    const std::vector<TColor> rows = ToolButtonGradientRows(a, b, r.Top, r.Bottom, FDark);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        c.Pen().SetColor(rows[i]);
        c.MoveTo(r.Left, r.Top + int(i));
        c.LineTo(r.Right, r.Top + int(i));
    }
}

void TVzToolButton::Paint() {
    TCanvas& c = Canvas();
    // Name and size are compared first, so that painting does not change the font each time. A
    // larger size chosen by the form is kept; a smaller one is raised.
    if (Font().Name() != DefaultUiFontName())
        Font().SetName(DefaultUiFontName());
    if (Font().Size() < DefaultUiFontSize())
        Font().SetSize(DefaultUiFontSize());
    // A hint that was given without switching it on shows after the first paint.
    if (!ShowHint() && !TrimText(Hint()).empty())
        SetShowHint(true);
    const TVzToolButtonColors k = ToolButtonColors(FTheme, FCloseButton, FDark);
    c.Font().Assign(Font());
    if (!FCloseButton)
        c.Font().SetColor(ToolButtonFontColor(FTheme, Enabled(), FDark));
    const bool flat = FlatTheme(FTheme) || FCloseButton;
    if (!Enabled()) {
        // A disabled button ignores the palette. The test looks at the theme alone, so a close
        // button with a gradient theme still gets this plain rectangle.
        if (!FlatTheme(FTheme)) {
            c.Brush().SetColor(FDark ? DarkFaceColor : clBtnFace);
            c.Pen().SetColor(FDark ? 0x666666 : clBtnShadow);
            c.Rectangle(ClientRect());
        }
    } else if (FPressed) {
        PaintFace(c, k.P1, k.P2, k.P3, flat);
        // The task dialog theme also changes its caption colour while active. 0xFF0000 is pure
        // blue, since a TColor keeps blue in its high byte.
        if (FTheme == T::tbtTaskDialog)
            c.Font().SetColor(FDark ? 0xF0CAA6 : 0xFF0000);
    } else if (FHover) {
        PaintFace(c, k.H1, k.H2, k.H3, flat);
        if (FTheme == T::tbtTaskDialog)
            c.Font().SetColor(FDark ? 0xF0CAA6 : 0xFF0000);
    } else if (FTheme == T::tbtCloseButton || FTheme == T::tbtTaskDialog ||
               FTheme == T::tbtToolbar) {
        // At run time these show the parent's background until the mouse comes.
    } else {
        // The flat themes have been dealt with above, so only the close button can ask for a flat
        // face here.
        PaintFace(c, k.N1, k.N2, k.N3, FCloseButton);
    }
    const auto s = ScaleDpi;
    if (FCloseButton) {
        const TColor cross = FDark ? 0xDDDDDD : clBlack;
        c.Pen().SetColor(cross);
        c.Brush().SetStyle(TBrushStyle::bsSolid);
        c.Brush().SetColor(cross);
        // The cross is two slanted bars, s(1) wide, around the middle. At 100 % scaling a button
        // 25 wide gives x0 = 12 - 3 - 1 = 8, and the bars reach to 15.
        const int x0 = Width() / 2 - s(6) / 2 - 1, y0 = Height() / 2 - s(6) / 2 - 1;
        const std::vector<TPoint> a{
            {x0, y0}, {x0 + s(6), y0 + s(6)}, {x0 + s(7), y0 + s(6)}, {x0 + s(1), y0}, {x0, y0}};
        const std::vector<TPoint> b{{x0, y0 + s(6)},
                                    {x0 + s(6), y0},
                                    {x0 + s(7), y0},
                                    {x0 + s(1), y0 + s(6)},
                                    {x0, y0 + s(6)}};
        c.Polygon(a);
        c.Polygon(b);
        return;
    }
    c.Brush().SetStyle(TBrushStyle::bsClear);
    const int textHeight = c.TextHeight(FCaption.empty() ? "Xy" : FCaption);
    const bool image = FImages && FImageIndex != -1;
    if (image) {
        const int iw = FImages->Width(), ih = FImages->Height();
        if (!FCaption.empty()) {
            // At 100 % scaling a 16 pixel image puts the caption at 5 + 4 + 16 = 25. Without a
            // caption the image itself is centred.
            TRect text{s(5) + s(4) + iw, (Height() - textHeight) / 2, Width(), Height()};
            c.DrawText(FCaption, text, DT_SINGLELINE | DT_WORD_ELLIPSIS);
        }
        const int x = FCaption.empty() ? (Width() - iw) / 2 : s(5);
        const int y = (Height() - ih) / 2;
        if (Enabled())
            FImages->Draw(c.Handle(), x, y, FImageIndex);
        else
            DrawDisabledGlyph(c, {x, y, x + iw, y + ih}, 0, 0, *FImages, FImageIndex, FDark);
    } else {
        TRect text{s(10), (Height() - textHeight) / 2, Width(), Height()};
        c.DrawText(FCaption, text, DT_SINGLELINE | DT_WORD_ELLIPSIS);
    }
    // The canvas belongs to the control and outlives this call, so the clear brush used for the
    // text is set back.
    c.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TVzToolButton::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "myTheme") {
        // The names stand in the order of the enumerators. An unknown name throws, so that the
        // theme variable is not used without a value.
        TVzToolButtonTheme theme;
        if (!ReadEnum(value,
                      {"tbtSilver", "tbtBlue", "tbtTaskDialog", "tbtToolbar", "tbtCloseButton"},
                      theme))
            throw EFormError(Name() + ".myTheme: unknown value " + value.Str);
        SetTheme(theme);
    } else if (name == "myCloseButton")
        SetCloseButton(value.AsBool());
    else if (name == "Images")
        FImagesName = value.Str;
    else if (name == "ImageIndex")
        SetImageIndex(value.AsInt());
    else
        TCustomControl::SetProperty(name, value);
}
