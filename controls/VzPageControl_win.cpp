/*
 * Connects the tab sheets and the page control to the portable page list, and turns form file
 * values, mouse input and window messages into changes of that list or of the looks. A sheet
 * enters through SetParentComponent, which calls Join, and goes through Leave; the list answers
 * through callbacks set in the constructor. Setters store their value, realign the pages where the
 * page area depends on it and invalidate, while new tab widths only set FRefitPending and wait for
 * the next paint. Hit tests compute the tab row anew from Row() and Tabs(), but the close button
 * is found from FCloseAnchor, which the last paint left behind.
 */
#include "controls/VzPageControl.h"

#include "controls/mycolors.h"
#include "platform/forms/actnlist.h"
#include "platform/forms/forms.h"
#include "platform/forms/streaming.h"
#include "platform/optionalapi.h"
#include "util/mytool_dpi.h"

#include <algorithm>
#include <cstdio>

namespace {

// The variable exists to run the registration during static initialisation, before any form file
// is read by main.
const bool Registered = [] {
    RegisterComponentClass<TVzPageControl>("TVzPageControl");
    RegisterComponentClass<TVzTabSheet>("TVzTabSheet");
    return true;
}();

int S(int n) {
    return ScaleDpi(n);
}

// The first windowed control inside (depth first, in the order the controls were added) that
// can take the focus: a visible, enabled tab stop.
HWND FirstFocusableWindow(const TWinControl& parent) {
    for (TControl* c : parent.Controls()) {
        auto* w = dynamic_cast<TWinControl*>(c);
        // A control that is hidden, disabled or without a window is passed over together with
        // everything inside it.
        if (!w || !w->HandleAllocated() || !IsWindowVisible(w->Handle()) ||
            !IsWindowEnabled(w->Handle()))
            continue;
        // The control itself is tried before its children, so a container that is a tab stop takes
        // the focus ahead of its contents.
        if (GetWindowLongW(w->Handle(), GWL_STYLE) & WS_TABSTOP)
            return w->Handle();
        if (const HWND inner = FirstFocusableWindow(*w))
            return inner;
    }
    return nullptr;
}

// Clears a flag when the scope ends, also when an exception passes.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

} // namespace

// ---- TVzTabSheet ----

TVzTabSheet::TVzTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
    FParentColor = true;
}

TVzTabSheet::~TVzTabSheet() {
    // Passes true because the sheet itself is going away; SetParentComponent passes false for a
    // sheet that only moves to another page control.
    if (FPageControl)
        FPageControl->Leave(this, true);
}

int TVzTabSheet::GetPageIndex() const {
    return FPageControl ? FPageControl->FPages.IndexOf(this) : -1;
}

void TVzTabSheet::SetPageIndex(int index) {
    // Goes through Model() and not straight to FPages, so that the list knows whether a form is
    // still being loaded.
    if (FPageControl)
        FPageControl->Model().Move(this, index);
}

// A visible page is not yet a shown one: the window appears only if the sheet is also the active
// page. A sheet without a page control stays hidden whatever the value.
void TVzTabSheet::SetPageVisible(bool value) {
    FPageVisible = value;
    if (!FPageControl) {
        SetVisible(false);
        return;
    }
    SetVisible(value && FPageControl->ActivePage() == this);
    // Asks for a refit when tabs are fitted automatically, and otherwise keeps a request that is
    // already waiting.
    FPageControl->FRefitPending = FPageControl->FAutoFitTabs || FPageControl->FRefitPending;
    InvalidatePageControl();
}

void TVzTabSheet::SetTabVisible(bool value) {
    FTabVisible = value;
    InvalidatePageControl();
}

void TVzTabSheet::SetTabWidth(int value) {
    FTabWidth = value;
    InvalidatePageControl();
}

void TVzTabSheet::SetImageIndex(int value) {
    FImageIndex = value;
    if (FPageControl) {
        FPageControl->InvalidateTab(this);
        FPageControl->Invalidate();
    }
}

void TVzTabSheet::SetCaption(const std::string& caption) {
    // Compared before the inherited call, which replaces FCaption. An unchanged caption then
    // causes no refit.
    const bool changed = caption != FCaption;
    TCustomControl::SetCaption(caption);
    if (changed && FPageControl && FPageControl->FAutoFitTabs)
        FPageControl->FRefitPending = true;
    InvalidatePageControl();
}

bool TVzTabSheet::HasThemedBackground() const {
    if (!FPageControl)
        return false;
    const TVzPageThemes& t = FPageControl->FThemes;
    return t.User || t.XP || t.Windows || t.BackgroundWinColor;
}

