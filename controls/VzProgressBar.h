// The flat percentage bar: a framed box filled from the left to Position percent.
#pragma once

// The filled width inside a bar whose inner width is inner (0 to 100 percent, clamped).
int ProgressBarFillWidth(int inner, int position);
// Position as the bar stores it: clamped to 0 .. 100.
int ClampProgressPosition(int position);

#ifdef _WIN32
#include "platform/forms/panels.h"

class TVzProgressBar : public TPanel {
public:
    explicit TVzProgressBar(TComponent* AOwner);
    std::string ClassName() const override { return "TVzProgressBar"; }

    int Position() const { return FPosition; }
    void SetPosition(int position);
    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    void Paint() override;

private:
    int FPosition = 0;
};

#endif
