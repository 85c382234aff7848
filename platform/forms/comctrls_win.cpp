/*
 * Lays out a row of tool buttons, works out how each one looks, and wraps the system's progress
 * bar. The bar asks its buttons for their PreferredWidth and places them in RowOrder, while a
 * button reads sizes, images and the paint event from its parent bar and copes with having none.
 * Tool bar properties read from a form are only stored; Loaded then finds the image list and does
 * the layout once. The progress bar keeps range and position in fields and passes them on when its
 * window exists.
 */
#include "platform/forms/comctrls.h"

#include "platform/text.h"

#include <commctrl.h>

#include <algorithm>

namespace {

constexpr int SeparatorWidth = 8;

} // namespace

// ---- TToolBar ----

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
    SetAlign(TAlign::alTop);
    SetBounds(0, 0, 200, 26);
}

void TToolBar::SetButtonWidth(int width) {
    FButtonWidth = std::max(1, width);
    LayoutButtons();
}

void TToolBar::SetButtonHeight(int height) {
    FButtonHeight = std::max(1, height);
    LayoutButtons();
}

void TToolBar::SetIndent(int indent) {
    FIndent = std::max(0, indent);
    LayoutButtons();
}

int TToolBar::DropDownWidth() const {
    return 11;
}

int TToolBar::ButtonDropWidth() const {
    return 13;
}

std::vector<TToolButton*> TToolBar::Buttons() const {
    std::vector<TToolButton*> buttons;
    for (TControl* c : Controls())
        if (auto* b = dynamic_cast<TToolButton*>(c))
            buttons.push_back(b);
    return buttons;
}

void TToolBar::LayoutButtons() {
    // With the default indent of 1 and width of 23, a button, a separator and a button start at x
    // 1, 24 and 32, and the row ends at 55.
    int x = FIndent;
    const int y = EdgeBorders.Contains(TEdgeBorder::ebTop) ? 2 : 0;
    for (TControl* c : RowOrder()) {
        // A hidden control takes no room, so those after it move up.
        if (!c->Visible())
            continue;
        if (auto* b = dynamic_cast<TToolButton*>(c)) {
            const int width = b->PreferredWidth();
            b->SetBounds(x, y, width, FButtonHeight);
            x += width;
        } else {
            // Other controls (labels) keep their size and take their place in the row.
            c->SetBounds(x, c->Top(), c->Width(), c->Height());
            x += c->Width();
        }
    }
    Invalidate();
}

void TToolBar::SetProperty(const std::string& name, const TFormValue& value) {
    // The fields are written directly, not through the setters, so that no layout runs while the
    // form is still being read.
    if (name == "Images")
        FImagesName = value.Str; // found in Loaded, when the whole form is read
    else if (name == "ButtonWidth")
        FButtonWidth = value.AsInt();
    else if (name == "ButtonHeight")
        FButtonHeight = value.AsInt();
    else if (name == "Indent")
        FIndent = value.AsInt();
    else if (name == "ShowCaptions")
        ShowCaptions = value.AsBool();
    else if (name == "List")
        List = value.AsBool();
    else if (name == "Wrapable")
        Wrapable = value.AsBool();
    else if (name == "EdgeBorders") {
        // The list replaces the whole set, the default ebTop included: an empty list leaves no
        // edges, and a name not matched below counts as ebTop.
        EdgeBorders = {};
        for (const std::string& item : value.Items)
            EdgeBorders.Include(item == "ebLeft"     ? TEdgeBorder::ebLeft
                                : item == "ebRight"  ? TEdgeBorder::ebRight
                                : item == "ebBottom" ? TEdgeBorder::ebBottom
                                                     : TEdgeBorder::ebTop);
    } else
        TCustomControl::SetProperty(name, value);
}

void TToolBar::Loaded() {
    // The images must be found before LayoutButtons, since captions in List mode add the image
    // width. Clearing the name keeps a second Loaded from searching again.
    if (!FImagesName.empty()) {
        Images = FindNamedComponent<TImageList>(FImagesName, "Images");
        FImagesName.clear();
    }
    TCustomControl::Loaded();
    LayoutButtons();
}

