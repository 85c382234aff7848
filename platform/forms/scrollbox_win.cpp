/*
 * Scrolls a container vertically by moving its children: FPosition holds the offset, and a change
 * of it shifts each child's Top the other way. WndProc turns the scroll bar's messages into target
 * positions for SetVertPosition, which clamps them, moves the children and refreshes the bar.
 */
#include "platform/forms/scrollbox.h"

#include <algorithm>

TScrollBox::TScrollBox(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 185, 185);
}

void TScrollBox::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style |= WS_VSCROLL | (HorzScrollBar.Visible ? WS_HSCROLL : 0);
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

int TScrollBox::ContentHeight() const {
    int bottom = 0;
    // Top is already scrolled, so FPosition is added back: a child placed at 300 stands at 200
    // after scrolling by 100, and still counts from 300.
    for (const TControl* c : Controls())
        bottom = std::max(bottom, c->Top() + c->Height() + FPosition);
    return bottom;
}

void TScrollBox::UpdateScrollBars() {
    if (!HandleAllocated())
        return;
    if (!HorzScrollBar.Visible)
        ShowScrollBar(Handle(), SB_HORZ, FALSE);
    // The page is the visible height, so Windows hides the bar once that exceeds the content.
    SCROLLINFO si{sizeof si,
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  ContentHeight(),
                  UINT(ClientHeight()),
                  FPosition,
                  0};
    SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
}

void TScrollBox::SetVertPosition(int position) {
    const int limit = std::max(0, ContentHeight() - ClientHeight());
    position = std::clamp(position, 0, limit);
    const int delta = position - FPosition;
    if (delta == 0)
        return;
    FPosition = position;
    for (TControl* c : Controls())
        c->SetTop(c->Top() - delta);
    // This must follow the loop, since ContentHeight is right only when FPosition and the
    // children's tops agree.
    UpdateScrollBars();
    Invalidate();
}

LRESULT TScrollBox::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_VSCROLL)
        return TCustomControl::WndProc(msg, wParam, lParam);
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        SetVertPosition(FPosition - VertScrollBar.Increment);
        break;
    case SB_LINEDOWN:
        SetVertPosition(FPosition + VertScrollBar.Increment);
        break;
    case SB_PAGEUP:
        SetVertPosition(FPosition - ClientHeight());
        break;
    case SB_PAGEDOWN:
        SetVertPosition(FPosition + ClientHeight());
        break;
    case SB_THUMBTRACK:
        // Without Tracking the content waits for SB_THUMBPOSITION, sent when the thumb is
        // released.
        if (VertScrollBar.Tracking)
            SetVertPosition(HIWORD(wParam));
        break;
    case SB_THUMBPOSITION:
        SetVertPosition(HIWORD(wParam));
        break;
    default:
        break;
    }
    return 0;
}
