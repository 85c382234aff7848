// The page control: an owner-drawn row of tabs over one of its pages, the tab sheets. Eight tab
// styles and three themes, slanted tabs, tabs at the top or the bottom, a drop-down list of the
// tabs, a close button on the active tab, hot tracking, tab widths fitted to the row, a bold
// active caption and a mode without page area (a plain tab strip). The model, the geometry and
// the colours are portable (VzPageList, VzPageGeometry, VzPageColors); this is the window.
#pragma once
#include "controls/VzPageColors.h"
#include "controls/VzPageGeometry.h"
#include "controls/VzPageList.h"

#ifdef _WIN32
#include "platform/flagset.h"
#include "platform/forms/customcontrols.h"
#include "platform/forms/imglist.h"
#include "platform/forms/menus.h"

#include <functional>
#include <optional>


enum class TPageOption {
    pgBoldActiveTab,
    pgCustomTabsPopup,
    pgHideBorder,
    pgTabsPopup,
    pgTabCloseButton
};
using TPageOptions = TFlagSet<TPageOption>;

using TTabClickEvent = std::function<void(TObject* Sender, int PageIndex)>;
using TPageChangingEvent = std::function<void(TObject* Sender, int PageIndex, bool& AllowChange)>;
using TPageCloseEvent = std::function<void(TObject* Sender, int PageIndex)>;
using TVzCustomTabsPopupEvent = std::function<void(TObject* Sender, int X, int Y)>;

// The message the close button posts to its page control: wParam is the page index.
inline constexpr UINT WM_VZ_PAGECLOSE = WM_USER + 100;

class TVzPageControl;

class TVzTabSheet : public TCustomControl, public IVzPage {
public:
    explicit TVzTabSheet(TComponent* AOwner);
    ~TVzTabSheet() override;
    std::string ClassName() const override { return "TVzTabSheet"; }

    TVzPageControl* PageControl() const { return FPageControl; }
    // The position in the page control's list, -1 without one; setting it moves the sheet.
    int GetPageIndex() const;
    void SetPageIndex(int index);
    bool PageVisible() const override { return FPageVisible; }
    void SetPageVisible(bool value);
    bool TabVisible() const override { return FTabVisible; }
    void SetTabVisible(bool value);
    // A fixed tab width in unscaled pixels; 0 for the caption's natural width.
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    void SetCaption(const std::string& caption) override;
    // The colour the page is painted in (also the background of an HTML label on it).
    TColor GetBackgroundColor();
    // The page control paints its pages in a theme's colour or the window background colour.
    bool HasThemedBackground() const;

    // In front of the other pages: activates the sheet; the active sheet sent back gives way to
    // the page control's top-most sheet.
    void BringToFront() override;
    void SendToBack();

    TNotifyEvent OnHide, OnShow;

    // A sheet joins the page control that a form file (or the code) makes its parent component.
    void SetParentComponent(TComponent* parent) override;
    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    void InvalidatePageControl();
    virtual void DoHide();
    virtual void DoPaint();
    virtual void DoShow();
    void Paint() override;
    void CreateHandle() override;

    // The page as the list sees it.
    void ShowPage() override;
    void HidePage() override;
    void BringPageToFront() override;
    void FocusFirstControl() override;

private:
    friend class TVzPageControl;
    TVzPageControl* FPageControl = nullptr;
    // Set until the sheet is first activated, and while the page control brings it in front,
    // so that the z-order change does not activate it a second time.
    bool FActivating = true;
    bool FPageVisible = true;
    bool FTabVisible = true;
    int FTabWidth = 0;
    int FImageIndex = -1;
};

class TVzPageControl : public TCustomControl {
public:
    explicit TVzPageControl(TComponent* AOwner);
    ~TVzPageControl() override;
    std::string ClassName() const override { return "TVzPageControl"; }

    // ---- pages ----
    int GetPageCount() const { return FPages.Count(); }
    TVzTabSheet* GetPage(int index) const;
    TVzTabSheet* ActivePage() const;
    void SetActivePage(TVzTabSheet* page);
    int ActivePageIndex() const { return FPages.ActivePageIndex(); }
    // An index outside the pages is ignored.
    void SetActivePageIndex(int index);
    TVzTabSheet* ActivePageDefault() const { return FActivePageDefault; }
    void SetActivePageDefault(TVzTabSheet* page);
    // Ctrl+Tab: the next page with a tab, wrapping to the first.
    void SelectNextPage();

