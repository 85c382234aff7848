// The light HTML view: a panel that shows an HTML page, or a text with simple style codes, as
// lines of styled runs, with scroll bars, mouse selection and copying, link and element events,
// pictures loaded in the background, a marker side bar, a context menu, keyboard scrolling and a
// word search. TWebViewLite is the component a form places; TInnerPanel is its text surface,
// which paints the page and takes the mouse and the keys.
#pragma once
#ifdef _WIN32
#include "controls/componentseams.h"
#include "htmlview/wvpaint.h"
#include "htmlview/wvviewmodel.h"
#include "platform/forms/canvas.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/menus.h"
#include "platform/forms/panels.h"
#include "platform/forms/stdctrls.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

class TWebViewLite;

using TMyLinkClickEvent = std::function<void(TObject* Sender, const std::string& sUrl)>;
using TMyLinkHoverEvent = std::function<void(TObject* Sender, const std::string& sUrl)>;
using TMyCssHoverEvent =
    std::function<void(TObject* Sender, const std::string& sCssClassAndIDList)>;
using TMyCssClickEvent =
    std::function<void(TObject* Sender, const std::string& sCssClassAndIDList)>;
using TMyLoadCompleteEvent = std::function<void(TObject* Sender, const std::string& spHtmlFile)>;
using TMyKeyDownEvent =
    std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift, bool& bHandled)>;

// The text surface: owns the page's document and the copy of its visible lines, paints them,
// and runs selection, copying, hovering and clicking, keys and the context menu.
class TInnerPanel : public TCustomControl, public TWVMeasurer {
public:
    explicit TInnerPanel(TWebViewLite& view);
    ~TInnerPanel() override;
    std::string ClassName() const override { return "TInnerPanel"; }

    TWVPars& Document() { return FDocument; }
    const TWVPars& VisibleCopy() const { return FCopy; }
    TPopupMenu* ContextMenu() const { return FMenu; }

    // The text font, Consolas or Verdana 10 pt; the cached metrics are measured again.
    void SetTextFont(bool monospaced);
    int LineHeight();
    int SpaceWidth();
    // Rows that fit, counting a cut last one.
    int VisibleCount();
    int FirstLine() const;
    int HorizontalOffset() const;

    bool Dark = false;
    // Blocks of the visible copy are split at punctuation, so that selection goes by words.
    bool WordSplit = true;
    std::string SearchWord;
    const std::string& HoveredLink() const { return FHoveredLink; }

    // Selection and found match, as (block, visible row); -1 when none.
    TWVTextPos SelStart, SelEnd, FoundStart, FoundEnd;
    // The element under the mouse in element mode (block, document line).
    TWVTextPos HoveredElement;
    bool HasSelection() const;
    // Clears the selection and the found match.
    void ClearSelection();
    // The selection on the clipboard, when there is one; a part out of view is refused with the
    // information text.
    void CopySelection();

    // TWVMeasurer, for the layout of the document.
    bool Bold() const override { return FBold; }
    void SetBold(bool bold) override;
    int TextWidth(std::string_view text) override;

    // Where the outside viewer is started; tests put their own.
    std::function<void(const std::string& program, const std::string& parameters)> RunViewer;
    // Shift, Ctrl and Alt as held now; tests put their own.
    std::function<TShiftState()> HeldKeys;
    // Whether the developer's submenu is offered (the developer flag); tests put their own.
    std::function<bool()> DeveloperMode;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseLeave() override;

private:
    friend class TWebViewLite;
    class TGdiTarget;
    void BuildMenu();
    void MenuOpening();
    void KeyDown(std::uint16_t& key, TShiftState shift);
    void PaintPicture();
    TWVTextPos CopyPositionAt(int x, int y);
    TWVTextPos DocumentPositionAt(int x, int y);
    const TWVBlock* DocumentBlockAt(int x, int y, TWVTextPos& at);
    void SetHoveredLink(const std::string& link);
    void StartViewer();
    bool Moved(int x, int y) const;
    // The picture bytes of a cache item as a bitmap, made once per item.
    TBitmap* PictureOf(const std::string& address, bool keepSize, const std::string& bytes);

    TWebViewLite& FView;
    TWVPars FDocument;
    TWVPars FCopy;
    std::string FHoveredLink;
    TPopupMenu* FMenu = nullptr;
    TMenuItem *FCopyItem = nullptr, *FBrowserItem = nullptr, *FViewerItem = nullptr;
    TMenuItem *FDebugLine = nullptr, *FDebugItem = nullptr;
    TPoint FDownPoint{-1, -1}, FDragPoint{-1, -1};
    bool FSelecting = false;
    bool FBold = false;
    int FLineHeight = -1, FSpaceWidth = -1;
    int FLastWidth = -1, FLastHeight = -1, FLastFirst = -1, FLastVisible = -1;
    // The text font in each combination of bold, underline and strike-out, made once per font:
    // runs of other styles follow each other at every paint and every layout.
    HFONT StyledFont(bool bold, bool underline, bool strikeOut);
    std::array<std::unique_ptr<TFont>, 8> FStyledFonts;
    // Measures text while the surface has no window.
    TBitmap FMeasure{1, 1};
    // Widths of short runs already measured, plain and bold: the visible copy measures the same
    // words at every paint.
    std::unordered_map<std::string, int> FWidths[2];
    std::uintptr_t FPictureSurfaceId = 0;
    std::map<std::string, std::unique_ptr<TBitmap>> FPictures;
    std::unique_ptr<TBitmap> FPictureMode;
    std::string FPictureModeBytes;
    // Cleared when the surface goes, so that a wait or pump in progress notices.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class TWebViewLite : public TPanel, public TPopupMenuCarrier, public TTextCursorControl {
public:
    explicit TWebViewLite(TComponent* AOwner);
    ~TWebViewLite() override;
    std::string ClassName() const override { return "TWebViewLite"; }