void TToolBar::Paint() {
    // A handler takes over the background completely; the plain fill is then skipped.
    if (OnPaint) {
        OnPaint(this);
        return;
    }
    Canvas().Brush().SetColor(clBtnFace);
    Canvas().FillRect(ClientRect());
}

LRESULT TToolBar::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SIZE)
        Invalidate();
    return TCustomControl::WndProc(msg, wParam, lParam);
}

// ---- TToolButton ----

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 23, 22);
}

TToolBar* TToolButton::ToolBar() const {
    // Null when the parent is not a tool bar or there is no parent, so callers test the result.
    return dynamic_cast<TToolBar*>(Parent());
}

void TToolButton::SetDown(bool down) {
    if (down == FDown)
        return;
    FDown = down;
    Invalidate();
}

int TToolButton::State() const {
    // The order of the tests is the precedence: disabled hides everything else, and down hides
    // pressed, so a checked button held with the mouse still gives 5 or 6, not 3.
    if (!Enabled())
        return 4;
    if (FDown)
        return MouseInControl() ? 6 : 5;
    if (FPressed)
        return 3;
    return MouseInControl() ? 2 : 1;
}

// In List mode with ButtonWidth 23, a 40 pixel caption and 16 pixel images, the text needs 52 and
// the image 20, which gives 72; a tbsDropDown button adds 11 and ends at 83. Without List the
// image adds nothing and the caption alone gives 52.
int TToolButton::PreferredWidth() {
    TToolBar* bar = ToolBar();
    if (Style == TToolButtonStyle::tbsSeparator || Style == TToolButtonStyle::tbsDivider)
        return SeparatorWidth;
    // ButtonWidth is a minimum that a long caption can exceed. Off a tool bar the button keeps its
    // present width.
    int width = bar ? bar->ButtonWidth() : Width();
    // ShowCaption counts only in List mode; otherwise the bar's ShowCaptions decides for all its
    // buttons.
    if (bar && bar->ShowCaptions && (!bar->List || ShowCaption) && !Caption().empty()) {
        TScreenCanvas measure;
        measure.Font().Assign(bar->Font());
        const int text = measure.TextWidth(Caption()) + 12;
        const int image =
            bar->Images && ImageIndex >= 0 && bar->List ? bar->Images->Width() + 4 : 0;
        width = std::max(width, text + image);
    }
    if (bar && Style == TToolButtonStyle::tbsDropDown)
        width += bar->DropDownWidth();
    if (bar && Style == TToolButtonStyle::tbsButtonDrop)
        width += bar->ButtonDropWidth();
    return width;
}

void TToolButton::SetProperty(const std::string& name, const TFormValue& value) {
    // A style name not matched here falls back to tbsButton and raises no error.
    if (name == "Style")
        Style = value.Str == "tbsCheck"        ? TToolButtonStyle::tbsCheck
                : value.Str == "tbsDropDown"   ? TToolButtonStyle::tbsDropDown
                : value.Str == "tbsSeparator"  ? TToolButtonStyle::tbsSeparator
                : value.Str == "tbsDivider"    ? TToolButtonStyle::tbsDivider
                : value.Str == "tbsButtonDrop" ? TToolButtonStyle::tbsButtonDrop
                                               : TToolButtonStyle::tbsButton;
    else if (name == "ImageIndex")
        ImageIndex = value.AsInt();
    else if (name == "ShowCaption")
        ShowCaption = value.AsBool();
    else if (name == "Down")
        FDown = value.AsBool();
    else
        TGraphicControl::SetProperty(name, value);
}

void TToolButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Only the left button on an enabled control gives the pressed look, but the inherited
    // handling runs for every press.
    if (button == TMouseButton::mbLeft && Enabled()) {
        FPressed = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TToolButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Cleared before the inherited call, so code run from there no longer sees the pressed state.
    FPressed = false;
    Invalidate();
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TToolButton::MouseEnter() {
    TGraphicControl::MouseEnter();
    // State depends on MouseInControl, so the hot look needs a repaint when the mouse enters or
    // leaves.
    Invalidate();
}

void TToolButton::MouseLeave() {
    TGraphicControl::MouseLeave();
    Invalidate();
}

void TToolButton::Click() {
    if (Style == TToolButtonStyle::tbsSeparator || Style == TToolButtonStyle::tbsDivider)
        return;
    // Toggled before the inherited Click, which therefore already runs with the new Down value.
    if (Style == TToolButtonStyle::tbsCheck)
        SetDown(!FDown);
    // Opening the menu replaces the inherited Click; without a menu, a tbsDropDown button clicks
    // like a plain one.
    if (DropdownMenu && Style == TToolButtonStyle::tbsDropDown) {
        // The button's bottom left corner in its parent's client coordinates, which ClientToScreen
        // then converts for the menu: Left 24, Top 2 and Height 22 give (24, 24).
        POINT p{Left(), Top() + Height()};
        if (TWinControl* parent = Parent())
            ::ClientToScreen(parent->Handle(), &p);
        DropdownMenu->Popup(p.x, p.y);
        return;
    }
    TGraphicControl::Click();
}

void TToolButton::Paint() {
    TToolBar* bar = ToolBar();
    if (bar && bar->OnPaintButton) {
        bar->OnPaintButton(this, State());
        return;
    }
    // The plain look: a raised edge when hot, a sunken one when pressed or down.
    TCanvas& c = Canvas();
    RECT r{0, 0, Width(), Height()};
    const int state = State();
    if (Style == TToolButtonStyle::tbsSeparator) {
        // For a separator 8 wide and 22 high this is the strip from x 3 to 5 and y 2 to 20, of
        // which only the left edge is drawn.
        RECT line{Width() / 2 - 1, 2, Width() / 2 + 1, Height() - 2};
        DrawEdge(c.Handle(), &line, EDGE_ETCHED, BF_LEFT);
        return;
    }
    if (state == 2 || state == 6)
        DrawEdge(c.Handle(), &r, BDR_RAISEDINNER, BF_RECT);
    else if (state == 3 || state == 5)
        DrawEdge(c.Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
    // The image is centred on the full width: 16 pixels in a button 23 wide start at x 3.
    if (bar && bar->Images && ImageIndex >= 0)
        bar->Images->Draw(c.Handle(), (Width() - bar->Images->Width()) / 2,
                          (Height() - bar->Images->Height()) / 2, ImageIndex, Enabled());
}

// ---- TProgressBar ----

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 150, 20);
}

void TProgressBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // Set after the inherited call, so that these values replace what it filled in.
    params.WindowClass = PROGRESS_CLASSW;
    params.SystemClass = true;
}

void TProgressBar::CreateHandle() {
    TWinControl::CreateHandle();
    // The range goes first because the control limits a position to its current range: with its
    // initial 0 to 100, a position of 150 would be cut to 100.
    SendMessageW(Handle(), PBM_SETRANGE32, WPARAM(FMin), LPARAM(FMax));
    SendMessageW(Handle(), PBM_SETPOS, WPARAM(FPosition), 0);
}

void TProgressBar::SetPosition(int position) {
    // Before the window exists only the field changes; CreateHandle sends it later.
    FPosition = std::clamp(position, FMin, FMax);
    if (HandleAllocated())
        SendMessageW(Handle(), PBM_SETPOS, WPARAM(FPosition), 0);
}

void TProgressBar::SetRange(int min, int max) {
    FMin = min;
    // A maximum below the minimum is raised to it, as std::clamp needs ordered bounds:
    // SetRange(50, 20) gives 50 to 50.
    FMax = std::max(min, max);
    if (HandleAllocated())
        SendMessageW(Handle(), PBM_SETRANGE32, WPARAM(FMin), LPARAM(FMax));
    // Fits the old position into the new range and sends it again: 80 becomes 50 when the range
    // shrinks to 0 to 50.
    SetPosition(FPosition);
}

void TProgressBar::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Position")
        SetPosition(value.AsInt());
    else if (name == "Min")
        SetRange(value.AsInt(), FMax);
    else if (name == "Max")
        SetRange(FMin, value.AsInt());
    else
        TWinControl::SetProperty(name, value);
}