    // ---- looks ----
    bool ThemeUser() const { return FThemes.User; }
    bool ThemeXP() const { return FThemes.XP; }
    bool ThemeWindows() const { return FThemes.Windows; }
    bool BackgroundWinColor() const { return FThemes.BackgroundWinColor; }
    void SetThemeUser(bool value);
    void SetThemeXP(bool value);
    void SetThemeWindows(bool value);
    void SetBackgroundWinColor(bool value);
    bool AutoFitTabs() const { return FAutoFitTabs; }
    void SetAutoFitTabs(bool value);
    bool IsTabControl() const { return FIsTabControl; }
    void SetIsTabControl(bool value);
    bool AllowCtrlTab() const { return FAllowCtrlTab; }
    void SetAllowCtrlTab(bool value) { FAllowCtrlTab = value; }
    TColor TabListColor() const { return FTabListColor; }
    void SetTabListColor(TColor value);
    bool TabListThemed() const { return FTabListThemed; }
    void SetTabListThemed(bool value);
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* images);
    int Indent() const { return FIndent; }
    void SetIndent(int value);
    TPageOptions Options() const { return FOptions; }
    void SetOptions(TPageOptions value);
    bool ShowTabs() const { return FShowTabs; }
    void SetShowTabs(bool value);
    TAlignment TabAlignment() const { return FTabAlignment; }
    void SetTabAlignment(TAlignment value);
    int TabHeight() const { return FTabHeight; }
    void SetTabHeight(int value);
    TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition value);
    TTabSlant TabSlant() const { return FTabSlant; }
    void SetTabSlant(TTabSlant value);
    TTabStyle TabStyle() const { return FTabStyle; }
    void SetTabStyle(TTabStyle value);
    // The dark colours; switching them on also darkens the control's and its pages' colours.
    void SetDark(bool dark) override;

    TVzCustomTabsPopupEvent OnCustomTabsPopup;
    TTabClickEvent OnTabClick;
    TNotifyEvent OnChange;
    TPageChangingEvent OnChanging;
    TPageCloseEvent OnPageClose;

    // ---- the tab row as it was last laid out (client coordinates) ----
    // The painted rectangle of a page's tab; empty for a page without a tab.
    TRect TabRect(int pageIndex);
    TRect TabListButtonRect();
    // None (all -1) while the active tab shows no close button.
    TRect CloseButtonRect();
    TPopupMenu* TabListMenu() const { return FTabListMenu; }
    TVzTabSheet* HotPage() const { return FHotPage; }
    bool CloseButtonHot() const { return FCloseHot; }
    bool CloseButtonPressed() const { return FClosePressed; }
    bool TabListButtonHot() const { return FButtonHot; }

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseLeave() override;

protected:
    // Shows only the active page in a form designer; this program has none, so nothing to do.
    virtual void UpdateDesignVisibility() {}
    virtual void Change();
    void Paint() override;
    void AdjustClientRect(TRect& rect) override;
    void ValidateInsert(TControl* child) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    friend class TVzTabSheet;
    void Join(TVzTabSheet* sheet);
    void Leave(TVzTabSheet* sheet, bool destroyed);
    static TVzTabSheet* SheetOf(IVzPage* page) { return dynamic_cast<TVzTabSheet*>(page); }
    TVzTabRow Row();
    std::vector<TVzTab> Tabs() const;
    TVzPageLook Look() const;
    int TabAt(int x, int y);
    void InvalidateTab(TVzTabSheet* sheet);
    void InvalidateTabListButton();
    void RecomputeSlantOffset();
    void RealignPages();
    void SetCloseState(bool hot, bool pressed);
    void InstallCtrlTab();
    void PopupTabList();

    // ---- painting (VzPageControl_paint_win.cpp) ----
    void PaintBorder(TCanvas& canvas);
    void PaintTab(TCanvas& canvas, TVzTabSheet& sheet, const TRect& tab, bool active);
    void PaintTabContent(TCanvas& canvas, TVzTabSheet& sheet, const TRect& tab, bool active,
                         bool slantedTop);
    void PaintBaseline(TCanvas& canvas, const TRect* active);
    void PaintCloseButton(TCanvas& canvas);
    void PaintTabListButton(TCanvas& canvas);
    void FitTabs();
    // The close button drawn at once on the window, outside a paint.
    void RepaintCloseButton();

    // The model; Model() brings its loading flag up to date first.
    TVzPageList& Model();
    TVzPageList FPages;
    TVzPageThemes FThemes;
    bool FAutoFitTabs = true;
    TVzTabSheet* FActivePageDefault = nullptr;
    std::string FActivePageName, FActivePageDefaultName, FImagesName;
    bool FIsTabControl = false;
    bool FAllowCtrlTab = false;
    TColor FTabListColor = clBtnFace;
    bool FTabListThemed = false;
    TImageList* FImages = nullptr;
    int FIndent = 0;
    TPageOptions FOptions;
    bool FShowTabs = true;
    TAlignment FTabAlignment = TAlignment::taCenter;
    int FTabHeight = 25;
    TTabPosition FTabPosition = TTabPosition::tpTop;
    TTabSlant FTabSlant = TTabSlant::slNone;
    TTabStyle FTabStyle = TTabStyle::tsSystem;

    bool FRefitPending = true;
    bool FButtonPressed = false;
    TVzTabSheet* FPressedPage = nullptr;
    bool FButtonHot = false;
    TChangeLink FImagesLink;
    int FSlantOffset = 0;
    int FLastClientHeight = 0;
    TPopupMenu* FTabListMenu;
    bool FCloseHot = false, FClosePressed = false;
    TRect FCloseAnchor{-1, -1, -1, -1};
    TVzTabSheet* FHotPage = nullptr;
    TColor FBorderColor = clBtnShadow;
};
#endif