    // Published settings (take effect at the next load or paint).
    bool aaa_Border = true;
    bool aaa_MonospacedFont = false;
    bool aaa_SelectCssMode = false;
    std::int32_t aaa_WrapPos = 100;
    bool aaa_WrapAtBorder = false;
    bool aaa_ZuvSideBar = false;
    TMyLinkClickEvent aaa_OnLinkClick;
    TMyLinkHoverEvent aaa_OnLinkHover;
    TMyCssHoverEvent aaa_OnCssHover;
    TMyCssClickEvent aaa_OnCssClick;
    // Published for the host's forms; nothing fires it.
    TMyLoadCompleteEvent aaa_OnLoadComplete;
    TMyKeyDownEvent aaa_OnKeyDown;

    // Switches of the host program.
    bool ImagesEnabled = false;
    bool LinkClicksEnabled = true;
    bool FindEnabled = false;
    bool ElementPathWithTags = true;
    // BMP bytes: the surface shows this picture instead of text.
    std::string PictureBytes;

    void LoadHtml(const std::string& html, const std::string& pageAddress,
                  const std::string& baseFolder);
    void LoadHtmlWithSelector(const std::string& html, const std::string& baseFolder,
                              const std::string& selector);
    void LoadCodedText(const std::string& text);
    // Repeats the last load and keeps the first line; showImagesItem: the developer's picture
    // reload, which keeps a stored selector.
    void Reload(bool showImagesItem = false);
    void SetDarkMode(bool dark);
    void SetDark(bool dark) override;

    // Scrolling through the bars; every scroll repaints the surface.
    void ScrollToLine(int line);
    void ScrollLines(int delta);
    void ScrollHorizontal(int delta);
    void UpdateScrollBars();

    // The word search (with FindEnabled).
    void FindFirst(const std::string& word);
    void FindNext();
    void FindPrevious();
    const TWVFind& FindState() const { return FFind; }

    // Whether the last load showed pictures, and the stored page address and base folder.
    bool PicturesShown() const { return FPicturesShown; }
    const std::string& PageAddress() const { return FPageAddress; }
    const std::string& BaseFolder() const { return FBaseFolder; }
    bool HtmlMode() const { return FHtmlMode; }

    TScrollBar* VerticalBar() const { return FVBar; }
    TScrollBar* HorizontalBar() const { return FHBar; }
    TPanel* HostPanel() const { return FHost; }
    TPaintBox* SideBar() const { return FSideBar; }
    TPanel* Spacer() const { return FSpacer; }
    TInnerPanel* Surface() const { return FSurface; }
    TTimer* SideBarTimer() const { return FTimer; }
    // How often the side bar's map was drawn (for tests of the resize timer).
    int SideBarMapDraws() const { return FMapDraws; }
    // The tick count in milliseconds; tests put their own clock.
    std::function<std::uint32_t()> TickCount;

    TPopupMenu* CarriedPopupMenu() const override;
    void SetTextCursor(TCursor cursor) override;
    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

protected:
    void Paint() override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    friend class TInnerPanel;
    void ApplyViewColors();
    void ResetForLoad();
    std::int32_t WrapWidth();
    void FinishLoad();
    void DrawSideBarMap();
    void DrawSideBarViewport();
    void SideBarPaint(TObject* sender);
    void SideBarJump(int y);
    void SideBarTick();
    void Resized();
    void ShowHit(const TWVFindHit& hit);
    void RunFind(const std::function<void()>& search);

    TScrollBar* FVBar = nullptr;
    TScrollBar* FHBar = nullptr;
    TPanel* FHost = nullptr;
    TPaintBox* FSideBar = nullptr;
    TPanel* FSpacer = nullptr;
    TInnerPanel* FSurface = nullptr;
    TTimer* FTimer = nullptr;

    std::string FText;
    bool FHtmlMode = false;
    std::string FPageAddress, FBaseFolder, FSelector;
    bool FDark = false, FDarkThemeApplied = false, FLoaded = false;
    bool FPicturesShown = false;
    int FLastWidth = 0, FLastHeight = 0;
    TWVResizeTimer FResize;
    int FMapHeight = -1, FMapFirstLine = -1;
    TBitmap FMap, FComposed;
    int FMapDraws = 0;
    TWVFind FFind;
    bool FFindRunning = false;
    bool FSideBarShown = false;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
#endif
