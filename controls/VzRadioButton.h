// The radio button of the component library: the check box's twin (VzCheckBox), with an extra
// right margin for its automatic width.
#pragma once
#ifdef _WIN32
#include "controls/VzCheckBox.h"

class TVzRadioButton : public TVzCheckControl<TRadioButton> {
public:
    using TVzCheckControl::TVzCheckControl;
    std::string ClassName() const override { return "TVzRadioButton"; }

    int MyAutoSizeBorderRight() const { return FBorderRight; }
    void SetMyAutoSizeBorderRight(int value);
    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    int AutoSizeBorderRight() const override { return FBorderRight; }

private:
    int FBorderRight = 0;
};
#endif
