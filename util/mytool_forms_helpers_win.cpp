// The form helpers on the class library's forms and controls.
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/forms/panels.h"
#include "platform/forms/stdctrls.h"
#include "platform/optionalapi.h"
#include "util/mytool_dpi.h"
#include "util/mytool_forms.h"
#include "util/mytool_seams.h"
#include "util/mytool_startup.h"

namespace {

TFormBounds BoundsOf(const TForm& form) {
    return {form.Left(), form.Top(), form.Width(), form.Height()};
}

// Leaves the form alone when placement changed nothing, which spares it a needless SetBounds.
void ApplyBounds(TForm& form, const TFormBounds& before, const TFormBounds& after) {
    if (!(after == before))
        form.SetBounds(after.Left, after.Top, after.Width, after.Height);
}

bool FrameUnknown(const TForm& form) {
    return form.ClientHeight() == form.Height();
}

// Does nothing while the global Screen is null, so callers need not check it.
void SetScreenCursor(TCursor cursor) {
    if (Screen)
        Screen->SetCursor(cursor);
}

// Declared ahead because it and SetTreeCursor call each other to walk down the tree.
void SetChildrenCursor(const TWinControl& parent, TCursor cursor);

// Gives a control tree the cursor; each control is handled by the first class that matches.
void SetTreeCursor(TControl& control, TCursor cursor) {
    if (auto* form = dynamic_cast<TForm*>(&control)) {
        form->SetCursor(cursor);
        SetChildrenCursor(*form, cursor);
        return;
    }
    // The library's controls first: its HTML view is a panel with a cursor setter of its own.
    const auto& library = UtilitySeams().SetLibraryControlCursor;
    // The hook is optional. It gets a callback that leads back into this function, so that it can
    // pass on the children of its own containers, and a true result means the control is finished.
    if (library &&
        library(control, cursor, [cursor](TControl& child) { SetTreeCursor(child, cursor); }))
        return;
    if (auto* panel = dynamic_cast<TPanel*>(&control)) {
        panel->SetCursor(cursor);
        SetChildrenCursor(*panel, cursor);
        return;
    }
    // Labels and check boxes are set without looking for children. A control of another kind keeps
    // its cursor, and whatever lies inside it is not visited.
    if (dynamic_cast<TLabel*>(&control) || dynamic_cast<TCheckBox*>(&control))
        control.SetCursor(cursor);
}

void SetChildrenCursor(const TWinControl& parent, TCursor cursor) {
    for (TControl* child : parent.Controls())
        SetTreeCursor(*child, cursor);
}

} // namespace

TPlacementScreen PlacementScreenOf(const TForm& form) {
    TPlacementScreen s;
    // Supplies the measurements when the global Screen is null.
    const TScreen own;
    const TScreen& screen = Screen ? *Screen : own;
    s.MonitorCount = screen.MonitorCount();
    s.Width = screen.Width();
    s.Height = screen.Height();
    s.WorkArea = s.MonitorCount > 1 ? form.Monitor().WorkareaRect() : screen.WorkAreaRect();
    // The far edges are computed from origin and size, as the desktop may start below zero: a left
    // of -1920 with a width of 3840 gives a right edge of 1920.
    s.Desktop = {screen.DesktopLeft(), screen.DesktopTop(),
                 screen.DesktopLeft() + screen.DesktopWidth(),
                 screen.DesktopTop() + screen.DesktopHeight()};
    s.CaptionHeight = GetSystemMetrics(SM_CYCAPTION);
    s.PixelsPerInch = ScreenPixelsPerInch();
    return s;
}

// The start-up and the cursor reset run even when form is null; only the label pass needs a form.
// That pass goes through the form's components and raises labels that are too low, but never
// shrinks one.
void InitFormCommon(TForm* form) {
    UtilityStartup();
    SetAppCursor(AppCursorDefault);
    if (!form)
        return;
    for (TComponent* c : form->Components())
        if (auto* label = dynamic_cast<TLabel*>(c))
            if (!label->AutoSize() && label->Height() < MinLabelHeight())
                label->SetHeight(MinLabelHeight());
}

void ShowFormCommon(TForm* form, bool dark) {
    if (!form)
        return;
    const TUtilitySeams& seams = UtilitySeams();
    dark = dark || (seams.DarkModeAllForms && seams.DarkModeAllForms());
    const bool darkMode = seams.IsDarkMode && seams.IsDarkMode();
    if (darkMode && dark && seams.ApplyDarkMode)
        seams.ApplyDarkMode(*form);
    // The skins are applied in either case; dark reaches them only when it is both wanted and
    // available.
    ApplyFormSkins(form, darkMode && dark);
    // The bounds are read after the dark variant and the skins, so a size change made by them is
    // included in the placement.
    const TFormBounds before = BoundsOf(*form);
    TFormBounds after = before;
    PlaceBoundsForShow(after, FrameUnknown(*form), PlacementScreenOf(*form));
    ApplyBounds(*form, before, after);
}

void ApplyFormSkins(TForm* form, bool dark) {
    if (!form)
        return;
    const TUtilitySeams& seams = UtilitySeams();
    if (seams.AttachMenuSkin)
        seams.AttachMenuSkin(*form, dark);
    if (seams.SkinFormToolbars)
        seams.SkinFormToolbars(*form, dark);
}

