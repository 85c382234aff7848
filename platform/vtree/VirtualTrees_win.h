// The window of the virtual string tree: painting on the double buffer, the header, scroll bars
// and wheel, mouse and keyboard, drag and drop inside the tree (on the control's own mouse
// capture, so that posted messages can drive it) and files dropped from Explorer.
#pragma once
#include "platform/forms/customcontrols.h"
#include "platform/forms/imglist.h"
#include "platform/forms/menus.h"

#include <oleidl.h>

enum class THeaderPaintElement {
    hpeBackground,
    hpeDropMark,
    hpeHeaderGlyph,
    hpeSortGlyph,
    hpeText
};
using THeaderPaintElements = TFlagSet<THeaderPaintElement>;

struct THeaderPaintInfo {
    TCanvas* TargetCanvas = nullptr;
    TVirtualTreeColumn* Column = nullptr; // none for the area right of the last column
    TRect PaintRectangle;
    bool IsHoverIndex = false;
    bool IsDownIndex = false;
};

enum class TVTBorderStyle { bsNone, bsSingle };

class TLazVirtualStringTree : public TCustomControl, public TBaseVirtualTree {
public:
    using TPaintTextEvent =
        std::function<void(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                           int Column, TVSTTextType TextType)>;
    using TAfterCellPaintEvent =
        std::function<void(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                           int Column, const TRect& CellRect)>;
    using TAfterItemPaintEvent = std::function<void(TBaseVirtualTree* Sender, TCanvas& TargetCanvas,
                                                    PVirtualNode Node, const TRect& ItemRect)>;
    using TPaintBackgroundEvent = std::function<void(
        TBaseVirtualTree* Sender, TCanvas& TargetCanvas, const TRect& R, bool& Handled)>;
    using THeaderQueryElementsEvent = std::function<void(
        TVTHeader* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements)>;
    using TAdvancedHeaderDrawEvent = std::function<void(
        TVTHeader* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements)>;

    explicit TLazVirtualStringTree(TComponent* AOwner);
    ~TLazVirtualStringTree() override;
    std::string ClassName() const override { return "TLazVirtualStringTree"; }
    TObject* AsObject() override { return this; }

    TImageList* ImageList() const;
    // The font of the header's captions.
    TFont& HeaderFont() { return FHeaderFont; }
    TPopupMenu* PopupMenu = nullptr;
    bool ShowHint = false;
    TVTBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TVTBorderStyle style);
    bool Focused();
    void SetFocus();

    void InvalidateNode(PVirtualNode node) override;
    void Invalidate() override;

    // The drop target of files dragged from another program (registered with toAcceptOLEDrop
    // when the window is made); tests drive it with a data object of their own.
    IDropTarget* DropTarget() const { return FDropTarget; }
    // A drag inside the trees of this program is running.
    bool Dragging() const { return FDragging; }

    TPaintTextEvent OnPaintText;
    TAfterCellPaintEvent OnAfterCellPaint;
    TAfterItemPaintEvent OnAfterItemPaint;
    TPaintBackgroundEvent OnPaintBackground;
    THeaderQueryElementsEvent OnHeaderDrawQueryElements;
    TAdvancedHeaderDrawEvent OnAdvancedHeaderDraw;
    TKeyEvent OnKeyDown;
    TNotifyEvent OnResize;

    // Takes data dropped from other programs (toAcceptOLEDrop), also once the window exists.
    void AcceptOleDrops();

    // Form files: the options, colours, header and columns by their names; Images and PopupMenu
    // name components of the form, resolved in Loaded.
    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

    // Mouse input (client coordinates), as the window hands it on.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;

    // The drag that the mouse started over this tree (or over another tree of the program) is
    // over the point, or ends there; used by a tree for the tree under the mouse.
    bool DragOverAt(TLazVirtualStringTree& source, TPoint client, TShiftState shift,
                    TDragState state, std::uint32_t& effect);
    void DragLeave();

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateHandle() override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint() override;
    void RowsChanged() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    class TOleDropTarget;
    friend class TOleDropTarget;

    void PaintHeader(TCanvas& canvas);
    void PaintRow(TCanvas& canvas, PVirtualNode node, const TRect& row);
    void PaintTreeLines(TCanvas& canvas, PVirtualNode node, const TRect& row);
    void UpdateScrollBars();
    void UpdateWindowText();
    void Scroll(int bar, WORD code);
    void KeyDown(std::uint16_t key, TShiftState shift);
    void CancelDrag();
    void EndDrag(TPoint client, TShiftState shift);
    // Where a point of a row lies: on the expand button, on the check box or elsewhere.
    enum class THitPart { None, Button, CheckBox, Row };
    THitPart HitPart(PVirtualNode node, int x) const;
    int CheckBoxLeft(PVirtualNode node) const;
    TLazVirtualStringTree* TreeAtScreenPoint(POINT screen);
    // The hint of the cell under the mouse (ShowHint with hmHint): asked through OnGetHint when
    // the mouse rests, shown in a tooltip window until the mouse moves to another cell.
    void ShowCellHint(TPoint client);
    void HideHint();

    TVTBorderStyle FBorderStyle = TVTBorderStyle::bsSingle;
    TFont FHeaderFont;
    std::string FImagesName, FPopupName;
    TImageList* FImages = nullptr;
    IDropTarget* FDropTarget = nullptr;
    // The mouse: a press on a row that may become a drag, a press on the header.
    bool FMaybeDrag = false;
    bool FDragging = false;
    TPoint FDragStart;
    TPoint FLastMouseDown;
    PVirtualNode FDragNode = nullptr;
    TLazVirtualStringTree* FDragOverTree = nullptr;
    bool FDragAccepted = false;
    int FHeaderDownColumn = InvalidColumn;
    PVirtualNode FHotNode = nullptr;
    PVirtualNode FExpandCandidate = nullptr;
    bool FUpdatingScrollBars = false;
    HWND FHintWindow = nullptr;
    PVirtualNode FHintNode = nullptr;
    int FHintColumn = InvalidColumn;
    std::wstring FHintText;

public:
    // The tooltip window of the hints; none before the first hint.
    HWND HintWindow() const { return FHintWindow; }
};
