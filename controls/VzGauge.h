// The gauge: a small busy indicator, a 3 by 3 grid in which one highlighted cell walks
// clockwise around the eight border cells, one step per timer tick, while the control is
// enabled. The grid's geometry and the walk are portable; the control is the Windows part.
#pragma once
#include "platform/graphics.h"

inline constexpr int GaugeCells = 3;
inline constexpr TColor GaugeActiveColor = 0xC7A383;
inline constexpr TColor GaugeCellColor = 0xDDC7B3;

struct TGaugeCell {
    int Column = GaugeCells - 1; // from the right edge
    int Row = GaugeCells - 1;    // from the bottom
    friend bool operator==(const TGaugeCell&, const TGaugeCell&) = default;
};

// The grid in a client rectangle at a scale (ScaleDpi): the inner rectangle is the client less
// S(2) on each side, cells are packed against its bottom-right corner with gaps of S(1). A
// column or row outside the grid gives (-1, -1, -1, -1); a gauge too small gives empty cells.
TRect GaugeCellRect(const TRect& client, int column, int row, int (*scale)(int));
// One step clockwise along the border: top row to the right, right column down, bottom row to
// the left, left column up; an inner cell stays.
TGaugeCell StepGaugeCell(TGaugeCell cell);

#ifdef _WIN32
#include "platform/forms/customcontrols.h"
#include "platform/forms/extctrls.h"

class TVzGauge : public TGraphicControl {
public:
    explicit TVzGauge(TComponent* AOwner);
    std::string ClassName() const override { return "TVzGauge"; }

    unsigned Interval() const { return FTimer ? FTimer->Interval() : 0; }
    void SetInterval(unsigned interval);
    TGaugeCell ActiveCell() const { return FActive; }
    TRect GetCellRect(int column, int row) const;
    void StepActiveCell(TObject* Sender);

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

protected:
    void Paint() override;
    void EnabledChanged() override;

private:
    TTimer* FTimer;
    TGaugeCell FActive;
};
#endif