// Inside a page control the colour comes from that control's look as well as the sheet's own
// colour, so a change of theme or darkness needs no new colour in the sheet.
TColor TVzTabSheet::GetBackgroundColor() {
    if (!FPageControl)
        return Color() == clNone || Color() == clDefault ? clBtnFace : Color();
    return SheetBackgroundColor(FPageControl->Look(), FPageControl->FThemes.BackgroundWinColor,
                                Color());
}

void TVzTabSheet::InvalidatePageControl() {
    if (FPageControl)
        FPageControl->Invalidate();
}

void TVzTabSheet::DoHide() {
    if (OnHide)
        OnHide(this);
}

void TVzTabSheet::DoPaint() {
    if (OnPaint)
        OnPaint(this);
}

void TVzTabSheet::DoShow() {
    if (OnShow)
        OnShow(this);
}

void TVzTabSheet::Paint() {
    if (!FPageControl)
        return;
    // Replaces the stored colour for good, not just for this paint, and stops the sheet from
    // following its parent's colour.
    if (Color() == clDefault) {
        FColor = clBtnFace;
        FParentColor = false;
    }
    Canvas().Brush().SetColor(GetBackgroundColor());
    Canvas().FillRect(ClientRect());
    DoPaint();
}

void TVzTabSheet::CreateHandle() {
    // Set before the window is created, so the sheet fills the page area that AdjustClientRect
    // leaves beside the tab row.
    SetAlign(TAlign::alClient);
    TCustomControl::CreateHandle();
}

void TVzTabSheet::ShowPage() {
    // The window is shown before the event, so an OnShow handler finds the sheet visible. HidePage
    // likewise hides first and then reports.
    SetVisible(true);
    DoShow();
}

void TVzTabSheet::HidePage() {
    SetVisible(false);
    DoHide();
}

void TVzTabSheet::BringPageToFront() {
    // FActivating starts out true and the scope ends by setting it to false, not to its earlier
    // value. From the first activation on, a BringToFront from elsewhere therefore selects the
    // page, while the call below still does not.
    const TFlagScope activating(FActivating);
    BringToFront();
}

void TVzTabSheet::FocusFirstControl() {
    // Leaves the focus where it is if the sheet is not on screen or has nothing in it that can
    // take the focus.
    if (HandleAllocated() && IsWindowVisible(Handle()))
        if (const HWND first = FirstFocusableWindow(*this))
            ::SetFocus(first);
}

void TVzTabSheet::BringToFront() {
    if (HandleAllocated())
        SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!FActivating && FPageControl)
        FPageControl->SetActivePageIndex(GetPageIndex());
}

void TVzTabSheet::SendToBack() {
    if (HandleAllocated())
        SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (FActivating || !FPageControl || FPageControl->ActivePage() != this ||
        !FPageControl->HandleAllocated())
        return;
    // GW_CHILD gives the child window highest in the z-order. It is asked for after this sheet
    // went to the bottom, so with several sheets it finds another one; a child that is no tab
    // sheet changes nothing.
    const HWND top = GetWindow(FPageControl->Handle(), GW_CHILD);
    if (auto* sheet = dynamic_cast<TVzTabSheet*>(TWinControl::FindControl(top)))
        FPageControl->SetActivePage(sheet);
}

void TVzTabSheet::SetParentComponent(TComponent* parent) {
    auto* pageControl = dynamic_cast<TVzPageControl*>(parent);
    if (!pageControl || pageControl == FPageControl) {
        TCustomControl::SetParentComponent(parent);
        return;
    }
    // Has to happen before Join, which overwrites FPageControl: the former page control would
    // otherwise keep the sheet in its list.
    if (FPageControl)
        FPageControl->Leave(this, false);
    SetParent(pageControl);
    pageControl->Join(this);
}

void TVzTabSheet::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Caption")
        SetCaption(value.Str);
    else if (name == "ImageIndex")
        SetImageIndex(value.AsInt());
    else if (name == "PageIndex")
        SetPageIndex(value.AsInt());
    else if (name == "PageVisible")
        SetPageVisible(value.AsBool());
    else if (name == "TabVisible")
        SetTabVisible(value.AsBool());
    else if (name == "TabWidth")
        SetTabWidth(value.AsInt());
    else if (name == "OnHide")
        SetEventProperty(OnHide, name, value);
    else if (name == "OnShow")
        SetEventProperty(OnShow, name, value);
    else if (name == "Left" || name == "Top" || name == "Width" || name == "Height")
        return; // the page control places its sheets
    else
        TCustomControl::SetProperty(name, value);
}

