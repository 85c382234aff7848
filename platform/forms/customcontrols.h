// The bases of controls that paint themselves: TCustomControl, a window with a canvas, painted
// through a double buffer; TGraphicControl, which has no window and is painted and fed mouse
// input by its parent. TControlCanvas is the canvas of either.
#pragma once
#include "platform/forms/canvas.h"
#include "platform/forms/controls.h"

// A canvas on a control. While the control paints, it is lent the paint DC; outside painting it
// takes the window's DC when first used (for a painted control the parent's, moved to the
// control's origin and clipped to it) and keeps it until FreeHandle.
class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TControl& control) : FControl(control) {}
    ~TControlCanvas() override;
    void FreeHandle() { SetHandle(nullptr); }

protected:
    void CreateHandle() override;
    void HandleReleased(HDC dc) override;

private:
    TControl& FControl;
    HWND FWindow = nullptr;
    HDC FOwnDC = nullptr;
};

class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    std::string ClassName() const override { return "TCustomControl"; }

    TCanvas& Canvas() { return FCanvas; }
    TNotifyEvent OnPaint;

    void SetVisible(bool visible) override;
    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    // Draws the control on Canvas; the background is already filled with BackgroundColor, the
    // canvas has the control's font, a solid brush of that colour and a black pen. Fires OnPaint.
    virtual void Paint();
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void PaintWindow(HDC dc, const RECT& area);
    TControlCanvas FCanvas;
};

// A control without a window, inside a windowed parent: the parent paints it (in its own
// WM_PAINT, on the same double buffer) and hands it the mouse input over its bounds.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    std::string ClassName() const override { return "TGraphicControl"; }

    TCanvas& Canvas() { return FCanvas; }
    TNotifyEvent OnPaint;

    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void SetParent(TWinControl* parent) override;
    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    // As TCustomControl::Paint, but nothing is filled: the parent's background shows through.
    virtual void Paint();

private:
    friend class TWinControl;
    // Paints on dc, whose origin is the control's top-left corner and whose clipping keeps the
    // drawing inside it.
    void PaintOn(HDC dc);
    TControlCanvas FCanvas;
};

// Prepares a canvas for a control's Paint: the control's font, a solid brush in colour, the
// default pen.
void ResetCanvasForPaint(TCanvas& canvas, TControl& control, TColor colour);
