/*
 * Runs the busy indicator: a timer owned by the control moves the active cell one step per tick
 * and asks for a repaint. The timer runs only while the control is enabled, and Loaded starts the
 * walk from the first cell.
 */
#include "controls/VzGauge.h"

#include "platform/forms/streaming.h"
#include "util/mytool_dpi.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzGauge>("TVzGauge");
    return true;
}();

} // namespace

TVzGauge::TVzGauge(TComponent* AOwner) : TGraphicControl(AOwner), FTimer(new TTimer(this)) {
    // The timer stays off until Loaded or a change of Enabled starts it. At 120 ms a step, a round
    // of eight cells takes 960 ms.
    FTimer->SetEnabled(false);
    FTimer->SetInterval(120);
    FTimer->OnTimer = [this](TObject* s) { StepActiveCell(s); };
    SetBounds(Left(), Top(), 26, 26);
}

void TVzGauge::SetInterval(unsigned interval) {
    if (FTimer && FTimer->Interval() != interval)
        FTimer->SetInterval(interval);
}

TRect TVzGauge::GetCellRect(int column, int row) const {
    return GaugeCellRect({0, 0, Width(), Height()}, column, row, ScaleDpi);
}

void TVzGauge::StepActiveCell(TObject*) {
    const TGaugeCell old = FActive;
    FActive = StepGaugeCell(FActive);
    if (!(old == FActive))
        Invalidate();
}

void TVzGauge::Paint() {
    TGraphicControl::Paint();
    TCanvas& c = Canvas();
    for (int column = 0; column < GaugeCells; ++column)
        for (int row = 0; row < GaugeCells; ++row) {
            const TRect r = GetCellRect(column, row);
            if (r.Width() <= 0 || r.Height() <= 0)
                continue; // too small: nothing to draw
            const bool active = column == FActive.Column && row == FActive.Row;
            c.Brush().SetColor(active ? GaugeActiveColor : GaugeCellColor);
            // The pen takes the fill's colour, so a cell shows no outline.
            c.Pen().SetColor(active ? GaugeActiveColor : GaugeCellColor);
            c.Rectangle(r);
        }
}

void TVzGauge::EnabledChanged() {
    TGraphicControl::EnabledChanged();
    if (FTimer)
        FTimer->SetEnabled(Enabled());
}

void TVzGauge::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Interval")
        SetInterval(unsigned(value.AsInt()));
    else
        TGraphicControl::SetProperty(name, value);
}

void TVzGauge::Loaded() {
    TGraphicControl::Loaded();
    // The default cell is column 2, row 2, the top left corner.
    FActive = {};
    // This start covers a gauge whose Enabled never changes.
    FTimer->SetEnabled(Enabled());
}