// ---- TVzPageControl: pages ----

TVzPageControl::TVzPageControl(TComponent* AOwner)
    : TCustomControl(AOwner), FTabListMenu(new TPopupMenu(this)) {
    SetBounds(Left(), Top(), 300, 150);
    FImagesLink.OnChange = [this](TImageList*) { Invalidate(); };
    // Without a handler, or with one that leaves the flag alone, the change is allowed. A handler
    // refuses it by setting the flag to false, which is why MouseDown checks afterwards whether
    // the page really became active.
    FPages.OnChanging = [this](int index) {
        bool allow = true;
        if (OnChanging)
            OnChanging(this, index, allow);
        return allow;
    };
    FPages.OnChange = [this] {
        Change();
        UpdateDesignVisibility();
    };
    FPages.OnClearCloseState = [this] { SetCloseState(false, false); };
    FPages.OnInvalidate = [this] { Invalidate(); };
}

TVzPageControl::~TVzPageControl() {
    // Set by hand before the pages are freed, so that the list knows during each removal that the
    // control is ending.
    FPages.Destroying = true;
    // The loop ends because each sheet's destructor calls Leave, which takes the sheet out of
    // FPages. Going from the back keeps the indexes of the remaining pages unchanged.
    while (FPages.Count() > 0)
        Free(GetPage(FPages.Count() - 1));
    // The link is a member of this object, so the image list must drop it before the object is
    // gone.
    if (FImages)
        FImages->UnRegisterChanges(&FImagesLink);
}

TVzPageList& TVzPageControl::Model() {
    FPages.Loading = IsLoading();
    // Once true it stays true, which preserves the value the destructor sets.
    FPages.Destroying = FPages.Destroying || IsDestroying();
    return FPages;
}

TVzTabSheet* TVzPageControl::GetPage(int index) const {
    return SheetOf(FPages.Page(index));
}

TVzTabSheet* TVzPageControl::ActivePage() const {
    return SheetOf(FPages.ActivePage());
}

void TVzPageControl::SetActivePage(TVzTabSheet* page) {
    // A sheet of another page control is ignored; null is passed on to the list.
    if (page && page->FPageControl != this)
        return;
    Model().SetActivePage(page);
}

void TVzPageControl::SetActivePageIndex(int index) {
    Model().SetActivePageIndex(index);
}

void TVzPageControl::SetActivePageDefault(TVzTabSheet* page) {
    FActivePageDefault = page;
    // Asks to be told when the sheet is freed, so that Notification can clear the pointer.
    if (page)
        page->FreeNotification(this);
}

void TVzPageControl::SelectNextPage() {
    Model().SelectNextPage();
}

void TVzPageControl::Change() {
    if (OnChange)
        OnChange(this);
}

// Takes the sheet into the list, hidden unless it is already the active page. The refit is
// requested whatever FAutoFitTabs says, since FitTabs checks that itself.
void TVzPageControl::Join(TVzTabSheet* sheet) {
    sheet->FPageControl = this;
    if (ActivePage() != sheet)
        sheet->SetVisible(false);
    FPages.Add(sheet);
    // A first size below the scaled tab height; the alignment set in CreateHandle fits the sheet
    // to the real page area later.
    sheet->SetBounds(0, 0, Width(), ClientHeight() - S(FTabHeight));
    FRefitPending = true;
}

// Clears the plain pointers the mouse handlers keep before the sheet is removed, since nothing
// else would reset them if the sheet were freed. The sheet's own pointer is cleared last, so it
// still names this control while the list removes it.
void TVzPageControl::Leave(TVzTabSheet* sheet, bool destroyed) {
    if (sheet == FHotPage)
        FHotPage = nullptr;
    if (sheet == FPressedPage)
        FPressedPage = nullptr;
    Model().Remove(sheet, destroyed);
    sheet->FPageControl = nullptr;
}

void TVzPageControl::ValidateInsert(TControl* child) {
    if (!dynamic_cast<TVzTabSheet*>(child)) {
        char text[256];
        // A very long class name is cut to the buffer's size; this control's own class name is
        // appended afterwards as a string.
        std::snprintf(text, sizeof text, "Cannot insert %s into ", child->ClassName().c_str());
        throw EInvalidOperation(text + ClassName());
    }
}

void TVzPageControl::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == FActivePageDefault)
        FActivePageDefault = nullptr;
    if (AComponent == FImages) {
        FImages = nullptr;
        Invalidate();
    }
}