// Centres whatever the present position is, unlike ShowFormCommon, which may leave a form where it
// stands.
void CenterFormOnOwner(TForm* form) {
    if (!form)
        return;
    const TFormBounds before = BoundsOf(*form);
    TFormBounds after = before;
    CenterBounds(after, FrameUnknown(*form), PlacementScreenOf(*form));
    ApplyBounds(*form, before, after);
}

void KeepFormOnDesktop(TForm* form) {
    if (!form)
        return;
    const TFormBounds before = BoundsOf(*form);
    TFormBounds after = before;
    KeepBoundsOnDesktop(after, PlacementScreenOf(*form));
    ApplyBounds(*form, before, after);
}

// A form passed in is its own answer. The level limit means that at most 51 controls are looked
// at, so the search ends even if the parents form a ring.
TForm* FindParentForm(TControl* control) {
    // The control and at most 50 parents above it.
    for (int level = 0; control && level <= 50; ++level) {
        if (auto* form = dynamic_cast<TForm*>(control))
            return form;
        control = control->Parent();
    }
    return nullptr;
}

bool IsFormMinimizedOrHidden(TForm* form) {
    if (!form)
        return false;
    if (form->WindowState() == TWindowState::wsMinimized || !form->Visible())
        return true;
    // A form without a window counts as hidden. This is tested before Handle() is used, so the
    // Windows calls below only see an existing window.
    if (!form->HandleAllocated())
        return true;
    return IsIconic(form->Handle()) || !IsWindowVisible(form->Handle());
}

// A null form gives true here, because the check being negated answers false for it.
bool IsFormOnScreen(TForm* form) {
    return !IsFormMinimizedOrHidden(form);
}

// The screen object gets the cursor for later, and the direct Windows call shows it now instead of
// at the next mouse message. The second step works without a Screen.
void SetAppCursor(int kind) {
    const TCursor cursor = AppCursorOfKind(kind);
    SetScreenCursor(cursor);
    ::SetCursor(TScreen::Cursors(cursor));
}

// Going busy sets the tree first and the screen last; going back resets the screen first. The
// former cursors are not remembered: controls reached by SetTreeCursor end with crDefault, even if
// they had another one before.
void SetControlsBusy(TControl* control, bool busy) {
    if (!control)
        return;
    SetScreenCursor(crDefault);
    if (busy) {
        SetTreeCursor(*control, crHourGlass);
        SetScreenCursor(crHourGlass);
    } else {
        SetScreenCursor(crDefault);
        SetTreeCursor(*control, crDefault);
    }
}

void BeepIfStarted() {
    if (UtilityStarted())
        MessageBeep(MB_OK);
}

int GetHScrollBarHeight() {
    return GetSystemMetrics(SM_CYHSCROLL);
}

// The first call fixes the name, so a later change of visual styles or of the font list is not
// taken up before the next start.
const std::string& DefaultUiFontName() {
    static const std::string name = [] {
        const TScreen own;
        const TScreen& screen = Screen ? *Screen : own;
        return ChooseUiFontName(VisualStylesActive(),
                                [&](const std::string& font) { return screen.HasFont(font); });
    }();
    return name;
}

int DefaultUiFontSize() {
    static const int size = ChooseUiFontSize(VisualStylesActive());
    return size;
}

int MinLabelHeight() {
    static const int height = [] {
        // A temporary label without an owner, gone once it is measured. "Wg" has both a capital
        // and a descender, so its height covers a full line, and the font must be set before the
        // height is read.
        TLabel label(nullptr);
        label.SetCaption("Wg");
        label.Font().SetName(DefaultUiFontName());
        label.Font().SetSize(DefaultUiFontSize());
        return MinLabelHeightFor(label.Height());
    }();
    return height;
}

std::string BrowseForFile(TComponent* owner, const std::string& initialDir,
                          const std::string& filter, bool mustExist) {
    std::string chosen;
    // The int that the helper expects carries no meaning here. The result leaves through chosen,
    // which stays empty when the dialog is cancelled.
    WithProgressWindowAside([&] {
        TOpenDialog dialog(owner);
        dialog.InitialDir = initialDir;
        dialog.Filter = filter;
        // ofNoChangeDir keeps the process's current folder as it was, so relative paths used
        // elsewhere still resolve the same way.
        dialog.Options = {TOpenOption::ofOverwritePrompt, TOpenOption::ofHideReadOnly,
                          TOpenOption::ofNoChangeDir, TOpenOption::ofPathMustExist,
                          TOpenOption::ofNoNetworkButton};
        if (mustExist)
            dialog.Options.Include(TOpenOption::ofFileMustExist);
        if (dialog.Execute())
            chosen = dialog.FileName;
        return 0;
    });
    return chosen;
}

std::string BrowseForFolder(const std::string& title, const std::string& initialDir) {
    std::string chosen;
    // Works as in BrowseForFile, with the folder handed out through chosen, but the dialog is
    // created without an owner.
    WithProgressWindowAside([&] {
        TSelectDirectoryDialog dialog(nullptr);
        dialog.Title = title;
        dialog.InitialDir = initialDir;
        if (dialog.Execute())
            chosen = dialog.FileName;
        return 0;
    });
    return chosen;
}
