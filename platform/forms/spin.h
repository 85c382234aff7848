// The spin edit: an edit of the system for a whole number with an up-down control beside it.
#pragma once
#include "platform/forms/stdctrls.h"

class TSpinEdit : public TEdit {
public:
    explicit TSpinEdit(TComponent* AOwner) : TEdit(AOwner) {}
    std::string ClassName() const override { return "TSpinEdit"; }

    int Value() const;
    void SetValue(int value);
    int MinValue = 0, MaxValue = 100;

    void SetProperty(const std::string& name, const TFormValue& value) override;
    // The arrows follow the edit, on its right.
    void SetBounds(int left, int top, int width, int height) override;

protected:
    void CreateHandle() override;

private:
    void PlaceArrows();
    HWND FUpDown = nullptr;
};