// Looks up the names that SetProperty stored, then applies what needs the complete form: the
// default page, the Ctrl+Tab action and the dark colours.
void TVzPageControl::Loaded() {
    // The sheets exist now: the active page a form file names can be found.
    if (!FActivePageName.empty())
        SetActivePage(FindNamedComponent<TVzTabSheet>(FActivePageName, "ActivePage"));
    if (!FActivePageDefaultName.empty())
        SetActivePageDefault(
            FindNamedComponent<TVzTabSheet>(FActivePageDefaultName, "ActivePageDefault"));
    if (!FImagesName.empty())
        SetImages(FindNamedComponent<TImageList>(FImagesName, "Images"));
    FActivePageName.clear();
    FActivePageDefaultName.clear();
    FImagesName.clear();
    TCustomControl::Loaded();
    // Applied after ActivePage, so when a form file names both, the default page is the last one
    // requested.
    if (FActivePageDefault)
        SetActivePage(FActivePageDefault);
    // Waits until here because it climbs the parents to find the form and needs the AllowCtrlTab
    // value already read.
    InstallCtrlTab();
    if (Dark()) {
        SetColor(0x222222);
        for (int i = 0; i < GetPageCount(); ++i)
            GetPage(i)->SetColor(0x222222);
    }
    FRefitPending = true;
}

// Adds an action with the shortcut to the form's first action list, or to a new list if there is
// none. It does nothing if the outermost parent is not a form.
void TVzPageControl::InstallCtrlTab() {
    if (!FAllowCtrlTab)
        return;
    TWinControl* top = this;
    while (top->Parent())
        top = top->Parent();
    auto* form = dynamic_cast<TForm*>(top);
    if (!form)
        return;
    const TShortCut ctrlTab = ShortCut(VK_TAB, {TShiftStateEnum::ssCtrl});
    TActionList* list = FirstActionList(form);
    // An action that already has Ctrl+Tab keeps it. With two page controls on a form, both
    // allowing it, the one loaded first therefore gets the shortcut.
    if (list && list->FindShortCut(ctrlTab))
        return;
    if (!list)
        list = new TActionList(form);
    auto* action = new TAction(form);
    action->ShortCut = ctrlTab;
    action->OnExecute = [this](TObject*) { SelectNextPage(); };
    action->SetActionList(list);
}

void TVzPageControl::SetDark(bool dark) {
    TCustomControl::SetDark(dark);
    // The sheets are windows of their own and take their background from this control's look, so
    // each one is invalidated too.
    for (int i = 0; i < GetPageCount(); ++i)
        GetPage(i)->Invalidate();
}

// ---- TVzPageControl: looks ----

TVzPageLook TVzPageControl::Look() const {
    TVzPageLook look;
    look.Themed = AreThemesEnabled();
    look.Dark = FDark;
    look.ThemeUser = FThemes.User;
    look.ThemeXP = FThemes.XP;
    look.ThemeWindows = FThemes.Windows;
    look.Style = FTabStyle;
    look.Position = FTabPosition;
    return look;
}

void TVzPageControl::SetThemeUser(bool value) {
    SetPageTheme(FThemes, TVzPageTheme::User, value, AreThemesEnabled());
    Invalidate();
}

void TVzPageControl::SetThemeXP(bool value) {
    SetPageTheme(FThemes, TVzPageTheme::XP, value, AreThemesEnabled());
    Invalidate();
}

void TVzPageControl::SetThemeWindows(bool value) {
    SetPageTheme(FThemes, TVzPageTheme::Windows, value, AreThemesEnabled());
    Invalidate();
}

void TVzPageControl::SetBackgroundWinColor(bool value) {
    SetPageBackgroundWinColor(FThemes, value, AreThemesEnabled());
    Invalidate();
}

void TVzPageControl::SetAutoFitTabs(bool value) {
    FAutoFitTabs = value;
    if (value)
        FRefitPending = true;
    Invalidate();
}

void TVzPageControl::SetIsTabControl(bool value) {
    const bool wasOn = FIsTabControl;
    FIsTabControl = value;
    // Paint shrinks a plain tab strip to the height of its row, which would leave hardly any page
    // area after the switch. A strip 27 high grows to 50 at a scale of 1; a height of 50 or more
    // is kept.
    if (wasOn && !value && Height() < S(50))
        SetHeight(S(50));
    Invalidate();
}

void TVzPageControl::SetTabListColor(TColor value) {
    FTabListColor = value;
    Invalidate();
}

void TVzPageControl::SetTabListThemed(bool value) {
    FTabListThemed = value;
    Invalidate();
}

void TVzPageControl::SetImages(TImageList* images) {
    ReplaceImageList(FImages, images, FImagesLink, *this);
    Invalidate();
}

void TVzPageControl::SetIndent(int value) {
    FIndent = value;
    Invalidate();
}

void TVzPageControl::SetOptions(TPageOptions value) {
    FOptions = value;
    // The options include pgHideBorder, which changes the page area as well as the painting.
    RealignPages();
    Invalidate();
}

void TVzPageControl::SetShowTabs(bool value) {
    FShowTabs = value;
    RealignPages();
    FRefitPending = true;
    UpdateDesignVisibility();
    Invalidate();
}

void TVzPageControl::SetTabAlignment(TAlignment value) {
    FTabAlignment = value;
    Invalidate();
}

void TVzPageControl::SetTabHeight(int value) {
    FTabHeight = value;
    // May replace an odd height by an even one and realign by itself. The call below is still
    // needed for a height that is taken over unchanged.
    RecomputeSlantOffset();
    RealignPages();
    Invalidate();
}

void TVzPageControl::SetTabPosition(TTabPosition value) {
    const bool changed = value != FTabPosition;
    FTabPosition = value;
    // Moving the row to the other edge changes the slant offset, the page area and possibly the
    // widths; setting the same position again just repaints.
    if (changed) {
        RecomputeSlantOffset();
        RealignPages();
        if (FAutoFitTabs)
            FRefitPending = true;
    }
    Invalidate();
}

void TVzPageControl::SetTabSlant(TTabSlant value) {
    const bool changed = value != FTabSlant;
    FTabSlant = value;
    if (changed)
        RecomputeSlantOffset();
    Invalidate();
}

void TVzPageControl::SetTabStyle(TTabStyle value) {
    FTabStyle = value;
    Invalidate();
}

// Brings the slant offset up to date and stores the adjusted tab height. When that height equals
// the stored one the pages are not realigned, so Paint can call this every time.
void TVzPageControl::RecomputeSlantOffset() {
    const TVzTabRow row = Row();
    const int height = AdjustTabHeight(row);
    FSlantOffset = SlantOffset(row);
    if (height != FTabHeight) {
        // An odd height made even: the pages leave room for the taller row.
        FTabHeight = height;
        RealignPages();
    }
}

void TVzPageControl::RealignPages() {
    AlignControls();
}

// The alignment places the sheets in the rectangle left here. Any setting used as an argument must
// therefore call RealignPages when it changes, as the setters for options, tabs, height and
// position do.
void TVzPageControl::AdjustClientRect(TRect& rect) {
    rect = PageAreaRect(rect, FShowTabs, FTabPosition == TTabPosition::tpBottom, S(FTabHeight),
                        FOptions.Contains(TPageOption::pgHideBorder));
}

// ActivePage, ActivePageDefault and Images name other components that may not exist yet while the
// form file is read. Their names are stored for Loaded to look up; the other values take effect at
// once.
void TVzPageControl::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "aaa_ThemeUser")
        SetThemeUser(value.AsBool());
    else if (name == "aaa_ThemeXP")
        SetThemeXP(value.AsBool());
    else if (name == "aaa_ThemeWindows")
        SetThemeWindows(value.AsBool());
    else if (name == "myAutoFitTabs")
        SetAutoFitTabs(value.AsBool());
    else if (name == "myBackgroundWinColor")
        SetBackgroundWinColor(value.AsBool());
    else if (name == "ActivePage")
        FActivePageName = value.Str;
    else if (name == "ActivePageDefault")
        FActivePageDefaultName = value.Str;
    else if (name == "ActivePageIndex")
        SetActivePageIndex(value.AsInt());
    else if (name == "myIsTabControl")
        SetIsTabControl(value.AsBool());
    else if (name == "AllowCtrlTab")
        SetAllowCtrlTab(value.AsBool());
    else if (name == "myTabListColor")
        SetTabListColor(value.AsColor());
    else if (name == "myTabListThemed")
        SetTabListThemed(value.AsBool());
    else if (name == "Images")
        FImagesName = value.Str;
    else if (name == "Indent")
        SetIndent(value.AsInt());
    else if (name == "Options") {
        // Builds a new set, so options that are not listed end up switched off. An unknown name
        // throws before SetOptions, which leaves the former options in place.
        TPageOptions options;
        for (const std::string& item : value.Items) {
            TPageOption option;
            // Each item is wrapped as an identifier value so that ReadEnum can read it. ReadEnum
            // gets nothing but the names, so their order has to match the declaration of
            // TPageOption; the lists further down follow the same rule for their enums.
            if (!ReadEnum(TFormValue{TFormValue::Kind::Ident, 0, item, {}},
                          {"pgBoldActiveTab", "pgCustomTabsPopup", "pgHideBorder", "pgTabsPopup",
                           "pgTabCloseButton"},
                          option))
                throw EFormError(Name() + ".Options: unknown value " + item);
            options.Include(option);
        }
        SetOptions(options);
    } else if (name == "ShowTabs")
        SetShowTabs(value.AsBool());
    else if (name == "TabAlignment") {
        TAlignment a;
        if (!ReadEnum(value, {"taLeftJustify", "taRightJustify", "taCenter"}, a))
            throw EFormError(Name() + ".TabAlignment: unknown value " + value.Str);
        SetTabAlignment(a);
    } else if (name == "TabHeight")
        SetTabHeight(value.AsInt());
    else if (name == "TabPosition") {
        TTabPosition p;
        if (!ReadEnum(value, {"tpTop", "tpBottom"}, p))
            throw EFormError(Name() + ".TabPosition: unknown value " + value.Str);
        SetTabPosition(p);
    } else if (name == "TabSlant") {
        TTabSlant s;
        if (!ReadEnum(value, {"slNone", "slLeft", "slRight"}, s))
            throw EFormError(Name() + ".TabSlant: unknown value " + value.Str);
        SetTabSlant(s);
    } else if (name == "TabStyle") {
        TTabStyle s;
        if (!ReadEnum(value,
                      {"tsClassic", "tsSkinSilver", "tsSkinBlue", "tsContrast", "tsWin", "tsWinXP",
                       "tsWinBlue", "tsSystem"},
                      s))
            throw EFormError(Name() + ".TabStyle: unknown value " + value.Str);
        SetTabStyle(s);
    } else if (name == "OnCustomTabsPopup")
        SetEventProperty(OnCustomTabsPopup, name, value);
    else if (name == "OnTabClick")
        SetEventProperty(OnTabClick, name, value);
    else if (name == "OnChange")
        SetEventProperty(OnChange, name, value);
    else if (name == "OnChanging")
        SetEventProperty(OnChanging, name, value);
    else if (name == "OnPageClose")
        SetEventProperty(OnPageClose, name, value);
    else
        TCustomControl::SetProperty(name, value);
}

// ---- TVzPageControl: the tab row ----

TVzTabRow TVzPageControl::Row() {
    // Collects what the portable geometry needs to know about the window. It is a copy, so a Row()
    // taken before a change of size or tab height is out of date afterwards.
    TVzTabRow row;
    row.ClientWidth = ClientWidth();
    row.ClientHeight = ClientHeight();
    row.TabHeight = FTabHeight;
    row.Slant = FTabSlant;
    row.Position = FTabPosition;
    row.ThemeUser = FThemes.User;
    row.ThemeXP = FThemes.XP;
    row.Indent = FIndent;
    row.TabsPopup = FOptions.Contains(TPageOption::pgTabsPopup);
    // Without an image list both fields keep the defaults of TVzTabRow.
    if (FImages) {
        row.ImageWidth = FImages->Width();
        row.ImageCount = FImages->Count();
    }
    row.S = S;
    // Captions are measured in bold whether or not the tab is active, which leaves room for a bold
    // active caption and keeps the width the same when the selection changes. The function holds
    // this control's pointer, so the row must not outlive the control.
    row.BoldCaptionWidth = [this](const std::string& caption) {
        TScreenCanvas canvas;
        canvas.Font().Assign(Font());
        canvas.Font().SetStyle(canvas.Font().Style() + TFontStyles{TFontStyle::fsBold});
        return CaptionWidth(canvas, caption);
    };
    return row;
}

std::vector<TVzTab> TVzPageControl::Tabs() const {
    std::vector<TVzTab> tabs;
    // Pages without a tab are included, so that an index in this vector is also the page index.
    // TabRects and FitTabs depend on that.
    for (int i = 0; i < GetPageCount(); ++i) {
        const TVzTabSheet* p = GetPage(i);
        tabs.push_back(
            {p->FPageVisible, p->FTabVisible, p->FTabWidth, p->Caption(), p->FImageIndex});
    }
    return tabs;
}

TRect TVzPageControl::TabRect(int pageIndex) {
    const std::vector<TRect> rects = TabRects(Row(), Tabs());
    // An index outside the pages gives an empty rectangle, the same as a page without a tab.
    return pageIndex >= 0 && pageIndex < int(rects.size()) ? rects[std::size_t(pageIndex)]
                                                           : TRect{};
}

TRect TVzPageControl::TabListButtonRect() {
    // The :: is needed to reach the geometry function, because the member of the same name hides
    // it here. The same goes for CloseButtonRect.
    return ::TabListButtonRect(Row());
}

TRect TVzPageControl::CloseButtonRect() {
    return ::CloseButtonRect(Row(), FCloseAnchor);
}

int TVzPageControl::TabAt(int x, int y) {
    // The active index is passed along because the active tab is painted over its neighbours and a
    // hit where they overlap depends on which one is on top.
    return TabAtPoint(Row(), Tabs(), ActivePageIndex(), {x, y});
}

void TVzPageControl::InvalidateTab(TVzTabSheet* sheet) {
    // Null, or a sheet that is not in the list, gives -1 and invalidates nothing, so callers can
    // pass the hot page unchecked.
    const int index = sheet ? FPages.IndexOf(sheet) : -1;
    if (index >= 0)
        InvalidateArea(TabInvalidateRect(Row(), Tabs(), index));
}

void TVzPageControl::InvalidateTabListButton() {
    if (FOptions.Contains(TPageOption::pgTabsPopup))
        InvalidateArea(TabListButtonRect());
}

void TVzPageControl::SetCloseState(bool hot, bool pressed) {
    // MouseMove calls this for every movement, so an unchanged state must not draw the button
    // again.
    if (hot == FCloseHot && pressed == FClosePressed)
        return;
    FCloseHot = hot;
    FClosePressed = pressed;
    if (FOptions.Contains(TPageOption::pgTabCloseButton))
        RepaintCloseButton();
}

// Selects the tab on press and remembers it in FPressedPage, so that MouseUp can tell a complete
// click. Presses on the close and list buttons are only noted here and take effect on release.
void TVzPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (HandleAllocated())
        ::SetFocus(Handle());
    const int index = TabAt(x, y);
    bool changed = false;
    if (index >= 0) {
        TVzTabSheet* page = GetPage(index);
        // The second press of a double click does not select a page.
        if (page != ActivePage() && !shift.Contains(TShiftStateEnum::ssDouble)) {
            SetActivePage(page);
            // Asks the model again, since an OnChanging handler may have refused the new page.
            changed = ActivePage() == page;
        }
        FPressedPage = page;
    }
    // A press that has just switched pages does not count for the close button: FCloseAnchor may
    // still describe the tab that was active at the last paint.
    if (FOptions.Contains(TPageOption::pgTabCloseButton) && GetPageCount() > 1 &&
        ActivePageIndex() > 0 && button == TMouseButton::mbLeft && !changed &&
        !(FCloseAnchor == TRect{-1, -1, -1, -1}) && CloseButtonRect().Contains({x, y}))
        SetCloseState(FCloseHot, true);
    FButtonPressed =
        FOptions.Contains(TPageOption::pgTabsPopup) && TabListButtonRect().Contains({x, y});
}

void TVzPageControl::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    const bool onButton =
        FOptions.Contains(TPageOption::pgTabsPopup) && TabListButtonRect().Contains({x, y});
    if (onButton != FButtonHot) {
        FButtonHot = onButton;
        InvalidateTabListButton();
    }
    // TabAt gives a negative index away from the tabs, and GetPage has to turn that into null,
    // which then means no hot page.
    TVzTabSheet* hot = GetPage(TabAt(x, y));
    if (hot != FHotPage) {
        // Both tabs are invalidated, the one left behind and the new one, as each changes its
        // fill.
        if (FHotPage && FHotPage->FPageControl == this)
            InvalidateTab(FHotPage);
        FHotPage = hot;
        InvalidateTab(hot);
    }
    if (FOptions.Contains(TPageOption::pgTabCloseButton) && GetPageCount() >= 2 &&
        ActivePageIndex() > 0 && ActivePage()) {
        const bool overClose =
            !(FCloseAnchor == TRect{-1, -1, -1, -1}) && CloseButtonRect().Contains({x, y});
        // The pressed state is kept while the pointer moves, so the button can be left and entered
        // again within the control before the release decides.
        SetCloseState(overClose, FClosePressed);
    }
}

void TVzPageControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    if (FButtonPressed && FOptions.Contains(TPageOption::pgTabsPopup) &&
        TabListButtonRect().Contains({x, y})) {
        // Cleared before the menu opens, because the pop-up runs until it is closed and the press
        // must not still count by then.
        FButtonPressed = false;
        PopupTabList();
        // x and y date from before the menu, and the pointer may have moved since. The present
        // position decides whether the button stays hot.
        POINT p;
        GetCursorPos(&p);
        if (HandleAllocated())
            ::ScreenToClient(Handle(), &p);
        if (!TabListButtonRect().Contains({p.x, p.y})) {
            FButtonHot = false;
            InvalidateTabListButton();
        }
    }
    const int index = TabAt(x, y);
    // Reported only if press and release hit the same tab; pressing one tab and releasing over
    // another gives no click.
    if (index >= 0 && FPressedPage && GetPage(index) == FPressedPage && OnTabClick)
        OnTabClick(this, index);
    if (FOptions.Contains(TPageOption::pgTabCloseButton) && FClosePressed && GetPageCount() > 1 &&
        ActivePageIndex() > 0 && ActivePage() && !(FCloseAnchor == TRect{-1, -1, -1, -1}) &&
        CloseButtonRect().Contains({x, y}) && HandleAllocated())
        PostMessageW(Handle(), WM_VZ_PAGECLOSE, WPARAM(ActivePageIndex()), 0);
    SetCloseState(FCloseHot, false);
    FButtonPressed = false;
    FPressedPage = nullptr;
}

void TVzPageControl::MouseLeave() {
    TCustomControl::MouseLeave();
    if (FHotPage) {
        // The tab is invalidated while FHotPage still names it.
        InvalidateTab(FHotPage);
        FHotPage = nullptr;
    }
    if (FButtonHot) {
        FButtonHot = false;
        InvalidateTabListButton();
    }
    // Clears the pressed state as well, so a press carried out of the control no longer closes the
    // page when the pointer comes back.
    SetCloseState(false, false);
}

void TVzPageControl::PopupTabList() {
    const TRect button = TabListButtonRect();
    POINT at{button.Left, button.Bottom};
    if (HandleAllocated())
        ::ClientToScreen(Handle(), &at);
    // With this option the built-in menu does not open, even when no handler is set.
    if (FOptions.Contains(TPageOption::pgCustomTabsPopup)) {
        if (OnCustomTabsPopup)
            OnCustomTabsPopup(this, at.x, at.y);
        return;
    }
    TMenuItem* root = FTabListMenu->Items();
    // The menu is built anew each time, so captions, images and tabs are current. The loop relies
    // on a freed item taking itself out of its parent's list.
    while (root->Count() > 0)
        Free(root->Items().back());
    FTabListMenu->Images = FImages;
    for (int i = 0; i < GetPageCount(); ++i) {
        TVzTabSheet* page = GetPage(i);
        if (!TVzPageList::HasTab(page))
            continue;
        auto* item = new TMenuItem(FTabListMenu);
        item->Caption = page->Caption();
        // Holds the page index, which can differ from the place in the menu: if the second of
        // three pages has no tab, the two items carry 0 and 2.
        item->SetTag(i);
        item->ImageIndex = FImages && page->FImageIndex >= 0 && page->FImageIndex < FImages->Count()
                               ? page->FImageIndex
                               : -1;
        item->OnClick = [this](TObject* sender) {
            SetActivePageIndex(int(static_cast<TMenuItem*>(sender)->Tag()));
        };
        root->Add(item);
    }
    FTabListMenu->Popup(at.x, at.y);
}

LRESULT TVzPageControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETDLGCODE:
        // Has the arrow keys sent to this control, where a dialog would otherwise use them to move
        // the focus.
        return DLGC_WANTARROWS;
    case WM_VZ_PAGECLOSE:
        // The page may have gone between the click and this message.
        if (int(wParam) >= 0 && int(wParam) < GetPageCount() && OnPageClose)
            OnPageClose(this, int(wParam));
        return 0;
    case WM_SIZE: {
        // The inherited handling goes first, so that the client height read below is the new one.
        const LRESULT result = TCustomControl::WndProc(msg, wParam, lParam);
        // A bottom row moves with the lower edge, so the row at its new place, with one line more
        // above it, and the strip gained by growing are invalidated. From 150 to 200 high that
        // strip is y = 150 to 199.
        if (FTabPosition == TTabPosition::tpBottom && ClientHeight() != FLastClientHeight) {
            TRect row = TabRowBackgroundRect(Row(), FIsTabControl, Width(), Height());
            row.Top -= 1;
            InvalidateArea(row);
            InvalidateArea({0, FLastClientHeight, ClientWidth(), ClientHeight()});
            FLastClientHeight = ClientHeight();
        }
        return result;
    }
    default:
        return TCustomControl::WndProc(msg, wParam, lParam);
    }
}
